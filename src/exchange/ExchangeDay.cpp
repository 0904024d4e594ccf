/*
 * Small helpers shared by imports and exports: the ISO date text, a problem built from a message
 * with one placeholder, and renameImages. renameImages hands each image the document can show to a
 * store callback and points the image at the name it returns.
 */
#include "exchange/ExchangeDay.h"

#include "common/MessageText.h"

#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

namespace Exchange {

QString isoDate(const QDate& day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

ExchangeProblem problem(const QString& where, const QString& messageKey, const QString& argument)
{
    return {where, FillPlaceholder(Message(messageKey), argument)};
}

// Works in two passes: the walk over the fragments only records positions and new formats, and the
// changes come afterwards, so the fragments being walked are not altered by the edits made from
// them.
void renameImages(QTextDocument& document, const std::function<QString(const QImage& image)>& store)
{
    struct Renamed
    {
        int position;
        int length;
        QTextImageFormat format;
    };
    std::vector<Renamed> renamed;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            QTextImageFormat image = format.toImageFormat();
            const QVariant resource = document.resource(QTextDocument::ImageResource, QUrl(image.name()));
            const QImage picture = qvariant_cast<QImage>(resource);
            // Images whose resource does not turn into a QImage keep their old name and are not
            // handed to store.
            if (picture.isNull())
                continue;
            image.setName(store(picture));
            renamed.push_back({fragment.fragment().position(), fragment.fragment().length(), image});
        }
    }
    QTextCursor cursor(&document);
    cursor.beginEditBlock(); // no layout of the paragraph after each change
    for (const Renamed& image : renamed) {
        // Selects exactly the fragment's characters, then gives them the copied image format,
        // which differs only in its name.
        cursor.setPosition(image.position);
        cursor.setPosition(image.position + image.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(image.format);
    }
    cursor.endEditBlock();
}

} // namespace Exchange
