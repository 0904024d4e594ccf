/*
 * Tests moving diary days out to files and back in. Export writes Markdown day files with front
 * matter and pictures, one plain text file and one HTML file, and refuses to write through links.
 * Import comes from day folders, timestamped journal text and two other programs' journals, under
 * each conflict rule. Hostile or malformed input gives listed problems instead of days, and a
 * cancelled or killed import leaves the diary as it was. Days are stored directly with the same
 * statements the storage layer offers and compared through seenDays. main either runs the tests
 * or, when asked, acts as the child import process that the killed-import test kills.
 */
#include "common/AppError.h"
#include "common/DaySerial.h"
#include "exchange/DayFileReader.h"
#include "exchange/DiaryExport.h"
#include "exchange/DiaryImport.h"
#include "exchange/ProgramJournals.h"
#include "ratings/IconSets.h"
#include "rtf/Rtf.h"
#include "storage/DiaryDatabase.h"
#include "storage/Scrambler.h"
#include "storage/Statements.h"
#include "support/TestData.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QThread>
#include <QtTest>

#include <cstdio>
#include <map>

namespace {

// Me is the account exported from; NewAccount receives the round trip, so both sets of days can be
// compared in one database.
constexpr qint64 Me = 1;
constexpr qint64 NewAccount = 2;

// What a user sees of a day: compared before and after a trip through files.
struct SeenDay
{
    QDate date;
    QString title;
    QString text;
    std::array<int, 3> ratings;
    qint32 dayColor;
    bool favourite;
    bool operator==(const SeenDay&) const = default;
};

// Builds RTF by parsing HTML into a QTextDocument and writing it with Rtf::write.
QByteArray rtfOfHtml(const QString& html)
{
    QTextDocument document;
    document.setHtml(html);
    return Rtf::write(document);
}

// The image is registered as a document resource under the name "picture", and the image format
// refers to that name, so Rtf::write can find its pixels.
QByteArray rtfWithPicture(const QString& text, const QImage& picture)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(text);
    cursor.insertBlock();
    document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("picture")), picture);
    QTextImageFormat image;
    image.setName(QStringLiteral("picture"));
    cursor.insertImage(image);
    return Rtf::write(document);
}

std::vector<SeenDay> seenDays(DiaryDatabase& database, qint64 user)
{
    std::vector<SeenDay> days;
    // Day serials 0 to 500000 cover every date used here. Returning true asks for the next day.
    // Text is trimmed so trailing blank lines do not matter.
    DiaryExport::forEachDay(database, user, 0, 500000, [&](const ExchangeDay& day, qsizetype, qsizetype) {
        days.push_back({day.date, day.title, Rtf::plainText(day.rtf).trimmed(), day.ratings, day.dayColor,
                        day.favourite});
        return true;
    });
    return days;
}

// One line per problem in the form "where: what", used both in assertions and in failure messages.
QString problemsText(const ExchangeProblems& problems)
{
    QStringList lines;
    for (const ExchangeProblem& problem : problems)
        lines.append(problem.where + QStringLiteral(": ") + problem.what);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

class TestExchange : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void markdownDayFileHoldsFrontMatterTextAndPictures();
    void markdownRoundTripKeepsTheDays();
    void plainTextAndHtmlHoldEveryDay();
    void exportRefusesToWriteThroughALink();
    void conflictRule_data();
    void conflictRule();
    void foreignDayFilesTakeTitleFromHeading();
    void hostileInput_data();
    void hostileInput();
    void journalEntriesBecomeDays();
    void redNotebookJournalMadeByTheProgram();
    void almanahDiaryMadeByTheProgram();
    void foreignFilesThatAreNoJournal_data();
    void foreignFilesThatAreNoJournal();
    void cancelledImportChangesNothing();
    void killedImportLeavesDiaryUnchanged();

private:
    void store(const QDate& day, const QString& title, const QByteArray& rtf,
               std::array<int, 3> ratings = {0, 0, 0}, qint32 color = ColorValue::WindowBackground,
               qint64 user = Me);
    void markFavourite(const QDate& day, qint64 user = Me);
    QString folder(const QString& name) const { return m_dir->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DiaryDatabase> m_database;
};

void TestExchange::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_database = DiaryDatabase::open(m_dir->filePath(QStringLiteral("diary.db")));
}

void TestExchange::cleanup()
{
    // The database is closed before its folder is deleted.
    m_database.reset();
    m_dir.reset();
}

void TestExchange::store(const QDate& day, const QString& title, const QByteArray& rtf,
                         std::array<int, 3> ratings, qint32 color, qint64 user)
{
    // Values follow the insert's column order: day serial, title, scrambled body, owner, the three
    // ratings, then colour.
    m_database->runWithValues(Statements::insertDiaryEntry(),
                              {BoundValue::integer(DaySerial::fromDate(day)), BoundValue::text(title),
                               BoundValue::storedText(Scrambler::scramble(rtf)), BoundValue::integer(user),
                               BoundValue::integer(ratings[0]), BoundValue::integer(ratings[1]),
                               BoundValue::integer(ratings[2]), BoundValue::integer(color)});
}

void TestExchange::markFavourite(const QDate& day, qint64 user)
{
    // Finds the entry's id for that day and owner, then bookmarks it.
    const RowSet row = m_database->fetchRows(Statements::entryOfDay(DaySerial::fromDate(day), user));
    m_database->runWithValues(
        Statements::insertBookmark(),
        {BoundValue::integer(row.textOf(QStringLiteral("id")).toLongLong()), BoundValue::integer(user)});
}

void TestExchange::markdownDayFileHoldsFrontMatterTextAndPictures()
{
    const QDate day(2024, 2, 29);
    const QImage picture = TestSupport::gradient(40, 30);
    store(day, QStringLiteral("A \"quoted\" title"), rtfWithPicture(QStringLiteral("Plain words"), picture),
          {1, 2, 3}, ColorValue::fromColor(QColor(0x12, 0x34, 0x56)));
    markFavourite(day);

    const DiaryExport::Result result =
        DiaryExport::writeMarkdownFolder(*m_database, Me, 0, 500000, folder(QStringLiteral("out")), {});
    QCOMPARE(result.days, 1);
    const QString text =
        QString::fromUtf8(TestSupport::readFile(folder(QStringLiteral("out/2024-02-29.md"))));
    // The front matter must match exactly, in this order, with the quotes inside the title
    // escaped.
    QVERIFY2(text.startsWith(
                 QLatin1String("---\ndate: 2024-02-29\ntitle: \"A \\\"quoted\\\" title\"\nmood: 1\n"
                               "weather: 2\nhealth: 3\ndaycolor: \"#123456\"\nfavourite: true\n---\n")),
             qPrintable(text));
    QVERIFY2(text.contains(QLatin1String("Plain words")), qPrintable(text));
    // The first picture of a day is written as the day's date followed by -1.png and linked from
    // the text.
    QVERIFY2(text.contains(QLatin1String("](2024-02-29-1.png)")), qPrintable(text));
    const QImage written(folder(QStringLiteral("out/2024-02-29-1.png")));
    QCOMPARE(written.size(), picture.size());
    // PNG keeps pixels exactly, so one pixel comparison shows the picture was written and not
    // altered.
    QCOMPARE(written.pixel(5, 5), picture.pixel(5, 5));
}

// Out to Markdown and into a new account: the same days, titles, ratings, colours,
// favourites and texts; formatting and pictures as far as Markdown holds them.
void TestExchange::markdownRoundTripKeepsTheDays()
{
    // The later paragraph is full of characters that mean something in Markdown: a hash, a number
    // and dot, a dash, a backslash, backticks and brackets. The export must escape them so they
    // come back as text and not as syntax.
    store(QDate(2023, 12, 31), QStringLiteral("Year's end"),
          rtfOfHtml(
              QStringLiteral(
                  "<p>Some <b>bold</b> and <i>italic</i> words.</p><ul><li>one</li><li>two</li></ul>"
                  "<h2>Later</h2><p>Umlauts: \u00e4\u00f6\u00fc \u20ac, a * star and _under_ score</p>"
                  "<p># not a heading, 1. not a list, - no item, &amp;amp; \\\\ `tick` [x](y) <i>x</i> ") +
              QString(30, QLatin1Char('w')) + QStringLiteral(" 2. line start, + end</p>")),
          {1, 0, 2}, ColorValue::fromColor(QColor(200, 220, 240)));
    store(QDate(2024, 1, 1), QStringLiteral("New year"),
          rtfWithPicture(QStringLiteral("Fireworks"), TestSupport::gradient(16, 16)), {3, 3, 3});
    store(QDate(2024, 1, 2), QString(), rtfOfHtml(QStringLiteral("<p>Line one</p><p>Line two</p>")));
    markFavourite(QDate(2024, 1, 1));
    // A day of account 3 must not be exported; otherwise moved would hold one more day than mine.
    store(QDate(2024, 1, 5), QStringLiteral("Someone else's"), rtfOfHtml(QStringLiteral("<p>not mine</p>")),
          {}, 0, 3);

    DiaryExport::writeMarkdownFolder(*m_database, Me, 0, 500000, folder(QStringLiteral("md")), {});
    const DayFileReader::Reading reading = DayFileReader::readDayFolder(folder(QStringLiteral("md")), {});
    QVERIFY2(reading.problems.empty(), qPrintable(problemsText(reading.problems)));
    // Append into an empty account, so no conflict rule applies.
    DiaryImport::apply(*m_database, NewAccount, reading.days, DiaryImport::Conflict::Append, {});

    const std::vector<SeenDay> mine = seenDays(*m_database, Me);
    const std::vector<SeenDay> moved = seenDays(*m_database, NewAccount);
    QCOMPARE(moved.size(), mine.size());
    for (size_t i = 0; i < mine.size(); ++i) {
        QCOMPARE(moved[i].date, mine[i].date);
        QCOMPARE(moved[i].title, mine[i].title);
        QCOMPARE(moved[i].text, mine[i].text);
        QCOMPARE(moved[i].ratings, mine[i].ratings);
        QCOMPARE(moved[i].dayColor, mine[i].dayColor);
        QCOMPARE(moved[i].favourite, mine[i].favourite);
    }
    std::map<QDate, QByteArray> imported;
    DiaryExport::forEachDay(*m_database, NewAccount, 0, 500000,
                            [&](const ExchangeDay& day, qsizetype, qsizetype) {
                                imported[day.date] = day.rtf;
                                return true;
                            });
    // Bold, italic and the list survive the round trip as formatting, not as literal asterisks.
    QVERIFY(imported[QDate(2023, 12, 31)].contains("\\b "));
    QVERIFY(imported[QDate(2023, 12, 31)].contains("\\i "));
    QTextDocument document;
    Rtf::read(imported[QDate(2023, 12, 31)], document);
    QVERIFY(document.toMarkdown().contains(QLatin1String("- one")));
    QVERIFY(imported[QDate(2024, 1, 1)].contains("\\pict"));
}

void TestExchange::plainTextAndHtmlHoldEveryDay()
{
    store(QDate(2024, 3, 1), QStringLiteral("<b>not a tag</b>"),
          rtfWithPicture(QStringLiteral("First day"), TestSupport::gradient(8, 8)), {1, 2, 0});
    store(QDate(2024, 3, 2), QStringLiteral("Second"), rtfOfHtml(QStringLiteral("<p>Second day</p>")));
    IconSets sets;
    const DiaryExport::RatingLook look = DiaryExport::ratingLook(sets);

    DiaryExport::writePlainText(*m_database, Me, 0, 500000, folder(QStringLiteral("diary.txt")), look, {});
    const QString text = QString::fromUtf8(TestSupport::readFile(folder(QStringLiteral("diary.txt"))));
    // Each day starts with its date, two spaces and the raw title, followed by the ratings named
    // through the icon set's look.
    QVERIFY2(text.startsWith(QLatin1String("2024-03-01  <b>not a tag</b>\nMood: Good, Weather: Medium, "
                                           "Health: Nothing\n\nFirst day")),
             qPrintable(text));
    // Days are separated by a line of 72 equals signs placed before the second day.
    QVERIFY(text.indexOf(QLatin1String("2024-03-02  Second")) > text.indexOf(QString(72, QLatin1Char('='))));

    DiaryExport::writeHtml(*m_database, Me, 0, 500000, folder(QStringLiteral("diary.html")), look, {});
    const QString html = QString::fromUtf8(TestSupport::readFile(folder(QStringLiteral("diary.html"))));
    // The title is escaped in HTML, so it cannot become markup.
    QVERIFY(html.contains(QLatin1String("&lt;b&gt;not a tag&lt;/b&gt;")));
    QVERIFY(html.contains(QLatin1String("title=\"Mood: Good\"")));
    QVERIFY(html.contains(QLatin1String("Second day")));
    // Every picture is inside the file: 3 ratings per day and the picture of the text.
    QCOMPARE(html.count(QLatin1String("<img src=\"data:image/png;base64,")), 7);
    QCOMPARE(html.count(QLatin1String("<img ")), 7);
}

void TestExchange::exportRefusesToWriteThroughALink()
{
    store(QDate(2024, 3, 1), QStringLiteral("Day"), rtfOfHtml(QStringLiteral("<p>Text</p>")));
    const QString victim = TestSupport::writeFile(folder(QStringLiteral("victim")), "keep me");
    // The export's target file is a link to another file. The export must throw and leave that
    // file's content alone.
    QVERIFY(QFile::link(victim, folder(QStringLiteral("diary.txt"))));
    IconSets sets;
    QVERIFY_THROWS_EXCEPTION(AppError, DiaryExport::writePlainText(*m_database, Me, 0, 500000,
                                                                   folder(QStringLiteral("diary.txt")),
                                                                   DiaryExport::ratingLook(sets), {}));
    QCOMPARE(TestSupport::readFile(victim), QByteArray("keep me"));

    // A folder export stops at the link and takes back what it wrote before it.
    store(QDate(2024, 3, 2), QStringLiteral("Next"), rtfOfHtml(QStringLiteral("<p>Text</p>")));
    const QString days = folder(QStringLiteral("days"));
    QVERIFY(QDir().mkpath(days));
    // A link takes the place of the second day's file.
    QVERIFY(QFile::link(victim, days + QStringLiteral("/2024-03-02.md")));
    QVERIFY_THROWS_EXCEPTION(AppError,
                             DiaryExport::writeMarkdownFolder(*m_database, Me, 0, 500000, days, {}));
    QCOMPARE(TestSupport::readFile(victim), QByteArray("keep me"));
    // Only the planted link is left: the first day's file, written before the export reached the
    // link, was removed again.
    QCOMPARE(QDir(days).entryList(QDir::Files | QDir::System), QStringList{QStringLiteral("2024-03-02.md")});
}

void TestExchange::conflictRule_data()
{
    QTest::addColumn<int>("rule");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("mood");
    // Under Append the texts are joined by a line of 12 em dashes.
    const QString both = QStringLiteral("Ours\n") + QString(12, QChar(0x2014)) + QStringLiteral("\nTheirs");
    QTest::newRow("append below a separator")
        << int(DiaryImport::Conflict::Append) << "Our title" << both << 2;
    QTest::newRow("keep ours") << int(DiaryImport::Conflict::KeepOurs) << "Our title"
                               << "Ours" << 2;
    QTest::newRow("take theirs") << int(DiaryImport::Conflict::TakeTheirs) << "Their title"
                                 << "Theirs" << 1;
}

void TestExchange::conflictRule()
{
    QFETCH(int, rule);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(int, mood);
    const QDate day(2024, 5, 5);
    store(day, QStringLiteral("Our title"), rtfOfHtml(QStringLiteral("<p>Ours</p>")), {2, 0, 0});
    // This day collides with ours; fresh falls on the next day and is always added, which is why
    // added is 1 under every rule.
    ExchangeDay theirs = DayFileReader::plainTextDay(QStringLiteral("Theirs"), day);
    theirs.title = QStringLiteral("Their title");
    theirs.ratings = {1, 1, 1};
    ExchangeDay fresh = DayFileReader::plainTextDay(QStringLiteral("Fresh"), day.addDays(1));

    const DiaryImport::Outcome outcome =
        DiaryImport::apply(*m_database, Me, {theirs, fresh}, DiaryImport::Conflict(rule), {});
    QCOMPARE(outcome.added, 1);
    const std::vector<SeenDay> days = seenDays(*m_database, Me);
    QCOMPARE(days.size(), size_t(2));
    QCOMPARE(days[0].title, title);
    QCOMPARE(days[0].text, text);
    // Append and KeepOurs keep our mood 2; TakeTheirs takes their 1.
    QCOMPARE(days[0].ratings[0], mood);
    QCOMPARE(days[1].text, QStringLiteral("Fresh"));
}

// Daily notes of note-taking programs: no front matter, the title as a first heading, files
// in folders by year, names with more than the date.
void TestExchange::foreignDayFilesTakeTitleFromHeading()
{
    // A date followed by more text in the name, a year folder, and a picture path relative to the
    // note's own folder.
    TestSupport::writeFile(folder(QStringLiteral("notes/2024/2024-02-29 Thursday.md")),
                           "# Leap day\n\nWe went **out**.\n\n![](pics/p.png)\n");
    TestSupport::writeFile(folder(QStringLiteral("notes/2024/pics/p.png")),
                           TestSupport::imageFile(TestSupport::gradient(4, 4), "PNG"));
    TestSupport::writeFile(folder(QStringLiteral("notes/2024-03-01.txt")), "Plain *text* day\n");
    // A file with no date in its name is reported as a problem, not read as a day.
    TestSupport::writeFile(folder(QStringLiteral("notes/readme.md")), "no date here");
    const DayFileReader::Reading reading = DayFileReader::readDayFolder(folder(QStringLiteral("notes")), {});
    QCOMPARE(reading.days.size(), size_t(2));
    QCOMPARE(reading.days[0].date, QDate(2024, 2, 29));
    QCOMPARE(reading.days[0].title, QStringLiteral("Leap day"));
    QVERIFY(reading.days[0].rtf.contains("\\b "));
    QVERIFY(reading.days[0].rtf.contains("\\pict"));
    // A .txt file is plain text, so the asterisks are kept literally.
    QCOMPARE(Rtf::plainText(reading.days[1].rtf), QStringLiteral("Plain *text* day"));
    QCOMPARE(reading.problems.size(), size_t(1));
    QCOMPARE(reading.problems[0].where, QStringLiteral("readme.md"));
}

void TestExchange::hostileInput_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("dayRead");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QString>("placeholder");
    // Limits under test: 5000 quote markers and a list item indented by 400 spaces both pass 32
    // levels of nesting. A line of 1000001 characters is one over the limit of 1000000.
    QTest::newRow("deep nesting") << "2024-01-01.md" << QByteArray(5000, '>') + " deep" << false
                                  << "deeper than 32 levels"
                                  << "";
    QTest::newRow("deep list") << "2024-01-01.md" << QByteArray(400, ' ') + "- item" << false
                               << "deeper than 32 levels"
                               << "";
    // Deep indentation of plain text and a long line of dashes are not nesting, so this day is
    // read with no problem.
    QTest::newRow("indented text is no nesting")
        << "2024-01-01.md" << QByteArray(400, ' ') + "far in\n" + QByteArray(300, '-') + "\n"
        << true << ""
        << "";
    QTest::newRow("invalid UTF-8") << "2024-01-01.md" << QByteArray("caf\xe9 \xff\xfe") << false
                                   << "not UTF-8"
                                   << "";
    QTest::newRow("NUL bytes") << "2024-01-01.txt" << QByteArray("a\0b", 3) << false << "not UTF-8"
                               << "";
    QTest::newRow("huge line") << "2024-01-01.txt" << QByteArray(1000001, 'x') << false
                               << "longer than 1000000 characters"
                               << "";
    // For the picture rows the day is still read: the picture is dropped and its path stands in
    // the text in brackets.
    QTest::newRow("picture that does not decode")
        << "2024-01-01.md" << QByteArray("Text ![](broken.png)") << true << "broken.png cannot be read"
        << "[broken.png]";
    QTest::newRow("picture outside the folder") << "2024-01-01.md" << QByteArray("Text ![](../secret.png)")
                                                << true << "../secret.png lies outside the chosen folder"
                                                << "[../secret.png]";
    QTest::newRow("absolute picture path")
        << "2024-01-01.md" << QByteArray("Text ![](/etc/passwd)") << true << "/etc/passwd lies outside"
        << "[/etc/passwd]";
    QTest::newRow("network picture") << "2024-01-01.md" << QByteArray("Text ![](https://example.org/p.png)")
                                     << true << "https://example.org/p.png lies outside"
                                     << "[https://example.org/p.png]";
    // link.png lies inside the chosen folder but points to a file outside it, and is treated as
    // outside.
    QTest::newRow("picture through a link")
        << "2024-01-01.md" << QByteArray("Text ![](link.png)") << true << "link.png lies outside"
        << "[link.png]";
}

void TestExchange::hostileInput()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, dayRead);
    QFETCH(QString, problem);
    QFETCH(QString, placeholder);
    const QString chosen = folder(QStringLiteral("chosen"));
    TestSupport::writeFile(chosen + QLatin1Char('/') + name, content);
    // Every row gets the same surroundings: a file that is not a real PNG inside the folder, a
    // real picture outside it and a link to that picture inside.
    TestSupport::writeFile(chosen + QStringLiteral("/broken.png"), "\x89PNG not really");
    const QString secret = TestSupport::writeFile(folder(QStringLiteral("secret.png")),
                                                  TestSupport::imageFile(TestSupport::gradient(4, 4), "PNG"));
    QVERIFY(QFile::link(secret, chosen + QStringLiteral("/link.png")));

    const DayFileReader::Reading reading = DayFileReader::readDayFolder(chosen, {});
    // An empty expected problem means no problem may be reported; otherwise the expected text must
    // appear in one of them.
    QVERIFY2(problem.isEmpty() ? reading.problems.empty() : problemsText(reading.problems).contains(problem),
             qPrintable(problemsText(reading.problems)));
    QCOMPARE(reading.days.size(), size_t(dayRead ? 1 : 0));
    DiaryImport::apply(*m_database, Me, reading.days, DiaryImport::Conflict::Append, {});
    const std::vector<SeenDay> days = seenDays(*m_database, Me);
    QCOMPARE(days.size(), size_t(dayRead ? 1 : 0));
    if (dayRead && !placeholder.isEmpty()) {
        QCOMPARE(days[0].text, QStringLiteral("Text ") + placeholder);
        // No picture data remains in the day's RTF, even after it passes through the scrambler.
        QVERIFY(!Scrambler::unscramble(Scrambler::scramble(reading.days[0].rtf)).contains("\\pict"));
    }
}

void TestExchange::journalEntriesBecomeDays()
{
    // A stray line before the first timestamp is the one reported problem. The two entries of 28
    // February become one day, and each entry's first line serves as its title.
    const DayFileReader::Reading reading =
        DayFileReader::readJournalText(QStringLiteral("A stray line\n"
                                                      "[2024-02-28 09:15] Morning walk. Cold but sunny.\n"
                                                      "Second line of the walk.\n\n"
                                                      "[2024-02-28 21:40] Evening: reading\nA good book.\n"
                                                      "[2024-02-29 07:00] Leap day!\n"),
                                       QStringLiteral("journal.txt"));
    QCOMPARE(reading.days.size(), size_t(2));
    QCOMPARE(reading.days[0].title, QStringLiteral("Morning walk."));
    const QString first = Rtf::plainText(reading.days[0].rtf);
    QVERIFY2(first.startsWith(QLatin1String("Cold but sunny.\nSecond line of the walk.\n")),
             qPrintable(first));
    // The second entry of the same day is appended to the first, keeping its time and its title
    // line.
    QVERIFY2(first.endsWith(QLatin1String("21:40 Evening: reading\nA good book.")), qPrintable(first));
    QCOMPARE(reading.days[1].title, QStringLiteral("Leap day!"));
    // An entry made of a title alone gives a day with an empty body.
    QCOMPARE(Rtf::plainText(reading.days[1].rtf), QString());
    QCOMPARE(reading.problems.size(), size_t(1));
}

// The journal in tests/data/exchange/rednotebook was written by RedNotebook's own modules
// (see the README there).
void TestExchange::redNotebookJournalMadeByTheProgram()
{
    const QString journal = QStringLiteral(KELVANA_TEST_DATA "/exchange/rednotebook");
    const DayFileReader::Reading reading = ProgramJournals::readRedNotebook(journal, {});
    QVERIFY2(reading.days.size() == 3, qPrintable(problemsText(reading.problems)));
    QCOMPARE(reading.days[0].date, QDate(2024, 2, 28));
    QCOMPARE(Rtf::plainText(reading.days[0].rtf),
             QStringLiteral("The day before: 'quoted' words\nand a \"second\" line."));
    const ExchangeDay& leapDay = reading.days[1];
    QCOMPARE(leapDay.date, QDate(2024, 2, 29));
    QCOMPARE(Rtf::plainText(leapDay.rtf),
             QStringLiteral(
                 "Leap day\nA bold walk, an italic thought, underlined and struck words.\n\nfirst item\n"
                 "second item\n\n\nSee the harbour and the picture:\n\uFFFC\nUmlauts: \u00e4\u00f6\u00fc "
                 "\u00df \u20ac\n\nWeather: Sunny"));
    QTextDocument document;
    Rtf::read(leapDay.rtf, document);
    // Returns the character format at the first match of the word in the document.
    const auto formatOf = [&](const QString& word) {
        const QTextCursor found = document.find(word);
        return found.charFormat();
    };
    // The first block of the leap day is a level-1 heading.
    QCOMPARE(document.begin().blockFormat().headingLevel(), 1);
    QVERIFY(formatOf(QStringLiteral("bold")).fontWeight() >= QFont::Bold);
    QVERIFY(formatOf(QStringLiteral("italic")).fontItalic());
    QVERIFY(formatOf(QStringLiteral("underlined")).fontUnderline());
    QVERIFY(formatOf(QStringLiteral("struck")).fontStrikeOut());
    QCOMPARE(formatOf(QStringLiteral("the harbour")).anchorHref(),
             QStringLiteral("https://example.org/harbour"));
    QVERIFY(document.find(QStringLiteral("first item")).block().textList() != nullptr);
    QVERIFY(leapDay.rtf.contains("\\pict"));
    // Moved to another place, the journal still names its picture by the old path: the picture
    // is found by its name in the chosen folder.
    const QString moved = folder(QStringLiteral("moved"));
    QVERIFY(QDir().mkpath(moved));
    // Only the files are copied into a new folder, so paths written in the journal no longer point
    // at them.
    for (const QString& name : QDir(journal).entryList(QDir::Files))
        QVERIFY(QFile::copy(journal + QLatin1Char('/') + name, moved + QLatin1Char('/') + name));
    QVERIFY(ProgramJournals::readRedNotebook(moved, {}).days[1].rtf.contains("\\pict"));
    // The second day names a picture outside the journal: it is not read.
    QCOMPARE(Rtf::plainText(reading.days[2].rtf),
             QStringLiteral("Quiet day with a picture elsewhere: [file:///etc/hostname.png]"));
    // The problem names the month file and the picture it refused.
    QVERIFY2(problemsText(reading.problems)
                 .contains(QStringLiteral("2024-03.txt: The picture file:///etc/hostname.png")),
             qPrintable(problemsText(reading.problems)));
}

// The diary in tests/data/exchange/almanah was written by Almanah itself (see the README
// there): its formatting, its link and its important mark come over, the file stays as it was.
void TestExchange::almanahDiaryMadeByTheProgram()
{
    const QString source = QStringLiteral(KELVANA_TEST_DATA "/exchange/almanah/diary.db");
    const QString diary = folder(QStringLiteral("almanah.db"));
    QVERIFY(QFile::copy(source, diary));
    // The whole file is compared after reading, so the reader must not write to it.
    const QByteArray before = TestSupport::readFile(diary);
    const DayFileReader::Reading reading = ProgramJournals::readAlmanah(diary, {});
    QVERIFY2(reading.problems.empty(), qPrintable(problemsText(reading.problems)));
    QCOMPARE(TestSupport::readFile(diary), before);
    // The reader leaves no journal or other companion file beside the database.
    QCOMPARE(QDir(m_dir->path()).entryList({QStringLiteral("almanah.db*")}),
             QStringList{QStringLiteral("almanah.db")});

    DiaryImport::apply(*m_database, Me, reading.days, DiaryImport::Conflict::Append, {});
    std::map<QDate, QByteArray> bodies;
    DiaryExport::forEachDay(*m_database, Me, 0, 500000, [&](const ExchangeDay& day, qsizetype, qsizetype) {
        bodies[day.date] = day.rtf;
        return true;
    });
    const std::vector<SeenDay> days = seenDays(*m_database, Me);
    QCOMPARE(days.size(), size_t(2));
    QCOMPARE(days[0].date, QDate(2026, 12, 14));
    QCOMPARE(days[0].text,
             QStringLiteral("Quiet day. A list follows:\n\n- bread\n- milk\nSee the harbour page today."));
    QVERIFY(!days[0].favourite);
    QCOMPARE(days[1].date, QDate(2026, 12, 15));
    QCOMPARE(days[1].text,
             QStringLiteral("Walked to the harbour. Bold words and italic ones and underlined.\n"
                            "A second paragraph."));
    // The diary's important mark becomes a favourite.
    QVERIFY(days[1].favourite);
    QTextDocument important;
    Rtf::read(bodies[QDate(2026, 12, 15)], important);
    QVERIFY(important.find(QStringLiteral("Bold words")).charFormat().fontWeight() >= QFont::Bold);
    QVERIFY(important.find(QStringLiteral("italic ones")).charFormat().fontItalic());
    QVERIFY(important.find(QStringLiteral("underlined")).charFormat().fontUnderline());
    QTextDocument quiet;
    Rtf::read(bodies[QDate(2026, 12, 14)], quiet);
    QCOMPARE(quiet.find(QStringLiteral("harbour page")).charFormat().anchorHref(),
             QStringLiteral("https://example.org/harbour"));
}

void TestExchange::foreignFilesThatAreNoJournal_data()
{
    QTest::addColumn<bool>("almanah");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("problem");
    // Almanah rows hand a database path to the database reader; the others hand a month file to
    // the folder reader. Each must give no days and the expected problem.
    QTest::newRow("Almanah: no database") << true << QByteArray("just text") << "not a journal";
    QTest::newRow("Almanah: other database") << true << QByteArray() << "not a journal";
    QTest::newRow("RedNotebook: no YAML") << false << QByteArray("29: {text: 'open") << "not a journal";
    QTest::newRow("RedNotebook: deep nesting") << false << QByteArray(2000, '{') << "not a journal";
    QTest::newRow("RedNotebook: no mapping") << false << QByteArray("- a list") << "not a journal";
    QTest::newRow("RedNotebook: invalid UTF-8") << false << QByteArray("1: {text: '\xff'}") << "not UTF-8";
}

void TestExchange::foreignFilesThatAreNoJournal()
{
    QFETCH(bool, almanah);
    QFETCH(QByteArray, content);
    QFETCH(QString, problem);
    DayFileReader::Reading reading;
    if (almanah) {
        const QString file = folder(QStringLiteral("diary.db"));
        if (content.isEmpty())
            DiaryDatabase::open(file); // a database without Almanah's tables
        else
            TestSupport::writeFile(file, content);
        reading = ProgramJournals::readAlmanah(file, {});
    } else {
        TestSupport::writeFile(folder(QStringLiteral("journal/2024-02.txt")), content);
        reading = ProgramJournals::readRedNotebook(folder(QStringLiteral("journal")), {});
    }
    QVERIFY(reading.days.empty());
    QVERIFY2(problemsText(reading.problems).contains(problem), qPrintable(problemsText(reading.problems)));
}

void TestExchange::cancelledImportChangesNothing()
{
    store(QDate(2024, 1, 2), QStringLiteral("Ours"), rtfOfHtml(QStringLiteral("<p>Ours</p>")));
    const std::vector<SeenDay> before = seenDays(*m_database, Me);
    std::vector<ExchangeDay> days;
    for (int i = 0; i < 5; ++i)
        days.push_back(DayFileReader::plainTextDay(QStringLiteral("Theirs"), QDate(2024, 1, 1).addDays(i)));
    const DiaryImport::Outcome outcome =
        DiaryImport::apply(*m_database, Me, days, DiaryImport::Conflict::TakeTheirs,
                           [](qsizetype done, qsizetype) { return done < 3; });
    QVERIFY(outcome.cancelled);
    QCOMPARE(seenDays(*m_database, Me), before);
}

// The import runs in a child process that is killed half-way through: the diary it leaves
// holds no day of the import and is undamaged.
void TestExchange::killedImportLeavesDiaryUnchanged()
{
    store(QDate(2020, 1, 1), QStringLiteral("Ours"), rtfOfHtml(QStringLiteral("<p>Ours</p>")));
    const std::vector<SeenDay> before = seenDays(*m_database, Me);
    const QString source = folder(QStringLiteral("days"));
    // 200 day files from 1 January 2020 onward; the first collides with the day stored above.
    for (int i = 0; i < 200; ++i) {
        const QDate day = QDate(2020, 1, 1).addDays(i);
        TestSupport::writeFile(source + QLatin1Char('/') + Exchange::isoDate(day) + QStringLiteral(".md"),
                               "Day **" + QByteArray::number(i) + "**\n");
    }
    // Our connection is closed so the child alone holds the diary while it imports.
    m_database.reset();

    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--import-child"), m_dir->filePath(QStringLiteral("diary.db")), source});
    QVERIFY(child.waitForStarted());
    QByteArray said;
    // Collects the child's output until it reports "halfway" or exits; each wait lasts at most a
    // second.
    while (!said.contains("halfway") && child.state() == QProcess::Running) {
        child.waitForReadyRead(1000);
        said += child.readAllStandardOutput();
    }
    // If the child never reached halfway, its error output is shown.
    QVERIFY2(said.contains("halfway"), child.readAllStandardError().constData());
    child.kill();
    QVERIFY(child.waitForFinished());

    m_database = DiaryDatabase::open(m_dir->filePath(QStringLiteral("diary.db")));
    // The days are as before and the integrity check passes, so the import's open transaction was
    // rolled back when the file was reopened.
    QCOMPARE(seenDays(*m_database, Me), before);
    QCOMPARE(m_database->fetchRows(Statements::integrityCheck()).textOf(QStringLiteral("integrity_check")),
             QStringLiteral("ok"));
}

// The child of killedImportLeavesDiaryUnchanged: imports the folder and stops half-way,
// inside the transaction, until it is killed.
static int importChild(const QString& database, const QString& source)
{
    std::unique_ptr<DiaryDatabase> diary = DiaryDatabase::open(database);
    const DayFileReader::Reading reading = DayFileReader::readDayFolder(source, {});
    DiaryImport::apply(*diary, Me, reading.days, DiaryImport::Conflict::TakeTheirs,
                       [](qsizetype done, qsizetype total) {
                           // With 200 days this fires when done reaches 100. The child then
                           // announces it and sleeps forever inside the import, waiting to be
                           // killed.
                           if (done == total / 2) {
                               std::fputs("halfway\n", stdout);
                               std::fflush(stdout);
                               for (;;)
                                   QThread::sleep(1);
                           }
                           return true;
                       });
    return 1; // never reached while the parent waits
}

int main(int argc, char** argv)
{
    // The binary builds its own application object so it can branch to the child import before any
    // test runs.
    QGuiApplication app(argc, argv);
    // Only exactly three arguments after the program name, with --import-child first, start the
    // child; any other command line runs the tests.
    if (argc == 4 && qstrcmp(argv[1], "--import-child") == 0)
        return importChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    TestExchange test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_exchange.moc"
