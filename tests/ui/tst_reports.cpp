/*
 * Exercises the diary's search tab, period list page, reports, printing and day opening end to end
 * through the real main window, using mouse and key events from Qt Test. Each test gets a fresh
 * MainWindowFixture and a fixed today from init, logs in through loginShown, writes rows straight
 * into the database with store or storeDamaged, and then drives the interface through
 * showListPage, generate or search. Message boxes are answered ahead of time with
 * Seam::answerNext, and cleanup checks VERIFY_ALL_ANSWERS_USED before dropping the fixture and the
 * fixed date. Written files are read back as RTF plain text, and also as converted by abiword or
 * pdftotext where those programs are installed.
 */
#include "support/MainWindowFixture.h"

#include "calendar/CalendarBar.h"
#include "calendar/TNewCal.h"
#include "common/Clock.h"
#include "common/DaySerial.h"
#include "common/LocaleDates.h"
#include "common/MessageText.h"
#include "common/PrivateFiles.h"
#include "diary/DayEditor.h"
#include "diary/DiaryPage.h"
#include "ratings/IconSets.h"
#include "reports/ListGrid.h"
#include "reports/ListPage.h"
#include "rtf/Rtf.h"
#include "search/SearchTab.h"
#include "shell/MainWindow.h"
#include "shell/SideMenu.h"
#include "storage/DiaryDatabase.h"
#include "storage/Scrambler.h"
#include "storage/Statements.h"
#include "widgets/Seam.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>

using namespace TestSupport;

namespace {

// The today that init fixes on Clock, so each test sees the same current date whatever day it
// runs.
const QDate kToday(2024, 3, 15);
const QString kUser = QStringLiteral("Anna");
const QString kPassword = QStringLiteral("secret1");
// A user id other than the logged-in one; the tests expect rows stored under it to stay out of
// searches, lists and reports.
constexpr qint64 kOtherUser = 99;

// Wraps an RTF fragment in a minimal document with one Arial font at 10 pt (\fs20 counts
// half-points) and a closing paragraph, so test bodies can be written as bare fragments.
QByteArray body(const QByteArray& text)
{
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 " + text + "\\par }";
}

QString shortDate(const QDate& day)
{
    return ShortDate(day);
}

// Collects the item texts of a list widget in row order, so a whole result list can be checked
// with one QCOMPARE.
QStringList lines(const QListWidget* list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

// Fails unless each text occurs in `text`, one after the other.
bool inOrder(const QString& text, const QStringList& expected, QString& missing)
{
    // Each search starts just past the end of the previous match, so the pieces must appear in the
    // given order without overlapping; for example, expecting "a" then "a" in "ab" fails because
    // the second search starts at position 1.
    qsizetype from = 0;
    for (const QString& piece : expected) {
        const qsizetype at = text.indexOf(piece, from);
        if (at < 0) {
            missing = QStringLiteral("\"%1\" after position %2 in:\n%3").arg(piece).arg(from).arg(text);
            return false;
        }
        from = at + piece.size();
    }
    return true;
}

// Wraps inOrder so that a failure reports the missing piece, where the search for it began and the
// whole text; the do/while turns the macro into one statement.
#define VERIFY_IN_ORDER(text, expected)                                                                      \
    do {                                                                                                     \
        QString missing;                                                                                     \
        QVERIFY2(inOrder(text, expected, missing), qPrintable(missing));                                     \
    } while (false)

// The text of a file as an external program converts it; empty when the program is missing.
QString convertedText(const QString& program, const QStringList& arguments, const QString& output)
{
    // An empty path means the program is not on the search path, and the empty result lets callers
    // skip their check instead of failing.
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return QString();
    QProcess process;
    process.start(path, arguments);
    // Waits up to two minutes; if the program fails or times out without writing the output file,
    // opening fails and the result is empty, the same as a missing program.
    process.waitForFinished(120000);
    QFile file(output);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The first click of a double-click presses and releases as a single click does.
void doubleClick(QWidget* widget, const QPoint& at)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
}

} // namespace

// Qt Test runs each private slot as a test function in declaration order, with init before and
// cleanup after each one; the private helpers all work through m_window, which loginShown sets.
class TestReports : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void searchFindsOpensAndIsEmptiedAtLogin();
    void searchGoesOnPastAnUnreadableBody();
    void placeholdersInTheUsersTextStayText();
    void periodListAndReportGoOnPastAnUnreadableBody();
    void periodListShowsRowsInOrderWithPictures();
    void rowsGrowToTheirTextOnly();
    void emptySpanSaysSoAndKeepsPrintingOff();
    void doubleClickOpensTheUsersTextOfTheDay();
    void doubleClickWithoutAnEntryOpensNothing();
    void doubleClickedDayShowsItsPicturesElsewhere();
    void calendarsFollowTheirButtonsAndTheYear_data();
    void calendarsFollowTheirButtonsAndTheYear();
    void reportOfASpanReadsBackInOrder();
    void printedReportHoldsTheEntries();
    void withoutPrinterTheReportCanBecomeAPdf();
    void diaryPageReportOffersToSaveTheText();

private:
    MainWindow* loginShown();
    void storeDamaged(const QDate& day, const QString& title);
    void store(const QDate& day, const QString& title, const QByteArray& rtf, qint64 user = 0, int mood = 1,
               int weather = 2, int health = 3);
    void showListPage();
    void generate(const QDate& start, const QDate& end);
    void search(int from, int to, const QString& text);

    // Owns the window and its files for one test only; init replaces it and cleanup resets it, so
    // nothing carries over between tests.
    std::unique_ptr<MainWindowFixture> m_fixture;
    // Set by loginShown; the other helpers dereference it, so each test calls loginShown first.
    MainWindow* m_window = nullptr;
};

namespace {

// Walks every block and every fragment in document order and returns the image resource named by
// the first image format, or a null QImage when the document has none.
QImage firstImageOf(const QTextDocument& document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            if (format.isImageFormat())
                return document.resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name()))
                    .value<QImage>();
        }
    }
    return {};
}

} // namespace

void TestReports::init()
{
    m_fixture = std::make_unique<MainWindowFixture>();
    // Shown and reported dates depend on today, so it is fixed for each test and cleared in
    // cleanup with an invalid date.
    Clock::setFixedToday(kToday);
}

void TestReports::cleanup()
{
    // Fails the test if an answer queued with Seam::answerNext was never used, and does so before
    // the fixture is destroyed.
    VERIFY_ALL_ANSWERS_USED();
    m_fixture.reset();
    Clock::setFixedToday(QDate());
}

MainWindow* TestReports::loginShown()
{
    // Resources are copied before the window starts; the account is then created and logged in,
    // giving the session whose user id store falls back on.
    m_fixture->copyShippedResources();
    m_window = m_fixture->startShown();
    m_fixture->createAccountAndLogin(kUser, kPassword);
    return m_window;
}

void TestReports::store(const QDate& day, const QString& title, const QByteArray& rtf, qint64 user, int mood,
                        int weather, int health)
{
    // Inserts a row directly, bypassing the editor: the day as its serial number, the body
    // scrambled, and the session's user when user is 0. Mood, weather and health are the three
    // rating values that the list and the report show as pictures.
    m_window->database().runWithValues(
        Statements::insertDiaryEntry(),
        {BoundValue::integer(DaySerial::fromDate(day)), BoundValue::text(title),
         BoundValue::storedText(Scrambler::scramble(rtf)),
         BoundValue::integer(user ? user : m_window->session().userId()), BoundValue::integer(mood),
         BoundValue::integer(weather), BoundValue::integer(health), BoundValue::integer(-16777211)});
}

void TestReports::showListPage()
{
    // Clicks the List entry near its top-left corner and fails at once if the list page did not
    // appear, since later steps read its widgets.
    QTest::mouseClick(m_window->sideMenu()->entry(SideMenu::List), Qt::LeftButton, {}, QPoint(2, 2));
    QVERIFY(m_window->listPage()->isVisible());
}

void TestReports::generate(const QDate& start, const QDate& end)
{
    ListPage* page = m_window->listPage();
    // Both calendars are set before the click; the tests expect the list to cover start to end
    // inclusive, and a start after the end to yield no entries.
    page->calStart()->SetDate(start);
    page->calEnd()->SetDate(end);
    QTest::mouseClick(page->generateButton(), Qt::LeftButton);
}

void TestReports::search(int from, int to, const QString& text)
{
    SearchTab* tab = m_window->diaryPage()->searchTab();
    m_window->diaryPage()->listTabs()->setCurrentWidget(tab);
    // Sets the from-year field and then the to-year field the same way, checking that each value
    // took before moving on.
    for (auto [field, year] : {std::pair{tab->yearFrom(), from}, std::pair{tab->yearTo(), to}}) {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier); // selects the year, as in every field
        QTest::keyClicks(field, QString::number(year));
        QCOMPARE(field->value(), year);
    }
    // The old text is cleared so the typed text replaces it, and the start click runs the search
    // over the chosen years.
    tab->searchText()->clear();
    QTest::keyClicks(tab->searchText(), text);
    QTest::mouseClick(tab->startButton(), Qt::LeftButton);
}

void TestReports::searchFindsOpensAndIsEmptiedAtLogin()
{
    loginShown();
    const QDate found(2021, 7, 4);
    // Only the first of these three rows is expected in the results: the second belongs to another
    // user and the third lies in 2024, outside the searched years.
    store(found, QStringLiteral("my diary"), body("a day"));
    store(QDate(2021, 7, 5), QStringLiteral("theirs: diary"), body("diary"), kOtherUser);
    store(QDate(2024, 1, 1), QStringLiteral("outside the years"), body("diary"));
    SearchTab* tab = m_window->diaryPage()->searchTab();
    // The start button stays disabled while the search text is empty.
    QVERIFY(!tab->startButton()->isEnabled());

    // Searching "DIARY" finds the title "my diary", so matching ignores case and covers titles.
    search(2020, 2023, QStringLiteral("DIARY"));
    QCOMPARE(lines(tab->results()), QStringList{shortDate(found) + QStringLiteral(" | my diary")});
    // The years 2020 to 2023 hold 1461 days, 2020 being a leap year; the expected value is 1460 *
    // 100 / 1461, which integer division makes 99.
    QCOMPARE(tab->progressBar()->value(), 1460 * 100 / 1461);

    QListWidget* results = tab->results();
    // A single click on the first result moves the diary page's calendar to that day and loads its
    // title.
    QTest::mouseClick(results->viewport(), Qt::LeftButton, {},
                      results->visualItemRect(results->item(0)).center());
    QCOMPARE(m_window->diaryPage()->calendarBar()->calendar()->Date(), found);
    QCOMPARE(m_window->diaryPage()->dayTitle()->toPlainText(), QStringLiteral("my diary"));

    // Deleting all the text disables start again, and typing one character enables it.
    tab->searchText()->setFocus();
    tab->searchText()->selectAll();
    QTest::keyClick(tab->searchText(), Qt::Key_Delete);
    QVERIFY(!tab->startButton()->isEnabled());
    QTest::keyClicks(tab->searchText(), QStringLiteral("x"));
    QVERIFY(tab->startButton()->isEnabled());
    tab->searchText()->clear();
    QTest::keyClicks(tab->searchText(), QStringLiteral("my diary"));
    QTest::keyClick(tab->searchText(), Qt::Key_Return); // searches as the button does
    QCOMPARE(lines(tab->results()), QStringList{shortDate(found) + QStringLiteral(" | my diary")});

    // After logging out and back in, the result list is empty.
    m_window->logout(true);
    m_fixture->login(kUser, kPassword);
    QCOMPARE(tab->results()->count(), 0);
}

void TestReports::storeDamaged(const QDate& day, const QString& title)
{
    // Stores the three bytes "abc" unscrambled as the body, with the ratings and the last column
    // zero, giving a row whose body the tests treat as unreadable.
    m_window->database().runWithValues(
        Statements::insertDiaryEntry(),
        {BoundValue::integer(DaySerial::fromDate(day)), BoundValue::text(title),
         BoundValue::storedText("abc"), BoundValue::integer(m_window->session().userId()),
         BoundValue::integer(0), BoundValue::integer(0), BoundValue::integer(0), BoundValue::integer(0)});
}

// A title made of the report's placeholders prints as the text it is: no pictures, no dates.
void TestReports::placeholdersInTheUsersTextStayText()
{
    loginShown();
    // Holds 300 copies of "<ICO1>" and one each of "<TOPIC2>", "<DATE>" and "<TITLE>"; if any were
    // replaced, the report would hold more than three pictures or lose the title text.
    const QString title = QStringLiteral("<ICO1>").repeated(300) + QStringLiteral("<TOPIC2><DATE><TITLE>");
    store(QDate(2024, 3, 1), title, body("text"));
    showListPage();
    generate(QDate(2024, 3, 1), QDate(2024, 3, 1));
    QTest::mouseClick(m_window->listPage()->previewButton(), Qt::LeftButton);

    const QByteArray rtf = readFile(PrivateFiles::workFolder() + QStringLiteral("DiaryReport.rtf"));
    // The three \pict groups come from the day's mood, weather and health ratings, none from the
    // title.
    QCOMPARE(rtf.count("\\pict"), 3); // the day's three ratings
    QVERIFY(Rtf::plainText(rtf).contains(title));
}

// A damaged body costs its own day only: the search lists it marked, goes on, and names the days
// it could not read once at the end.
void TestReports::searchGoesOnPastAnUnreadableBody()
{
    loginShown();
    store(QDate(2022, 2, 1), QStringLiteral("before"), body("word"));
    storeDamaged(QDate(2022, 3, 1), QStringLiteral("damaged"));
    store(QDate(2022, 4, 1), QStringLiteral("after"), body("word"));
    // Answers the one message box the search shows about the day it could not read.
    Seam::answerNext(clickButton(QStringLiteral("btnOK")));

    search(2022, 2022, QStringLiteral("word"));
    // The DaysNotRead message names the damaged day and is seen exactly once.
    QCOMPARE(seenCount(FillPlaceholder(BuiltInMessage(QStringLiteral("DaysNotRead")),
                                       shortDate(QDate(2022, 3, 1)))),
             1);
    // The damaged row is listed between the two readable ones, with the unreadable marker after
    // its title, so the search kept going past it.
    QCOMPARE(lines(m_window->diaryPage()->searchTab()->results()),
             (QStringList{shortDate(QDate(2022, 2, 1)) + QStringLiteral(" | before"),
                          shortDate(QDate(2022, 3, 1)) + QStringLiteral(" | damaged ") +
                              BuiltInMessage(QStringLiteral("UnreadableDayMarker")),
                          shortDate(QDate(2022, 4, 1)) + QStringLiteral(" | after")}));
}

// The period list and the report go on past a damaged body, the list marks its day and says so
// once, and the report stays available.
void TestReports::periodListAndReportGoOnPastAnUnreadableBody()
{
    loginShown();
    store(QDate(2022, 2, 1), QStringLiteral("before"), body("first text"));
    storeDamaged(QDate(2022, 3, 1), QStringLiteral("damaged"));
    storeDamaged(QDate(2022, 3, 2), QStringLiteral("damaged too"));
    store(QDate(2022, 4, 1), QStringLiteral("after"), body("last text"));
    showListPage();
    // Queues the OK answer for the single message that generate raises about both damaged days.
    Seam::answerNext(clickButton(QStringLiteral("btnOK")));
    generate(QDate(2022, 1, 1), QDate(2022, 12, 31));

    // The two damaged dates appear together in one message, joined by ", ".
    QCOMPARE(seenCount(FillPlaceholder(BuiltInMessage(QStringLiteral("DaysNotRead")),
                                       shortDate(QDate(2022, 3, 1)) + QStringLiteral(", ") +
                                           shortDate(QDate(2022, 3, 2)))),
             1);
    ListGrid* grid = m_window->listPage()->grid();
    // All four rows are listed, and a damaged row shows its title, " || " and the marker in place
    // of the body.
    QCOMPARE(grid->rowCount(), 4);
    QCOMPARE(grid->item(1, ListGrid::ContentColumn)->text(),
             QStringLiteral("damaged || ") + BuiltInMessage(QStringLiteral("UnreadableDayMarker")));
    QCOMPARE(grid->item(3, ListGrid::ContentColumn)->text(), QStringLiteral("after || last text"));
    // Preview stays enabled, and the report it writes still holds the last day's text and the
    // marker.
    QVERIFY(m_window->listPage()->previewButton()->isEnabled());

    QTest::mouseClick(m_window->listPage()->previewButton(), Qt::LeftButton);
    const QString report =
        Rtf::plainText(readFile(PrivateFiles::workFolder() + QStringLiteral("DiaryReport.rtf")));
    QVERIFY2(report.contains(QStringLiteral("last text")), qPrintable(report));
    QVERIFY2(report.contains(BuiltInMessage(QStringLiteral("UnreadableDayMarker"))), qPrintable(report));
}

void TestReports::periodListShowsRowsInOrderWithPictures()
{
    loginShown();
    // Stored out of date order with ratings (3,1,2) and (1,2,3); the other user's row and the row
    // on 3 January are expected to be left out.
    store(QDate(2024, 1, 2), QStringLiteral("new year"), body("second{\\b  day}\\par of it"), 0, 3, 1, 2);
    store(QDate(2023, 12, 30), QStringLiteral("old year"), body("first"), 0, 1, 2, 3);
    store(QDate(2023, 12, 31), QStringLiteral("not mine"), body("x"), kOtherUser);
    store(QDate(2024, 1, 3), QStringLiteral("after the span"), body("x"));
    showListPage();
    generate(QDate(2023, 12, 30), QDate(2024, 1, 2));

    ListPage* page = m_window->listPage();
    ListGrid* grid = page->grid();
    // Two rows ordered by date: 30 December 2023, a Saturday, before 2 January 2024, a Tuesday.
    QCOMPARE(grid->rowCount(), 2);
    // The content column joins title and plain body with " || ". In "second{\b  day}\par of it"
    // one space ends \b and the other is kept, bold is dropped and \par becomes a newline, giving
    // "second day\nof it".
    const QStringList expected[] = {
        {QStringLiteral("Sat"), shortDate(QDate(2023, 12, 30)), QStringLiteral("old year || first")},
        {QStringLiteral("Tue"), shortDate(QDate(2024, 1, 2)),
         QStringLiteral("new year || second day\nof it")}};
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 3; ++column)
            QCOMPARE(grid->item(row, column)->text(), expected[row][column]);
    }
    QVERIFY(page->previewButton()->isEnabled());
    QVERIFY(page->printButton()->isEnabled());
    // Column 3 is headed with the mood icon set's title.
    QCOMPARE(grid->horizontalHeaderItem(3)->text(), m_window->iconSets().title(IconSets::Mood));

    // The rating pictures of each row, centred in their cells.
    const QImage shown = grid->viewport()->grab().toImage();
    // Each row's ratings in the order mood, weather, health, as stored for its date.
    const int ratings[2][3] = {{1, 2, 3}, {3, 1, 2}};
    for (int row = 0; row < 2; ++row) {
        for (int set = 0; set < 3; ++set) {
            const QRect cell = grid->visualItemRect(grid->item(row, ListGrid::MoodColumn + set));
            const QImage picture = AttributeImage(m_window->iconSets().list(set), ratings[row][set]);
            const QPoint inPicture(picture.width() / 2, picture.height() / 2 + 4);
            // The picture is expected centred in its cell, so its top-left is the cell centre
            // minus half the picture size; the pixel compared lies 4 pixels below the picture's
            // centre.
            const QPoint topLeft(cell.left() + cell.width() / 2 - picture.width() / 2,
                                 cell.top() + cell.height() / 2 - picture.height() / 2);
            QCOMPARE(QColor(shown.pixel((topLeft + inPicture) * shown.devicePixelRatio())),
                     QColor(picture.pixel(inPicture)));
        }
    }
}

void TestReports::rowsGrowToTheirTextOnly()
{
    loginShown();
    QByteArray longText;
    // Forty "line N" paragraphs, so the second row's body spans forty lines.
    for (int line = 0; line < 40; ++line)
        longText += "line " + QByteArray::number(line) + "\\par ";
    store(QDate(2024, 3, 1), QStringLiteral("short"), body("x"));
    store(QDate(2024, 3, 2), QStringLiteral("long"), body(longText));
    showListPage();
    generate(QDate(2024, 3, 1), QDate(2024, 3, 2));

    ListGrid* grid = m_window->listPage()->grid();
    const QString text = grid->item(1, ListGrid::ContentColumn)->text();
    // The height the grid's delegate computes for this text at the content column's width; forty
    // lines must need more than forty font heights.
    const int needed =
        ListGridDelegate::wrappedHeight(grid->font(), grid->columnWidth(ListGrid::ContentColumn), text);
    QVERIFY(needed > 40 * QFontMetrics(grid->font()).height());
    // QTRY_COMPARE polls until the row height settles; only the long row grows, and the short one
    // keeps ListGrid::DefaultRowHeight.
    QTRY_COMPARE(grid->rowHeight(1), needed);
    QCOMPARE(grid->rowHeight(0), ListGrid::DefaultRowHeight);
}

void TestReports::emptySpanSaysSoAndKeepsPrintingOff()
{
    loginShown();
    store(QDate(2024, 3, 1), QStringLiteral("there"), body("x"));
    showListPage();
    generate(QDate(2024, 3, 1), QDate(2024, 3, 1));
    // One readable row enables printing before the empty span is tried.
    QCOMPARE(m_window->listPage()->grid()->rowCount(), 1);
    QVERIFY(m_window->listPage()->printButton()->isEnabled());

    Seam::answerNext(clickButton(QStringLiteral("btnOK")));
    // Nothing is found, so the OK answer goes to the "No entries found." message, a single empty
    // row remains, and preview and print are disabled.
    generate(QDate(2024, 3, 2), QDate(2024, 3, 1)); // start after end
    QVERIFY(seen(QStringLiteral("No entries found.")));
    ListPage* page = m_window->listPage();
    QCOMPARE(page->grid()->rowCount(), 1);
    QVERIFY(page->grid()->item(0, ListGrid::ContentColumn) == nullptr);
    QVERIFY(!page->previewButton()->isEnabled());
    QVERIFY(!page->printButton()->isEnabled());

    // Filling the list again and then logging out and in leaves the same empty state, so a new
    // login neither shows nor prints the previous list.
    generate(QDate(2024, 3, 1), QDate(2024, 3, 1));
    m_window->logout(true);
    m_fixture->login(kUser, kPassword);
    QCOMPARE(page->grid()->rowCount(), 1);
    QVERIFY(page->grid()->item(0, ListGrid::ContentColumn) == nullptr);
    QVERIFY(!page->printButton()->isEnabled());
}

void TestReports::doubleClickOpensTheUsersTextOfTheDay()
{
    loginShown();
    // A link planted where older versions wrote the work file is never written through.
    QTemporaryDir elsewhere;
    const QString precious = elsewhere.filePath(QStringLiteral("precious.txt"));
    writeFile(precious, "precious");
    // A symbolic link in the data folder points to a file outside it; opening the day must not
    // write through it, so "precious" stays unchanged.
    QVERIFY(QFile::link(precious, m_fixture->dataFolder() + QStringLiteral("DiaryDay.rtf")));
    const QDate day(2024, 3, 5);
    // Two entries on the same day: the other user's, and the logged-in user's with mixed line
    // endings.
    store(day, QStringLiteral("theirs"), "{\\rtf1 their text}", kOtherUser);
    store(day, QStringLiteral("mine"), "{\\rtf1 one\nline\r\ntwo\rthree}\n");
    showListPage();
    generate(day, day);

    ListGrid* grid = m_window->listPage()->grid();
    const QRect cell = grid->visualItemRect(grid->item(0, ListGrid::ContentColumn));
    // Double-clicking the content cell writes the day's text to the work folder and asks the
    // desktop to open that one file.
    doubleClick(grid->viewport(), cell.topLeft() + QPoint(4, 4));
    const QString file = PrivateFiles::workFolder() + QStringLiteral("DiaryDay.rtf");
    QCOMPARE(Seam::openedUrls(), QList<QUrl>{QUrl::fromLocalFile(file)});
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // Each line ending, whether \n, \r\n or \r, is written as \r\n, including the one after the
    // closing brace, and the other user's text is not written.
    QCOMPARE(written.readAll(), QByteArray("{\\rtf1 one\r\nline\r\ntwo\r\nthree}\r\n"));
    QCOMPARE(readFile(precious), QByteArray("precious"));
    // The work file lies in a folder of its owner alone, outside the data folder.
    QCOMPARE(QFileInfo(QFileInfo(file).path()).permissions() & 0x0777, QFileDevice::Permissions(0x0700));
    QVERIFY(!file.startsWith(m_fixture->dataFolder()));
}

// The stored metafile of a picture becomes PNG in the file for the desktop's word processors;
// the text around it and the stored body stay as they are.
void TestReports::doubleClickedDayShowsItsPicturesElsewhere()
{
    loginShown();
    const QDate day(2024, 3, 5);
    // Builds a document of text, a 20 × 10 gradient shown at 40 × 20, and more text; the check
    // below shows that Rtf::write stores the picture as \wmetafile8.
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("before "));
    document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("test:picture")),
                         gradient(20, 10));
    QTextImageFormat picture;
    picture.setName(QStringLiteral("test:picture"));
    picture.setWidth(40);
    picture.setHeight(20);
    cursor.insertImage(picture);
    cursor.insertText(QStringLiteral(" after"));
    const QByteArray stored = Rtf::write(document);
    QVERIFY(stored.contains("\\wmetafile8"));
    store(day, QStringLiteral("with a picture"), stored);
    showListPage();
    generate(day, day);

    ListGrid* grid = m_window->listPage()->grid();
    doubleClick(grid->viewport(), grid->visualItemRect(grid->item(0, ListGrid::ContentColumn)).center());
    const QByteArray written = readFile(PrivateFiles::workFolder() + QStringLiteral("DiaryDay.rtf"));
    QVERIFY(!written.contains("\\wmetafile8"));
    // The picture becomes a PNG group: picw and pich are its 20 × 10 pixels, and picwgoal and
    // pichgoal are 600 and 300 twips, the 40 × 20 display size at 15 twips a pixel.
    QVERIFY(written.contains("{\\pict\\pngblip\\picw20\\pich10\\picwgoal600\\pichgoal300\r\n"));
    QTextDocument shown;
    Rtf::read(written, shown);
    // U+FFFC is the object replacement character standing for the image between the two texts.
    QCOMPARE(shown.toPlainText(), QStringLiteral("before \uFFFC after"));
    // The image read back equals the gradient pixel for pixel once both are in RGB32.
    QCOMPARE(firstImageOf(shown).convertToFormat(QImage::Format_RGB32), gradient(20, 10));
    const RowSet row = m_window->database().fetchRows(
        Statements::dayContent(DaySerial::fromDate(day), m_window->session().userId()));
    // The stored body still holds the metafile, so the conversion affects only the written file.
    QCOMPARE(Scrambler::unscramble(row.bytesOf(QStringLiteral("content"))), stored);
}

void TestReports::doubleClickWithoutAnEntryOpensNothing()
{
    loginShown();
    QFile::remove(PrivateFiles::workFolder() + QStringLiteral("DiaryDay.rtf")); // an earlier test's
    const QDate day(2024, 3, 5);
    store(day, QStringLiteral("soon gone"), body("x"));
    showListPage();
    ListGrid* grid = m_window->listPage()->grid();
    // Double-clicks on the empty grid and on its header are expected to open nothing.
    doubleClick(grid->viewport(), QPoint(10, 10)); // no list yet
    doubleClick(grid->horizontalHeader()->viewport(), QPoint(10, 5));

    generate(day, day);
    // Deleting every diary row after the list is built leaves a listed date with no entry behind
    // it, so the double-click must neither open a URL nor write the work file.
    m_window->database().runStatement(QStringLiteral("DELETE FROM t_diary"));
    doubleClick(grid->viewport(), grid->visualItemRect(grid->item(0, ListGrid::DateColumn)).center());
    QVERIFY(Seam::openedUrls().isEmpty());
    QVERIFY(!QFile::exists(PrivateFiles::workFolder() + QStringLiteral("DiaryDay.rtf")));
}

void TestReports::calendarsFollowTheirButtonsAndTheYear_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QString>("button"); // or empty for the year field
    QTest::addColumn<int>("year");
    QTest::addColumn<QDate>("expected");
    QTest::addColumn<QString>("caption");

    // 31 January plus one month clamps to 28 February, since 2023 is not a leap year.
    QTest::newRow("next month clamps the day") << QDate(2023, 1, 31) << QStringLiteral("btnStartNext") << 0
                                               << QDate(2023, 2, 28) << QStringLiteral("February 2023");
    QTest::newRow("previous month") << QDate(2023, 1, 31) << QStringLiteral("btnStartPrev") << 0
                                    << QDate(2022, 12, 31) << QStringLiteral("December 2022");
    // Typing 2020 into the year field moves both calendars to 15 March 2020 and recaptions both.
    QTest::newRow("year keeps month and day")
        << QDate(2024, 3, 15) << QString() << 2020 << QDate(2020, 3, 15) << QStringLiteral("March 2020");
    // 29 February 2024 moved into 2023 clamps to 28 February.
    QTest::newRow("29 February in a year without it")
        << QDate(2024, 2, 29) << QString() << 2023 << QDate(2023, 2, 28) << QStringLiteral("February 2023");
}

void TestReports::calendarsFollowTheirButtonsAndTheYear()
{
    QFETCH(QDate, start);
    QFETCH(QString, button);
    QFETCH(int, year);
    QFETCH(QDate, expected);
    QFETCH(QString, caption);
    loginShown();
    showListPage();
    ListPage* page = m_window->listPage();
    // Both calendars start on the same date, so the year field case checks both against one
    // expected date.
    page->calStart()->SetDate(start);
    page->calEnd()->SetDate(start);
    if (!button.isEmpty()) {
        // A button row clicks only the start calendar's month button, checks its date and caption,
        // and returns.
        FIND_CONTROL(QToolButton, monthButton, page, button);
        QTest::mouseClick(monthButton, Qt::LeftButton);
        QCOMPARE(page->calStart()->Date(), expected);
        FIND_CONTROL(QLabel, btnStartMonth, page, QStringLiteral("btnStartMonth"));
        QCOMPARE(btnStartMonth->text(), caption);
        return;
    }
    page->listYear()->setFocus();
    // Ctrl+A selects the current year so the typed value replaces it; both calendars and both
    // month captions must follow.
    QTest::keyClick(page->listYear(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(page->listYear(), QString::number(year));
    for (const QString& name : {QStringLiteral("Start"), QStringLiteral("End")}) {
        FIND_CONTROL(TNewCal, calendar, page, QStringLiteral("cal") + name);
        FIND_CONTROL(QLabel, monthCaption, page, QStringLiteral("btn%1Month").arg(name));
        QCOMPARE(calendar->Date(), expected);
        QCOMPARE(monthCaption->text(), caption);
    }
}

void TestReports::reportOfASpanReadsBackInOrder()
{
    loginShown();
    const QDate first(2024, 3, 1), third(2024, 3, 3);
    // The title holds braces and a backslash, which RTF treats as syntax, and must read back
    // literally; the mood of 0 gives the see-through picture checked below.
    store(first, QStringLiteral("braces {x} and \\ back"), body("first {\\b bold} text"), 0, 0, 2, 3);
    store(third, QStringLiteral("third day"), body("third text"));
    store(QDate(2024, 3, 4), QStringLiteral("outside"), body("outside text"));
    store(QDate(2024, 3, 2), QStringLiteral("theirs"), body("their text"), kOtherUser);
    showListPage();
    generate(first, third);
    QTemporaryDir elsewhere;
    const QString precious = elsewhere.filePath(QStringLiteral("precious.txt"));
    writeFile(precious, "precious");
    // A link at the report's name in the data folder; the report goes to the work folder, and the
    // linked file must not change.
    QVERIFY(QFile::link(precious, m_fixture->dataFolder() + QStringLiteral("DiaryReport.rtf")));
    QTest::mouseClick(m_window->listPage()->previewButton(), Qt::LeftButton);

    const QString file = PrivateFiles::workFolder() + QStringLiteral("DiaryReport.rtf");
    QCOMPARE(readFile(precious), QByteArray("precious"));
    QCOMPARE(Seam::openedUrls(), QList<QUrl>{QUrl::fromLocalFile(file)});
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray rtf = written.readAll();
    const IconSets& sets = m_window->iconSets();
    // Date, title, the three rating titles and body of the first day, then the third day's date,
    // title and body; inOrder allows text between pieces, so the third day's rating titles need
    // not be listed.
    const QStringList expected{shortDate(first),
                               QStringLiteral("braces {x} and \\ back"),
                               sets.title(IconSets::Mood),
                               sets.title(IconSets::Weather),
                               sets.title(IconSets::Health),
                               QStringLiteral("first bold text"),
                               shortDate(third),
                               QStringLiteral("third day"),
                               QStringLiteral("third text")};
    const QString readBack = Rtf::plainText(rtf);
    VERIFY_IN_ORDER(readBack, expected);
    // Neither the row after the span nor the other user's row appears in the report.
    QVERIFY(!readBack.contains(QStringLiteral("outside")));
    QVERIFY(!readBack.contains(QStringLiteral("their")));
    // The rating pictures are PNG, which the desktop's word processors show at their size.
    QCOMPARE(rtf.count("{\\pict\\pngblip\\picw"), 6);
    QVERIFY(!rtf.contains("\\dibitmap"));
    // The see-through "Nothing" picture of the first day's mood is white on paper, not black.
    QTextDocument shown;
    Rtf::read(rtf, shown);
    const QImage mood = firstImageOf(shown);
    QVERIFY(!mood.isNull());
    // The first picture read back is the first day's mood, and its centre must be white.
    QCOMPARE(mood.pixelColor(mood.width() / 2, mood.height() / 2), QColor(Qt::white));

    const QString text = m_fixture->dataFolder() + QStringLiteral("report.txt");
    const QString byAbiWord = convertedText(
        QStringLiteral("abiword"), {QStringLiteral("--to=txt"), QStringLiteral("-o"), text, file}, text);
    // Without abiword the rest is skipped, after all the RTF checks above have passed.
    if (byAbiWord.isEmpty())
        QSKIP("abiword is not installed");
    VERIFY_IN_ORDER(byAbiWord, expected);
}

void TestReports::printedReportHoldsTheEntries()
{
    loginShown();
    store(QDate(2024, 3, 1), QStringLiteral("March first"), body("printed body one"));
    store(QDate(2024, 3, 2), QStringLiteral("March second"), body("printed body two"));
    const QString pdf = m_fixture->dataFolder() + QStringLiteral("printed.pdf");
    // Sets up an available test printer whose output goes to pdf, which pdftotext reads below.
    Seam::setTestPrinter(true, pdf);
    showListPage();
    generate(QDate(2024, 3, 1), QDate(2024, 3, 2));
    QTest::mouseClick(m_window->listPage()->printButton(), Qt::LeftButton);

    // Printing makes one job, named with the window title.
    QCOMPARE(Seam::printJobs().size(), 1);
    QCOMPARE(Seam::printJobs().constFirst().name, m_window->windowTitle());
    const QString text = m_fixture->dataFolder() + QStringLiteral("printed.txt");
    const QString byPoppler =
        convertedText(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, text}, text);
    if (byPoppler.isEmpty())
        QSKIP("pdftotext is not installed");
    VERIFY_IN_ORDER(byPoppler,
                    (QStringList{shortDate(QDate(2024, 3, 1)), QStringLiteral("March first"),
                                 QStringLiteral("printed body one"), shortDate(QDate(2024, 3, 2)),
                                 QStringLiteral("March second"), QStringLiteral("printed body two")}));
}

void TestReports::withoutPrinterTheReportCanBecomeAPdf()
{
    loginShown();
    store(QDate(2024, 3, 1), QStringLiteral("saved instead"), body("kept as PDF"));
    // With no printer, the print button shows the NoPrinter message; the first click is answered
    // No, and the second Yes and then the file chooser with pdf as the path.
    Seam::setTestPrinter(false);
    showListPage();
    generate(QDate(2024, 3, 1), QDate(2024, 3, 1));

    Seam::answerNext(clickButton(QStringLiteral("btnNo")));
    QTest::mouseClick(m_window->listPage()->printButton(), Qt::LeftButton);
    QVERIFY(seen(Message(QStringLiteral("NoPrinter"))));

    const QString pdf = m_fixture->dataFolder() + QStringLiteral("report.pdf");
    Seam::answerNext(clickButton(QStringLiteral("btnYes")));
    Seam::answerNext(chooseFile(pdf));
    QTest::mouseClick(m_window->listPage()->printButton(), Qt::LeftButton);
    QVERIFY(QFileInfo(pdf).size() > 0);
    const QString text = m_fixture->dataFolder() + QStringLiteral("report.txt");
    // The PDF text is checked only where pdftotext exists; otherwise a non-empty file is all that
    // is required.
    const QString byPoppler = convertedText(QStringLiteral("pdftotext"), {pdf, text}, text);
    if (!byPoppler.isEmpty())
        QVERIFY(byPoppler.contains(QStringLiteral("kept as PDF")));
}

void TestReports::diaryPageReportOffersToSaveTheText()
{
    loginShown();
    DiaryPage* page = m_window->diaryPage();
    QTextEdit* text = page->dayText();
    text->setFocus();
    // The typed text leaves the day unsaved.
    QTest::keyClicks(text, QStringLiteral("typed today"));

    // F8 asks about the unsaved text; answering Yes saves it first, so the report holds the typed
    // text and the page is no longer unsaved.
    Seam::answerNext(clickButton(QStringLiteral("btnYes")));
    QTest::keyClick(text, Qt::Key_F8);
    QVERIFY(seen(Message(QStringLiteral("TextNotSaved"))));
    QFile report(PrivateFiles::workFolder() + QStringLiteral("DiaryReport.rtf"));
    QVERIFY(report.open(QIODevice::ReadOnly));
    QVERIFY(Rtf::plainText(report.readAll()).contains(QStringLiteral("typed today")));
    QVERIFY(!page->unsaved());

    QTest::keyClick(text, Qt::Key_F7); // nothing changed: no question
    // F7 makes exactly one print job, holding the typed text and named with the window title.
    QCOMPARE(Seam::printJobs().size(), 1);
    QVERIFY(Seam::printJobs().constFirst().text.contains(QStringLiteral("typed today")));
    QCOMPARE(Seam::printJobs().constFirst().name, m_window->windowTitle());
}

QTEST_MAIN(TestReports)
#include "tst_reports.moc"
