/*
 * Builds deterministic diary databases in one shared temporary folder for the benchmarks. fill
 * inserts one user at a time and, for each, every day of the span with a generated RTF body and an
 * optional picture. Bodies and pictures are seeded by the day serial, so copies and reruns hold
 * identical data. hundredYearDiary and centuryOf3kEntries build their file once per run;
 * hundredYearDiaryCopy copies the first and lets a caller change it.
 */
#include "DiaryGenerator.h"

#include "common/DaySerial.h"
#include "storage/DiaryDatabase.h"
#include "storage/Scrambler.h"
#include "storage/Statements.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

const char* const kWords[] = {"morning", "walk",  "garden", "letter", "K\xe4se", "caf\xe9", "rain",
                              "friends", "quiet", "book",   "50\x80", "train",   "river",   "supper"};

QByteArray paragraph(QRandomGenerator& random)
{
    QByteArray text;
    // Between 8 and 27 words per paragraph.
    const int words = 8 + int(random.bounded(20));
    for (int word = 0; word < words; ++word) {
        const QByteArray next(kWords[random.bounded(int(std::size(kWords)))]);
        // Word indexes 3, 10, 17 and 24 become bold, 5 and 16 italic; bold is tested first.
        if (word % 7 == 3)
            text += "\\b " + next + "\\b0 ";
        else if (word % 11 == 5)
            text += "\\i " + next + "\\i0 ";
        else
            text += next + ' ';
    }
    return text + "\\par\r\n";
}

void addEntries(DiaryDatabase& database, const DiaryShape& shape, const QString& userId)
{
    const qint64 first = DaySerial::fromDate(shape.firstDay);
    // The span ends the day before the same date `years` later, e.g. 1 Jan 2023 to 31 Dec 2025 for
    // three years.
    const qint64 last = DaySerial::fromDate(shape.firstDay.addYears(shape.years)) - 1;
    const QString insertEntry = Statements::insertDiaryEntry();
    const QString insertPicture = Statements::insertPicture();
    for (qint64 day = first; day <= last; ++day) {
        // The body is scrambled before binding, the same form in which other code here writes
        // t_diary content.
        const QByteArray body = Scrambler::scramble(DiaryGenerator::rtfBody(day, shape.bodyBytes));
        // The three small integers are base-4 digits of the serial, cycling through 0..3 every 4,
        // 16 and 64 days; every fifth day gets the one nonzero value of the last column.
        database.runWithValues(insertEntry,
                               {BoundValue::integer(day), BoundValue::text(QStringLiteral("Day %1").arg(day)),
                                BoundValue::storedText(body), BoundValue::text(userId),
                                BoundValue::integer(day % 4), BoundValue::integer((day / 4) % 4),
                                BoundValue::integer((day / 16) % 4),
                                BoundValue::integer(day % 5 == 0 ? 0x00C0FFEE & 0xFFFFFF : 0)});
        if (shape.pictures)
            database.runWithValues(insertPicture,
                                   {BoundValue::integer(day),
                                    BoundValue::blob(DiaryGenerator::jpegBytes(day, shape.pictureBytes)),
                                    BoundValue::text(userId)});
    }
}

} // namespace

namespace DiaryGenerator {

void fill(DiaryDatabase& database, const DiaryShape& shape)
{
    database.runStatement(QStringLiteral("BEGIN"));
    for (int user = 1; user <= shape.users; ++user) {
        database.runWithValues(
            Statements::insertUser(),
            {BoundValue::text(QStringLiteral("user%1").arg(user)), BoundValue::text(QString())});
        // The new user's id is read back by name and bound as text into every row of that user.
        const QString userId =
            database
                .fetchRows(Statements::userIdByName(), {BoundValue::text(QStringLiteral("user%1").arg(user))})
                .textOf(QStringLiteral("id"));
        addEntries(database, shape, userId);
    }
    database.runStatement(QStringLiteral("COMMIT"));
}

QByteArray rtfBody(qint64 daySerial, int bodyBytes)
{
    // Seeding with the serial gives each day the same body in every run and every copy.
    QRandomGenerator random{quint32(daySerial)};
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}"
                     "{\\colortbl ;\\red192\\green0\\blue0;}\\f0\\fs20 ";
    // Whole paragraphs are appended until the size is reached, so the body exceeds bodyBytes by up
    // to one paragraph plus the closing group.
    while (rtf.size() < bodyBytes)
        rtf += paragraph(random);
    return rtf + "\\cf1 end\\cf0\\par }";
}

int yearsOfDiary()
{
    return qEnvironmentVariableIsSet("KELVANA_BENCH_QUICK") ? 3 : 100;
}

namespace {

QTemporaryDir& diaryFolder()
{
    // A static, so the folder and every diary made in it are removed when statics are destroyed at
    // program exit.
    static QTemporaryDir folder;
    return folder;
}

} // namespace

const QString& hundredYearDiary()
{
    // The lambda runs on the first call only, so that call pays for filling the whole diary.
    static const QString path = [] {
        const QString file = diaryFolder().filePath(QStringLiteral("diary.db"));
        fill(*DiaryDatabase::open(file), DiaryShape{});
        return file;
    }();
    return path;
}

QString hundredYearDiaryCopy(const QString& name, const std::function<void(DiaryDatabase&)>& finish)
{
    const QString file = diaryFolder().filePath(name);
    // QFile::copy does not overwrite, so a leftover file of that name is removed first.
    QFile::remove(file);
    if (!QFile::copy(hundredYearDiary(), file))
        qFatal("Cannot copy the benchmark diary to %s", qPrintable(file));
    finish(*DiaryDatabase::open(file));
    return file;
}

QString diaryOfShape(const QString& name, const DiaryShape& shape)
{
    const QString file = diaryFolder().filePath(name);
    // An existing file is reused without checking its shape, so each shape needs its own name.
    if (!QFile::exists(file))
        fill(*DiaryDatabase::open(file), shape);
    return file;
}

QByteArray jpegBytes(qint64 seed, int size)
{
    const QByteArray head("\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 20);
    QByteArray bytes = head;
    // `size` includes the 2-byte end marker and never drops below the 20-byte head: 30000 gives
    // 29998 bytes plus 2; 10 gives 20 plus 2, i.e. 22.
    bytes.resize(qMax(size, 22) - 2);
    QRandomGenerator random{quint32(seed)};
    for (qsizetype index = head.size(); index < bytes.size(); ++index)
        bytes[index] = char(random.bounded(256));
    return bytes + QByteArray("\xff\xd9", 2);
}

const QString& centuryOf3kEntries()
{
    static const QString path = [] {
        DiaryShape shape;
        shape.bodyBytes = 3000;
        return diaryOfShape(QStringLiteral("century3k.db"), shape);
    }();
    return path;
}

} // namespace DiaryGenerator
