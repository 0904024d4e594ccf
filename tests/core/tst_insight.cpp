/*
 * Tests the diary statistics read by Insight. Each test builds a fresh database in its own
 * temporary folder, stores rows with the same insert statements the program uses, then calls
 * Insight::read and checks the returned figures and the per-day list. store scrambles an RTF body
 * before inserting it, storeScrambled inserts the bytes as they stand, and storePicture adds a
 * picture row. read always asks for user Me, so rows stored under Other must never count.
 * countWords, longestRun, currentRun and Span are tested directly, without the database.
 */
#include "common/DaySerial.h"
#include "insight/InsightReader.h"
#include "storage/DiaryDatabase.h"
#include "storage/Scrambler.h"
#include "storage/Statements.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// User ids: read always asks for Me, so rows stored under Other check that other users' rows are
// left out.
constexpr qint64 Me = 1;
constexpr qint64 Other = 2;

// Wraps text in a minimal RTF document with a font table and a 10-point size. As
// countsWritingFigures expects, the words in the text count and the RTF control words do not.
QByteArray body(const char* text)
{
    return QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 ") + text +
           "\\par }";
}

// Parses ISO dates in list order; a text that cannot be parsed becomes an invalid QDate.
std::vector<QDate> dates(const QStringList& texts)
{
    std::vector<QDate> days;
    for (const QString& text : texts)
        days.push_back(QDate::fromString(text, Qt::ISODate));
    return days;
}

} // namespace

class TestInsight : public QObject
{
    Q_OBJECT

private slots:
    // Each test gets its own folder and database, so rows never carry over from one test to the
    // next.
    void init();
    // The database is closed before its folder is removed, because the file lives inside that
    // folder.
    void cleanup();
    void countsWords_data();
    void countsWords();
    void runs_data();
    void runs();
    void countsPicturesPerMonth();
    void countsWritingFigures();
    void unreadableBodyCountsNoWords();
    void firstRowOfADayCounts();
    void workersCountTheSameWords();
    void lastTwelveMonthsEndWithThisMonth();

private:
    void store(const QDate& day, const QByteArray& rtf, int mood, int weather, int health, qint64 user = Me,
               const QString& title = QString());
    void storeScrambled(const QDate& day, const QByteArray& stored);
    void storePicture(const QDate& day, qint64 user = Me);
    Insight::Reading read(const Insight::Span& span, const QDate& today, int workers = 0);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DiaryDatabase> m_database;
};

void TestInsight::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_database = DiaryDatabase::open(m_dir->filePath(QStringLiteral("diary.db")));
}

void TestInsight::cleanup()
{
    m_database.reset();
    m_dir.reset();
}

void TestInsight::store(const QDate& day, const QByteArray& rtf, int mood, int weather, int health,
                        qint64 user, const QString& title)
{
    // The values follow the insert statement's order: day serial, title, scrambled body, user,
    // mood, weather, health, then 0.
    m_database->runWithValues(Statements::insertDiaryEntry(),
                              {BoundValue::integer(DaySerial::fromDate(day)), BoundValue::text(title),
                               BoundValue::storedText(Scrambler::scramble(rtf)), BoundValue::integer(user),
                               BoundValue::integer(mood), BoundValue::integer(weather),
                               BoundValue::integer(health), BoundValue::integer(0)});
}

void TestInsight::storeScrambled(const QDate& day, const QByteArray& stored)
{
    // Stores the bytes unscrambled so that an entry whose body cannot be read back can be made;
    // all its ratings are 1.
    m_database->runWithValues(Statements::insertDiaryEntry(),
                              {BoundValue::integer(DaySerial::fromDate(day)), BoundValue::text(QString()),
                               BoundValue::storedText(stored), BoundValue::integer(Me),
                               BoundValue::integer(1), BoundValue::integer(1), BoundValue::integer(1),
                               BoundValue::integer(0)});
}

void TestInsight::storePicture(const QDate& day, qint64 user)
{
    // The blob only has to exist, since its content is never checked.
    m_database->runWithValues(Statements::insertPicture(),
                              {BoundValue::integer(DaySerial::fromDate(day)),
                               BoundValue::blob(QByteArray("\xFF\xD8 picture \xFF\xD9")),
                               BoundValue::integer(user)});
}

Insight::Reading TestInsight::read(const Insight::Span& span, const QDate& today, int workers)
{
    // Passes Me, the span, today and the worker count in that order. The tests treat 0 workers as
    // counting alone and compare that with 2.
    return Insight::read(*m_database, {Me, span, today, workers});
}

void TestInsight::countsWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("words");
    // The rows show a lone dash and the picture mark U+FFFC counting as no word, with U+FFFC still
    // splitting "a" from "b". "don't", "2024" and words with umlauts each count as one.
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("blanks only") << QStringLiteral(" \n\t ") << 0;
    QTest::newRow("plain") << QStringLiteral("one two  three") << 3;
    QTest::newRow("lines") << QStringLiteral("one\ntwo\n\nthree\n") << 3;
    QTest::newRow("apostrophe and number") << QStringLiteral("don't stop 2024") << 3;
    QTest::newRow("dash alone is no word") << QStringLiteral("this - that") << 2;
    QTest::newRow("picture is no word") << QStringLiteral("a\uFFFCb \uFFFC") << 2;
    QTest::newRow("umlauts") << QStringLiteral("Grüße aus Köln") << 3;
}

void TestInsight::countsWords()
{
    QFETCH(QString, text);
    QFETCH(int, words);
    QCOMPARE(Insight::countWords(text), words);
}

void TestInsight::runs_data()
{
    QTest::addColumn<QStringList>("days");
    QTest::addColumn<QString>("today");
    QTest::addColumn<int>("longest");
    QTest::addColumn<QString>("longestFirst");
    QTest::addColumn<int>("current");

    QTest::newRow("none") << QStringList() << QStringLiteral("2024-06-01") << 0 << QString() << 0;
    QTest::newRow("one day, today") << QStringList{QStringLiteral("2024-06-01")}
                                    << QStringLiteral("2024-06-01") << 1 << QStringLiteral("2024-06-01") << 1;
    // Runs follow calendar days across a year end, and here the run also reaches today.
    QTest::newRow("across a year end")
        << QStringList{QStringLiteral("2023-12-30"), QStringLiteral("2023-12-31"),
                       QStringLiteral("2024-01-01"), QStringLiteral("2024-01-02")}
        << QStringLiteral("2024-01-02") << 4 << QStringLiteral("2023-12-30") << 4;
    // Today, 10 March, is nine days after the run ended, so the current run is 0 while the longest
    // stays 3.
    QTest::newRow("through a leap day")
        << QStringList{QStringLiteral("2024-02-28"), QStringLiteral("2024-02-29"),
                       QStringLiteral("2024-03-01")}
        << QStringLiteral("2024-03-10") << 3 << QStringLiteral("2024-02-28") << 0;
    // 2024 has 29 February, so going from 28 February to 1 March skips a day. The longest run is
    // 27–28 February with length 2, and 1 March alone gives today a run of 1.
    QTest::newRow("leap day missing breaks the run")
        << QStringList{QStringLiteral("2024-02-27"), QStringLiteral("2024-02-28"),
                       QStringLiteral("2024-03-01")}
        << QStringLiteral("2024-03-01") << 2 << QStringLiteral("2024-02-27") << 1;
    QTest::newRow("no leap day in 2023")
        << QStringList{QStringLiteral("2023-02-28"), QStringLiteral("2023-03-01")}
        << QStringLiteral("2023-03-01") << 2 << QStringLiteral("2023-02-28") << 2;
    // Of two runs of length 2 the earlier is reported, while the later one, ending 11 May, is
    // current for today, 12 May.
    QTest::newRow("equal runs: the earlier")
        << QStringList{QStringLiteral("2024-05-01"), QStringLiteral("2024-05-02"),
                       QStringLiteral("2024-05-10"), QStringLiteral("2024-05-11")}
        << QStringLiteral("2024-05-12") << 2 << QStringLiteral("2024-05-01") << 2;
    // A run that ended yesterday still counts as current when today has no entry yet; one that
    // ended two days ago does not (next row).
    QTest::newRow("today not yet written")
        << QStringList{QStringLiteral("2024-05-09"), QStringLiteral("2024-05-10"),
                       QStringLiteral("2024-05-11")}
        << QStringLiteral("2024-05-12") << 3 << QStringLiteral("2024-05-09") << 3;
    QTest::newRow("ended two days ago")
        << QStringList{QStringLiteral("2024-05-09"), QStringLiteral("2024-05-10")}
        << QStringLiteral("2024-05-12") << 2 << QStringLiteral("2024-05-09") << 0;
    QTest::newRow("longest before the current")
        << QStringList{QStringLiteral("2024-01-01"), QStringLiteral("2024-01-02"),
                       QStringLiteral("2024-01-03"), QStringLiteral("2024-02-01")}
        << QStringLiteral("2024-02-01") << 3 << QStringLiteral("2024-01-01") << 1;
}

void TestInsight::runs()
{
    QFETCH(QStringList, days);
    QFETCH(QString, today);
    QFETCH(int, longest);
    QFETCH(QString, longestFirst);
    QFETCH(int, current);
    const std::vector<QDate> written = dates(days);
    const Insight::Run run = Insight::longestRun(written);
    QCOMPARE(run.length, longest);
    QCOMPARE(run.first, QDate::fromString(longestFirst, Qt::ISODate));
    // An empty run has no first day, so last is checked only for a real run, where it must lie
    // length − 1 days after first.
    if (longest > 0)
        QCOMPARE(run.last, run.first.addDays(longest - 1));
    QCOMPARE(Insight::currentRun(written, QDate::fromString(today, Qt::ISODate)).length, current);
}

// A leap year with known ratings: January has moods 1, 1, 1, 3, 3 and one day without a mood;
// February its leap day with mood 2; every other month nothing. Another user's days and the
// days of the years around it do not count.
void TestInsight::countsPicturesPerMonth()
{
    // Days 2, 3 and 5 each get mood 1, weather 2 and health 3.
    for (int day : {2, 3, 5})
        store(QDate(2024, 1, day), body("a"), 1, 2, 3);
    store(QDate(2024, 1, 10), body("a"), 3, 2, 1);
    store(QDate(2024, 1, 31), body("a"), 3, 0, 1);
    store(QDate(2024, 1, 20), body("a"), 0, 0, 0);
    store(QDate(2024, 2, 29), body("a"), 2, 3, 0);
    store(QDate(2024, 3, 1), body("a"), 7, 260, -1); // not held by the scales: nothing
    store(QDate(2023, 12, 31), body("a"), 1, 1, 1);
    store(QDate(2025, 1, 1), body("a"), 1, 1, 1);
    store(QDate(2024, 1, 4), body("a"), 2, 2, 2, Other);

    // Span::year(2024), with today at the end of that year.
    const Insight::Reading reading = read(Insight::Span::year(2024), QDate(2024, 12, 31));
    const auto& months = reading.figures.months;
    QCOMPARE(int(months.size()), 12);
    using Counts = std::array<int, Insight::PictureCount>;
    // Each Counts array is indexed by rating value, with slot 0 for no rating. January's moods 1,
    // 1, 1, 3, 3 and one 0 give {1, 3, 0, 2}, and its weathers 2, 2, 2, 2, 0, 0 give {2, 0, 4, 0}.
    QCOMPARE(months[0].daysWritten, 6);
    QCOMPARE(months[0].pictures[Insight::Mood], (Counts{1, 3, 0, 2}));
    QCOMPARE(months[0].pictures[Insight::Weather], (Counts{2, 0, 4, 0}));
    QCOMPARE(months[0].pictures[Insight::Health], (Counts{1, 2, 0, 3}));
    QCOMPARE(months[1].daysWritten, 1);
    QCOMPARE(months[1].pictures[Insight::Mood], (Counts{0, 0, 1, 0}));
    // On 1 March the out-of-range mood 7 and weather 260 land in slot 0, and the day still counts
    // as written.
    QCOMPARE(months[2].pictures[Insight::Mood], (Counts{1, 0, 0, 0}));
    QCOMPARE(months[2].pictures[Insight::Weather], (Counts{1, 0, 0, 0}));
    for (int month = 3; month < 12; ++month)
        QCOMPARE(months[month].daysWritten, 0);
    QCOMPARE(reading.figures.daysWritten, 8);
    // days holds one entry per written day in date order: 6 in January, 1 in February, 1 in March.
    QCOMPARE(int(reading.days.size()), 8);
    QCOMPARE(reading.days.front().date, QDate(2024, 1, 2));
    QCOMPARE(reading.days.back().date, QDate(2024, 3, 1));
}

void TestInsight::countsWritingFigures()
{
    store(QDate(2024, 3, 4), body("one two three"), 1, 1, 1, Me, QStringLiteral("Monday")); // Monday
    // The \b and \b0 control words are not words, so this body has 4.
    store(QDate(2024, 3, 5), body("one \\b two\\b0  three four"), 1, 1, 1);                 // Tuesday
    store(QDate(2024, 3, 11), body("the longest entry of them all"), 1, 1, 1);              // Monday
    store(QDate(2024, 3, 12), body("one\\par two"), 1, 1, 1);                               // Tuesday
    store(QDate(2024, 3, 18), body(""), 1, 1, 1);                                           // Monday
    // Another user's longer entry on the same day must not become the longest entry.
    store(QDate(2024, 3, 12), body("many many many many many many many words"), 1, 1, 1, Other);
    storePicture(QDate(2024, 3, 4));
    storePicture(QDate(2024, 6, 1)); // a picture on a day without an entry still counts
    storePicture(QDate(2025, 1, 1));
    storePicture(QDate(2024, 3, 5), Other);

    const Insight::Reading reading = read(Insight::Span::year(2024), QDate(2024, 3, 19));
    const Insight::Figures& figures = reading.figures;
    QCOMPARE(figures.daysWritten, 5);
    // Words per day are 3, 4, 6, 2 and 0, so the empty 18 March body adds nothing.
    QCOMPARE(figures.wordsWritten, qint64(3 + 4 + 6 + 2));
    // busiestWeekday is 1 for Monday, while the weekdays array starts at index 0, so weekdays[0]
    // holds Monday's 3 entries.
    QCOMPARE(figures.busiestWeekday, 1);
    QCOMPARE(figures.weekdays[0], 3);
    QCOMPARE(figures.weekdays[1], 2);
    QCOMPARE(figures.longestEntryDate, QDate(2024, 3, 11));
    QCOMPARE(figures.longestEntryWords, 6);
    // Pictures count on 4 March and 1 June; the 2025 picture and the other user's picture do not.
    QCOMPARE(figures.daysWithPicture, 2);
    QCOMPARE(figures.longestRun.length, 2);
    // Both 4–5 March and 11–12 March have length 2, and the earlier run is the one reported.
    QCOMPARE(figures.longestRun.first, QDate(2024, 3, 4));
    QCOMPARE(figures.currentRun.length, 1); // 18 March, yesterday
    QCOMPARE(reading.days.front().title, QStringLiteral("Monday"));
}

void TestInsight::unreadableBodyCountsNoWords()
{
    store(QDate(2024, 5, 1), body("one two"), 1, 1, 1);
    storeScrambled(QDate(2024, 5, 2), QByteArray("abc")); // no base64: cannot be unscrambled
    store(QDate(2024, 5, 3), body("three four five"), 1, 1, 1);
    // Runs once without workers and once with 2 workers, and both must treat the bad body the same
    // way.
    for (const int workers : {0, 2}) {
        const Insight::Reading reading = read(Insight::Span::year(2024), QDate(2024, 5, 3), workers);
        // The unreadable day still counts as written and keeps the run at 3; only its word count
        // is 0, so the total is 2 + 3.
        QCOMPARE(reading.figures.daysWritten, 3);
        QCOMPARE(reading.figures.wordsWritten, qint64(5));
        QCOMPARE(reading.days[1].words, 0);
        QCOMPARE(reading.figures.currentRun.length, 3);
    }
}

void TestInsight::firstRowOfADayCounts()
{
    // Two rows on one day: the day appears once, with the first row's mood of 1 and its 2 words.
    store(QDate(2024, 7, 1), body("first row"), 1, 1, 1);
    store(QDate(2024, 7, 1), body("a second row of the same day"), 3, 3, 3);
    const Insight::Reading reading = read(Insight::Span::year(2024), QDate(2024, 7, 1));
    QCOMPARE(int(reading.days.size()), 1);
    QCOMPARE(reading.days[0].ratings[Insight::Mood], quint8(1));
    QCOMPARE(reading.figures.wordsWritten, qint64(2));
}

// Many batches of bodies: the word counts land on their own days whichever thread counted them.
void TestInsight::workersCountTheSameWords()
{
    // Wraps all 500 inserts in one transaction, which is committed below before reading.
    m_database->runStatement(Statements::beginWrite());
    QDate day(2023, 1, 1);
    for (int i = 0; i < 500; ++i, day = day.addDays(1)) {
        QByteArray text;
        // Day i gets i % 17 + 1 words, so i = 20 gives 4. Neighbouring days differ, and a count
        // placed on the wrong day would show.
        for (int word = 0; word <= i % 17; ++word)
            text += "word ";
        store(day, body(text.constData()), i % 4, 0, 0);
    }
    m_database->runStatement(Statements::commit());
    // After the loop, day is one past the last stored entry and serves as today; the two-year span
    // covers every stored day.
    const Insight::Span span{QDate(2023, 1, 1), QDate(2024, 12, 31)};
    const Insight::Reading alone = read(span, day);
    const Insight::Reading threaded = read(span, day, 2);
    QCOMPARE(int(alone.days.size()), 500);
    for (size_t i = 0; i < alone.days.size(); ++i) {
        QCOMPARE(alone.days[i].words, int(i % 17) + 1);
        QCOMPARE(threaded.days[i].words, alone.days[i].words);
    }
    QCOMPARE(threaded.figures.wordsWritten, alone.figures.wordsWritten);
}

void TestInsight::lastTwelveMonthsEndWithThisMonth()
{
    // Twelve months ending with today's month run from 1 March 2023 to 29 February 2024. monthRow
    // counts from 0 at the first month and gives -1 before the span, and monthStart(10) is the
    // eleventh month, January 2024.
    const Insight::Span span = Insight::Span::lastTwelveMonths(QDate(2024, 2, 15));
    QCOMPARE(span.first, QDate(2023, 3, 1));
    QCOMPARE(span.last, QDate(2024, 2, 29));
    QCOMPARE(span.monthCount(), 12);
    QCOMPARE(span.monthRow(QDate(2024, 2, 29)), 11);
    QCOMPARE(span.monthRow(QDate(2023, 2, 28)), -1);
    QCOMPARE(span.monthStart(10), QDate(2024, 1, 1));
}

QTEST_GUILESS_MAIN(TestInsight)
#include "tst_insight.moc"
