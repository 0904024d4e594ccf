#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

#include <functional>

class DiaryDatabase;

namespace DiaryGenerator {
// Years of the generated diaries: 100, or 3 in the quick run (KELVANA_BENCH_QUICK set), which
// only checks that every benchmark runs to its end. Either way they end with 2025.
int yearsOfDiary();
} // namespace DiaryGenerator

// Synthetic diaries for measuring the storage layer at realistic sizes.
struct DiaryShape
{
    int users = 1;
    int years = DiaryGenerator::yearsOfDiary();
    QDate firstDay = QDate(2026 - years, 1, 1);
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

// A diary of the default shape (100 years, 36,525 entries of about 2 KB), made once per run
// of the benchmark program and removed at its end.
const QString& hundredYearDiary();

// A diary of the given shape named `name`, made once per run of the benchmark program.
QString diaryOfShape(const QString& name, const DiaryShape& shape);
// A century of daily entries with 3 KB bodies, as a long-kept diary holds them (made once per run).
const QString& centuryOf3kEntries();

// A copy of that diary under its own name, changed once by `finish`.
QString hundredYearDiaryCopy(const QString& name, const std::function<void(DiaryDatabase&)>& finish);

// Bytes framed like a baseline JPEG file (start, JFIF header, end marker) of the given size.
QByteArray jpegBytes(qint64 seed, int size);

} // namespace DiaryGenerator
