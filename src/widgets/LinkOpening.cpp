/*
 * Turns a link from the program's rich text into a URL and opens it through Seam, so tests record
 * it instead of opening it; an invalid URL or a refused open becomes an AppError.
 */
#include "widgets/LinkOpening.h"

#include "common/AppError.h"
#include "common/MessageText.h"
#include "widgets/Seam.h"

#include <QUrl>

void openLink(const QString& link)
{
    if (link.isEmpty())
        return;
    const QUrl address = link.contains(QLatin1Char(':'))
                             ? QUrl(link, QUrl::TolerantMode)
                             : QUrl(QStringLiteral("http://") + link, QUrl::TolerantMode);
    if (!address.isValid() || !Seam::openUrl(address))
        throw AppError(FillPlaceholder(Message(QStringLiteral("LinkNotOpened")), link));
}
