/*
 * Checks TextSearch::run, which finds the days of one user, within a span of years, whose entry
 * title or rich-text body holds a given text. Entries go into a fresh database per test, with
 * bodies passed through Scrambler::scramble as they are stored. The search helper runs a request
 * and turns each result line into "yyyy-MM-dd title", first checking that the line's entry id
 * belongs to a row of that day. Cases are searched with 0 and with 2 workers and must give the
 * same lines in the same order. Together they pin down the matching rules, users, duplicate rows
 * of a day, unreadable bodies and the progress reported.
 */
#include "common/DaySerial.h"
#include "search/TextSearch.h"
#include "storage/DiaryDatabase.h"
#include "storage/Scrambler.h"
#include "storage/Statements.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Me is the user every request searches for and the default owner of an entry; Other marks a row
// of another user.
constexpr qint64 Me = 1;
constexpr qint64 Other = 2;

// One row to store; user defaults to Me, so most test rows list only day, title and body.
struct Entry
{
    QDate day;
    QString title;
    QByteArray rtf;
    qint64 user = Me;
};
using Entries = QList<Entry>;

// Wraps text in a minimal rich-text document with code page 1252 and a font table naming Arial. So
// \'xx escapes mean 1252 characters, and the font name is present for a search to wrongly hit.
QByteArray body(const char* text)
{
    return QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 ") + text +
           "\\par }";
}

} // namespace

// Lets Entries be a column of test data.
Q_DECLARE_METATYPE(Entries)

class TestTextSearch : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void findsWhatADayByDaySearchFinds_data();
    void findsWhatADayByDaySearchFinds();
    void onlyTheFirstRowOfADayCounts();
    void unreadableBodyIsListedAndTheSearchGoesOn();
    void progressGrowsToTheLastDay();

private:
    void store(const Entry& entry);
    void storeScrambled(const QDate& day, const QString& title, const QByteArray& stored);
    QStringList search(int yearFrom, int yearTo, const QString& text, int workers,
                       QList<qint64>* unreadableDays = nullptr);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DiaryDatabase> m_database;
};

void TestTextSearch::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // A new, empty database file for each test.
    m_database = DiaryDatabase::open(m_dir->filePath(QStringLiteral("diary.db")));
}

void TestTextSearch::cleanup()
{
    // The database is closed before its folder is deleted, which is why the two resets come in
    // this order.
    m_database.reset();
    m_dir.reset();
}

void TestTextSearch::store(const Entry& entry)
{
    // The third value is the scrambled body, bound as storedText; the fourth is the owning user.
    m_database->runWithValues(
        Statements::insertDiaryEntry(),
        {BoundValue::integer(DaySerial::fromDate(entry.day)), BoundValue::text(entry.title),
         BoundValue::storedText(Scrambler::scramble(entry.rtf)), BoundValue::integer(entry.user),
         BoundValue::integer(0), BoundValue::integer(0), BoundValue::integer(0), BoundValue::integer(0)});
}

void TestTextSearch::storeScrambled(const QDate& day, const QString& title, const QByteArray& stored)
{
    // The stored bytes are bound as given, without scrambling, so a test can store a body that
    // does not unscramble. The owner is always Me.
    m_database->runWithValues(Statements::insertDiaryEntry(),
                              {BoundValue::integer(DaySerial::fromDate(day)), BoundValue::text(title),
                               BoundValue::storedText(stored), BoundValue::integer(Me),
                               BoundValue::integer(0), BoundValue::integer(0), BoundValue::integer(0),
                               BoundValue::integer(0)});
}

// "yyyy-MM-dd title" per line; the same lines must come from one thread and from several.
QStringList TestTextSearch::search(int yearFrom, int yearTo, const QString& text, int workers,
                                   QList<qint64>* unreadableDays)
{
    TextSearch::Request request;
    request.userId = Me;
    request.yearFrom = yearFrom;
    request.yearTo = yearTo;
    request.text = text;
    request.workers = workers;
    // run gets an empty progress callback here.
    const TextSearch::Outcome outcome = TextSearch::run(*m_database, request, {});
    QStringList lines;
    for (const TextSearch::Line& line : outcome.lines) {
        // Each line's entryId must point at a row whose date equals the line's daySerial. If not,
        // a single error line replaces the result, so the test's comparison fails and shows it.
        const RowSet row = m_database->fetchRows(Statements::entryDate(line.entryId));
        if (row.textOf(QStringLiteral("date")).toLongLong() != line.daySerial)
            return {QStringLiteral("line carries the wrong entry")};
        // A line flagged unreadable keeps its day and title and gains " (unreadable)", so damaged
        // days stay in the list.
        lines << DaySerial::toDate(line.daySerial).toString(Qt::ISODate) + u' ' + line.title +
                     (line.unreadable ? QStringLiteral(" (unreadable)") : QString());
    }
    // Filled only when the caller asks; the list holds day serials.
    if (unreadableDays)
        *unreadableDays = outcome.unreadableDays;
    return lines;
}

void TestTextSearch::findsWhatADayByDaySearchFinds_data()
{
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<int>("yearFrom");
    QTest::addColumn<int>("yearTo");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    // Entries on the last day before 2024 and the first day after it frame the first and last days
    // of 2024, testing both ends of a year range.
    const Entries edges = {{QDate(2023, 12, 31), QStringLiteral("eve"), body("mark")},
                           {QDate(2024, 1, 1), QStringLiteral("first"), body("mark")},
                           {QDate(2024, 12, 31), QStringLiteral("last"), body("mark")},
                           {QDate(2025, 1, 1), QStringLiteral("after"), body("mark")}};
    // A range with yearFrom above yearTo finds nothing; the years are not swapped.
    QTest::newRow("years reversed search nothing")
        << edges << 2024 << 2023 << QStringLiteral("mark") << QStringList();
    // 2024 has 366 days, so 31 December is day 366 and must still be searched, while eve and after
    // lie outside the range.
    QTest::newRow("a leap year from 1 January to 31 December")
        << edges << 2024 << 2024 << QStringLiteral("mark")
        << QStringList{QStringLiteral("2024-01-01 first"), QStringLiteral("2024-12-31 last")};
    // Entries stored out of order across more than a millennium come back in date order, and "X"
    // finds "x" because A to Z is folded.
    QTest::newRow("in date order across years")
        << Entries{{QDate(1999, 5, 2), QStringLiteral("late"), body("x")},
                   {QDate(1650, 3, 1), QStringLiteral("early"), body("x")},
                   {QDate(2999, 12, 31), QStringLiteral("latest"), body("x")}}
        << 1600 << 3000 << QStringLiteral("X")
        << QStringList{QStringLiteral("1650-03-01 early"), QStringLiteral("1999-05-02 late"),
                       QStringLiteral("2999-12-31 latest")};
    QTest::newRow("A-Z folded") << Entries{{QDate(2024, 3, 1), QStringLiteral("my diary"), body("nothing")}}
                                << 2024 << 2024 << QStringLiteral("DIARY")
                                << QStringList{QStringLiteral("2024-03-01 my diary")};
    // Case folding stops at A to Z: \'e4 is ä in code page 1252 and the title is ärger, yet Ä
    // finds neither.
    QTest::newRow("umlauts keep their case")
        << Entries{{QDate(2024, 3, 1), QStringLiteral("\u00e4rger"), body("\\'e4rger")}} << 2024 << 2024
        << QStringLiteral("\u00c4") << QStringList();
    // \'c4 is Ä in code page 1252, so ÄR matches Ärger in the body.
    QTest::newRow("umlaut of the same case is found")
        << Entries{{QDate(2024, 3, 1), QStringLiteral("title"), body("\\'c4rger")}} << 2024 << 2024
        << QStringLiteral("\u00c4R") << QStringList{QStringLiteral("2024-03-01 title")};
    // A match in both title and body still gives one line for the day.
    QTest::newRow("title and body give one line")
        << Entries{{QDate(2024, 3, 1), QStringLiteral("rain"), body("more rain")}} << 2024 << 2024
        << QStringLiteral("rain") << QStringList{QStringLiteral("2024-03-01 rain")};
    QTest::newRow("body only shows the title")
        << Entries{{QDate(2024, 3, 1), QStringLiteral("Monday"), body("walked the dog")}} << 2024 << 2024
        << QStringLiteral("Dog") << QStringList{QStringLiteral("2024-03-01 Monday")};
    // arial appears only in the body's font table, which is markup and is not searched.
    QTest::newRow("words of the rich text are not text")
        << Entries{{QDate(2024, 3, 1), QStringLiteral("t"), body("plain words")}} << 2024 << 2024
        << QStringLiteral("arial") << QStringList();
    // The bold group splits the word in the markup but not in the text, so sunshine is found.
    QTest::newRow("text split by formatting is found")
        << Entries{{QDate(2024, 3, 1), QStringLiteral("t"), body("sun{\\b shi}ne")}} << 2024 << 2024
        << QStringLiteral("sunshine") << QStringList{QStringLiteral("2024-03-01 t")};
    // The day of Other's entry holds the same word and is left out.
    QTest::newRow("other users' entries are never found")
        << Entries{{QDate(2024, 3, 1), QStringLiteral("mine"), body("secret")},
                   {QDate(2024, 3, 2), QStringLiteral("theirs"), body("secret"), Other}}
        << 2024 << 2024 << QStringLiteral("secret") << QStringList{QStringLiteral("2024-03-01 mine")};
    // Two blanks match only where the body has two in a row; a single blank is no match.
    QTest::newRow("blanks in a row match blanks in a row")
        << Entries{{QDate(2024, 3, 1), QStringLiteral("one"), body("a  b")},
                   {QDate(2024, 3, 2), QStringLiteral("two"), body("a b")}}
        << 2024 << 2024 << QStringLiteral("  ") << QStringList{QStringLiteral("2024-03-01 one")};
    // \par ends the paragraph with a line break, so "end start" with a blank does not match the
    // text around it.
    QTest::newRow("a paragraph break is a line break")
        << Entries{{QDate(2024, 3, 1), QStringLiteral("t"), body("end\\par start")}} << 2024 << 2024
        << QStringLiteral("end start") << QStringList();
}

void TestTextSearch::findsWhatADayByDaySearchFinds()
{
    QFETCH(Entries, entries);
    QFETCH(int, yearFrom);
    QFETCH(int, yearTo);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    // Entries are stored in list order, so the search itself must order its results by day.
    for (const Entry& entry : entries)
        store(entry);

    QCOMPARE(search(yearFrom, yearTo, text, 0), expected);
    QCOMPARE(search(yearFrom, yearTo, text, 2), expected);
}

// A day holding two rows of the user (an older program could leave them) is looked up by its
// day: the first row, the lower id, is the one that counts.
void TestTextSearch::onlyTheFirstRowOfADayCounts()
{
    store({QDate(2024, 3, 1), QStringLiteral("first row"), body("nothing here")});
    store({QDate(2024, 3, 1), QStringLiteral("second row"), body("needle")});
    store({QDate(2024, 3, 2), QStringLiteral("first of its day"), body("needle")});
    store({QDate(2024, 3, 2), QStringLiteral("second of its day"), body("needle")});

    // On 1 March the first row lacks needle, and the later row holding it is ignored, so that day
    // gives nothing. On 2 March the first row matches, and only its title is listed.
    const QStringList expected{QStringLiteral("2024-03-02 first of its day")};
    QCOMPARE(search(2024, 2024, QStringLiteral("needle"), 0), expected);
    QCOMPARE(search(2024, 2024, QStringLiteral("needle"), 2), expected);
}

// Enough entries that the body of the damaged day is read on another thread than its neighbours.
void TestTextSearch::unreadableBodyIsListedAndTheSearchGoesOn()
{
    // Two damaged days, one mid-year and one late in the year.
    const QList<QDate> damaged = {QDate(2024, 6, 1), QDate(2024, 9, 30)};
    // All 366 inserts go into one write transaction, committed before the search reads.
    m_database->runStatement(Statements::beginWrite());
    for (QDate day(2024, 1, 1); day.year() == 2024; day = day.addDays(1)) {
        if (damaged.contains(day))
            storeScrambled(day, QStringLiteral("damaged"), "abc");
        else
            store({day, day.toString(Qt::ISODate), body("found")});
    }
    m_database->runStatement(Statements::commit());
    // Both worker counts must report the same damaged days and the same lines.
    for (int workers : {0, 2}) {
        QList<qint64> unreadableDays;
        const QStringList lines = search(2024, 2024, QStringLiteral("found"), workers, &unreadableDays);
        // Unreadable days come back as day serials in date order.
        QCOMPARE(unreadableDays,
                 (QList<qint64>{DaySerial::fromDate(damaged[0]), DaySerial::fromDate(damaged[1])}));
        // Every day of 2024 gives a line, with the two damaged ones marked, so nothing is dropped
        // after a failure.
        QCOMPARE(lines.size(), 366);
        // January to May hold 31 + 29 + 31 + 30 + 31 = 152 days, so index 152, the 153rd line, is
        // 1 June.
        QCOMPARE(lines.value(152), QStringLiteral("2024-06-01 damaged (unreadable)"));
        QCOMPARE(lines.value(153), QStringLiteral("2024-06-02 2024-06-02"));
        QCOMPARE(lines.constLast(), QStringLiteral("2024-12-31 2024-12-31"));
    }
}

void TestTextSearch::progressGrowsToTheLastDay()
{
    // Weekly entries from 1 January 2020 to the end of 2021; 2020 is a leap year, so the span
    // holds 366 + 365 = 731 days.
    for (QDate day(2020, 1, 1); day.year() <= 2021; day = day.addDays(7))
        store({day, QStringLiteral("week"), body("x")});
    TextSearch::Request request;
    request.userId = Me;
    request.yearFrom = 2020;
    request.yearTo = 2021;
    request.text = QStringLiteral("x");
    request.workers = 2;
    QList<int> seen;
    // Every percent the search reports is collected in the order it arrives.
    TextSearch::run(*m_database, request, [&](int percent) { seen << percent; });
    QVERIFY(!seen.isEmpty());
    // The reported share never goes backwards, even with two workers.
    QVERIFY(std::is_sorted(seen.begin(), seen.end()));
    // The share of the 731 days before the last one, as a day-by-day search leaves the bar.
    QCOMPARE(seen.constLast(), 730 * 100 / 731);
}

QTEST_GUILESS_MAIN(TestTextSearch)
#include "tst_textsearch.moc"
