#pragma once

#include <QByteArray>
#include <QString>

#include <array>

class DiaryDatabase;
class IconSets;
class QImage;
class QTextDocument;

// The printed report of a span of days: per entry a bordered table row with the date, the
// title and the three rating pictures under their set titles, then the entry's own text.
namespace ReportDocument {

// The row of one entry; the texts go in escaped for RTF, the pictures as picture groups.
struct RowValues
{
    QString date;
    QString title;
    std::array<QByteArray, 3> pictures;
    std::array<QString, 3> topics;
};
QByteArray row(const RowValues& values);

// Empties `document` and fills it with the user's entries from start to end (day serials,
// both included) that hold a text, in date order. A body that cannot be unscrambled or is not
// RTF raises AppError; the document then holds the entries before it.
void build(QTextDocument& document, DiaryDatabase& database, qint64 userId, qint64 start, qint64 end,
           const IconSets& iconSets);

} // namespace ReportDocument
