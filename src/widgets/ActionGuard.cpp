/*
 * Runs a user action inside a catch-all and shows whatever it throws in a modal error box: an
 * AppError's own message, a standard exception's what() text read as UTF-8, and anything else a
 * general message.
 */
#include "widgets/ActionGuard.h"

#include "common/AppError.h"
#include "common/DialogLook.h"
#include "common/MessageText.h"
#include "widgets/Seam.h"

#include <QMessageBox>
#include <QPushButton>
#include <exception>

bool runAction(const std::function<void()>& action)
{
    try {
        action();
        return true;
    } catch (const AppError& error) {
        showActionError(error.message());
    } catch (const std::exception& error) {
        showActionError(QString::fromUtf8(error.what()));
    } catch (...) {
        showActionError(Message(QStringLiteral("An unexpected error occurred.")));
    }
    return false;
}

void showActionError(const QString& message)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Kelvana"), message, QMessageBox::NoButton);
    // Plain text, so markup in a message is shown as typed; OK is both the default and the escape
    // button, so Enter and Escape both close the box.
    box.setTextFormat(Qt::PlainText);
    QPushButton* ok = box.addButton(DialogLook::caption("OK"), QMessageBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setAccessibleName(DialogLook::caption("OK"));
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    Seam::exec(box);
}
