#pragma once

#include <QByteArray>
#include <QDate>

class DiaryDatabase;

// Synthetic diaries for measuring the storage layer at realistic sizes.
struct DiaryShape
{
    int users = 1;
    int years = 100;
    QDate firstDay = QDate(1926, 1, 1);
    int bodyBytes = 2000;     // length of the RTF body before scrambling
    bool pictures = false;    // one picture of the day per entry
    int pictureBytes = 30000; // size of each picture
};

namespace DiaryGenerator {

// Users "user1".."userN", each with an entry for every day of the span; all rows go in
// one transaction, which only this generator uses.
void fill(DiaryDatabase& database, const DiaryShape& shape);

// An RTF body of about bodyBytes with bold, italic and a colour table, varying by day.
QByteArray rtfBody(qint64 daySerial, int bodyBytes);

// Bytes framed like a baseline JPEG file (start, JFIF header, end marker) of the given size.
QByteArray jpegBytes(qint64 seed, int size);

} // namespace DiaryGenerator
