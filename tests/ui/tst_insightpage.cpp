/*
 * Drives the main window's Insight page end to end: each test builds a fresh fixture, logs in,
 * writes diary rows straight into the database, opens the page from the side menu and checks what
 * the year grid draws. `store` and `storeYear` need `loginShown` first, because a row carries the
 * session's user id. Colours are read back by grabbing the view and sampling the centre of the
 * cell that the chart's `cellOf` gives for a day. The export and print tests queue dialog answers
 * through `Seam` before clicking, and then inspect the files written.
 */
#include "support/MainWindowFixture.h"

#include "calendar/CalendarBar.h"
#include "calendar/TNewCal.h"
#include "common/Clock.h"
#include "common/DaySerial.h"
#include "common/LocaleDates.h"
#include "common/MessageText.h"
#include "diary/DiaryPage.h"
#include "insight/InsightPage.h"
#include "shell/MainWindow.h"
#include "shell/SideMenu.h"
#include "storage/DiaryDatabase.h"
#include "storage/Scrambler.h"
#include "storage/Statements.h"
#include "widgets/Seam.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHelpEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QToolTip>
#include <QtTest>

using namespace TestSupport;

namespace {

// The date `init` pins as today for every test; `storeYear` stores no entry on it, so its cell
// stays white and only the frame marks it.
const QDate kToday(2024, 3, 15);
// Credentials for the account that `loginShown` creates; each test starts from a new fixture, so
// the account is new each time.
const QString kUser = QStringLiteral("Anna");
const QString kPassword = QStringLiteral("secret1");

// Expected fill colours, as the data rows use them: a rating of 1 draws blue, 2 yellow, 3
// vermilion, 0 grey, and a day without an entry white.
const QColor kBlue(0x00, 0x72, 0xB2);
const QColor kYellow(0xF0, 0xE4, 0x42);
const QColor kVermilion(0xD5, 0x5E, 0x00);
const QColor kGrey(170, 170, 170);
const QColor kWhite(255, 255, 255);

// Wraps plain text in a minimal RTF document so that a stored body has the form the diary keeps;
// `store` scrambles the result before binding it.
QByteArray body(const QByteArray& text)
{
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 " + text + "\\par }";
}

// Colours as the screen and the files keep them: a channel may differ by a step.
bool near(const QColor& a, const QColor& b, int tolerance = 6)
{
    // Passes only when every channel is within the tolerance; for example (0,114,178) against
    // (4,110,178) passes at 6, but a channel off by 7 fails.
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Scans every pixel of the image, so the cost grows with its area; it uses a looser tolerance of
// 12 than `near`'s default.
int pixelsNear(const QImage& image, const QColor& colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += near(image.pixelColor(x, y), colour, 12) ? 1 : 0;
    return count;
}

} // namespace

// Every test calls `loginShown` itself, after `init` has pinned today; `m_window` is only valid
// between that call and `cleanup`.
class TestInsightPage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void daysShowTheChosenRating_data();
    void daysShowTheChosenRating();
    void todayIsFramedAndPicturesReplaceColours();
    void clickOnADayOpensItOnTheDiaryPage();
    void keyboardReachesAndOpensADay();
    void hoverShowsDateAndTitle();
    void pngAndPdfHoldTheGrid();
    void printsOrOffersAPdfWithoutPrinter();

private:
    void loginShown();
    void store(const QDate& day, const QString& title, int mood, int weather, int health, qint32 colour = 0,
               const QByteArray& text = "a few words");
    void storeYear();
    InsightPage* showInsight();
    void chooseYear(int year);
    void chooseShown(int index);
    QColor colourOf(const QDate& day);

    // Rebuilt in each `init` and destroyed in `cleanup`, so no window, database or dialog answer
    // carries over between tests.
    std::unique_ptr<MainWindowFixture> m_fixture;
    MainWindow* m_window = nullptr;
};

void TestInsightPage::init()
{
    // The clock is pinned after the fixture exists and before any window starts, so the page lays
    // out the year with 2024-03-15 as today.
    m_fixture = std::make_unique<MainWindowFixture>();
    Clock::setFixedToday(kToday);
}

void TestInsightPage::cleanup()
{
    VERIFY_ALL_ANSWERS_USED();
    m_fixture.reset();
    // An invalid date clears the pinned today, so later code reads the real clock again.
    Clock::setFixedToday(QDate());
    // `printsOrOffersAPdfWithoutPrinter` turns the test printer off, so the printer is switched
    // back on here, whether that test passed or failed.
    Seam::setTestPrinter(true);
}

void TestInsightPage::loginShown()
{
    // Resources are copied before the window starts, so it finds the shipped scripts and pictures
    // when it loads.
    m_fixture->copyShippedResources();
    m_window = m_fixture->startShown();
    m_fixture->createAccountAndLogin(kUser, kPassword);
}

void TestInsightPage::store(const QDate& day, const QString& title, int mood, int weather, int health,
                            qint32 colour, const QByteArray& text)
{
    // Inserts the row directly rather than through the Diary page; the bound values follow the
    // statement's order: day serial, title, scrambled body, user id, mood, weather, health and
    // colour.
    m_window->database().runWithValues(
        Statements::insertDiaryEntry(),
        {BoundValue::integer(DaySerial::fromDate(day)), BoundValue::text(title),
         BoundValue::storedText(Scrambler::scramble(body(text))),
         BoundValue::integer(m_window->session().userId()), BoundValue::integer(mood),
         BoundValue::integer(weather), BoundValue::integer(health), BoundValue::integer(colour)});
}

// Known days of 2024: mood, weather, health and colour differ on each.
void TestInsightPage::storeYear()
{
    // The colour 0x0000FF is expected to show as pure red in the day-colour view, so the stored
    // value keeps red in its lowest byte.
    store(QDate(2024, 1, 5), QStringLiteral("Snow"), 1, 3, 2, 0x0000FF);
    store(QDate(2024, 2, 29), QStringLiteral("Leap day"), 3, 1, 1, 0x00FF00);
    // All ratings and the colour are 0, which the grid is expected to draw grey, as opposed to the
    // white of a day without a row.
    store(QDate(2024, 3, 1), QStringLiteral("Nothing rated"), 0, 2, 0, 0);
    // Its body has more words than the default "a few words" of the others, and the page is
    // expected to report it as the year's longest entry.
    store(QDate(2024, 3, 14), QStringLiteral("The longest"), 2, 2, 3, 0, "one two three four five six seven");
}

InsightPage* TestInsightPage::showInsight()
{
    // The click lands at (2,2), inside the menu entry's own rectangle, which is enough to trigger
    // it.
    QTest::mouseClick(m_window->sideMenu()->entry(SideMenu::Insight), Qt::LeftButton, {}, QPoint(2, 2));
    InsightPage* page = m_window->insightPage();
    // `QTRY_VERIFY` returns from its function on failure and only fits a void function, so it runs
    // inside a lambda here while this method returns the page.
    [&] { QTRY_VERIFY(page->isVisible()); }();
    return page;
}

void TestInsightPage::chooseYear(int year)
{
    // Chooses by keyboard, as a user would: Home goes to the first item, and Down steps until the
    // item's data equals the year, at most `count()` steps; the `QCOMPARE` fails if the year is
    // not offered.
    QComboBox* span = m_window->insightPage()->spanChooser();
    span->setFocus();
    QTest::keyClick(span, Qt::Key_Home);
    for (int step = 0; step < span->count() && span->currentData().toInt() != year; ++step)
        QTest::keyClick(span, Qt::Key_Down);
    QCOMPARE(span->currentData().toInt(), year);
}

void TestInsightPage::chooseShown(int index)
{
    QComboBox* shown = m_window->insightPage()->shownChooser();
    shown->setFocus();
    QTest::keyClick(shown, Qt::Key_Home);
    // Index 0 shows mood, 1 weather, 2 health and 3 the day colour, as the rows of
    // `daysShowTheChosenRating_data` use them.
    for (int step = 0; step < index; ++step)
        QTest::keyClick(shown, Qt::Key_Down);
    QCOMPARE(shown->currentIndex(), index);
}

QColor TestInsightPage::colourOf(const QDate& day)
{
    InsightView* view = m_window->insightPage()->view();
    // The cell comes in the view's own coordinates, so its centre indexes the grabbed image of the
    // view directly.
    const QRectF cell = m_window->insightPage()->chart().cellOf(day, view->rect());
    return view->grab().toImage().pixelColor(cell.center().toPoint());
}

void TestInsightPage::daysShowTheChosenRating_data()
{
    QTest::addColumn<int>("shown");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("mood good") << 0 << QDate(2024, 1, 5) << kBlue;
    QTest::newRow("mood bad on the leap day") << 0 << QDate(2024, 2, 29) << kVermilion;
    QTest::newRow("mood nothing") << 0 << QDate(2024, 3, 1) << kGrey;
    // 2024-01-06 has no row at all, so it must come out white, not grey like an entry with nothing
    // rated.
    QTest::newRow("no entry is blank") << 0 << QDate(2024, 1, 6) << kWhite;
    QTest::newRow("weather bad") << 1 << QDate(2024, 1, 5) << kVermilion;
    QTest::newRow("weather medium") << 1 << QDate(2024, 3, 1) << kYellow;
    QTest::newRow("health good") << 2 << QDate(2024, 2, 29) << kBlue;
    // The day colour replaces the rating scale: the stored 0x0000FF is expected as (255,0,0) and
    // 0x00FF00 as (0,255,0).
    QTest::newRow("day colour red") << 3 << QDate(2024, 1, 5) << QColor(255, 0, 0);
    QTest::newRow("day colour green") << 3 << QDate(2024, 2, 29) << QColor(0, 255, 0);
    QTest::newRow("day without colour") << 3 << QDate(2024, 3, 1) << kGrey;
}

void TestInsightPage::daysShowTheChosenRating()
{
    QFETCH(int, shown);
    QFETCH(QDate, day);
    QFETCH(QColor, colour);
    loginShown();
    storeYear();
    showInsight();
    // The year is chosen explicitly even though today already lies in 2024, so the result doesn't
    // rest on which span the page opens with.
    chooseYear(2024);
    chooseShown(shown);
    const QColor found = colourOf(day);
    // On failure the message gives both colour names, for example "#0072b2 instead of #d55e00".
    QVERIFY2(near(found, colour), qPrintable(found.name() + QStringLiteral(" instead of ") + colour.name()));
}

void TestInsightPage::todayIsFramedAndPicturesReplaceColours()
{
    loginShown();
    storeYear();
    InsightPage* page = showInsight();
    InsightView* view = page->view();
    const QRectF today = page->chart().cellOf(kToday, view->rect());
    const QImage grid = view->grab().toImage();
    // The frame is sampled at the middle of the cell's top edge, where a black border is expected;
    // the centre is sampled separately.
    QCOMPARE(grid.pixelColor(QPointF(today.center().x(), today.top()).toPoint()), QColor(Qt::black));
    QCOMPARE(grid.pixelColor(today.center().toPoint()), kWhite); // today has no entry yet

    // Ticking the pictures box must change a rated day's fill: no longer close to its scale
    // colour, yet not blank either.
    QTest::mouseClick(page->picturesBox(), Qt::LeftButton);
    QVERIFY(page->picturesBox()->isChecked());
    QVERIFY(!near(colourOf(QDate(2024, 1, 5)), kBlue)); // the mood's picture instead
    QVERIFY(colourOf(QDate(2024, 1, 5)) != kWhite);
}

void TestInsightPage::clickOnADayOpensItOnTheDiaryPage()
{
    loginShown();
    // A 2023 entry is stored as well, so the click test has to switch years to reach it.
    store(QDate(2023, 7, 4), QStringLiteral("Fourth of July"), 1, 1, 1);
    storeYear();
    InsightPage* page = showInsight();
    chooseYear(2023);
    InsightView* view = page->view();
    // Clicking the centre of the day's cell must switch to the Diary page, with the calendar on
    // that day and its title loaded.
    QTest::mouseClick(view, Qt::LeftButton, {},
                      page->chart().cellOf(QDate(2023, 7, 4), view->rect()).center().toPoint());
    QTRY_VERIFY(m_window->diaryPage()->isVisible());
    QVERIFY(!page->isVisible());
    QCOMPARE(m_window->diaryPage()->calendarBar()->calendar()->Date(), QDate(2023, 7, 4));
    QCOMPARE(m_window->diaryPage()->dayTitle()->toPlainText(), QStringLiteral("Fourth of July"));

    // The longest entry of the year opens from its figure.
    showInsight();
    chooseYear(2024);
    // The page's figures name the longest 2024 entry; its link rectangle, laid out in the view's
    // rect, is what the click then hits.
    QCOMPARE(page->reading().figures.longestEntryDate, QDate(2024, 3, 14));
    QTest::mouseClick(view, Qt::LeftButton, {},
                      page->chart().longestEntryLink(view->rect()).center().toPoint());
    QTRY_VERIFY(m_window->diaryPage()->isVisible());
    QCOMPARE(m_window->diaryPage()->calendarBar()->calendar()->Date(), QDate(2024, 3, 14));
    QCOMPARE(m_window->diaryPage()->dayTitle()->toPlainText(), QStringLiteral("The longest"));
}

// Tab to the grid, arrows to a day (a day sideways, a month up or down), Return opens it; the
// framed day is what a screen reader reads.
void TestInsightPage::keyboardReachesAndOpensADay()
{
    loginShown();
    store(QDate(2023, 2, 2), QStringLiteral("Groundhog"), 1, 1, 1);
    InsightPage* page = showInsight();
    chooseYear(2023);
    InsightView* view = page->view();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    // A mouse click gives the year chooser focus but opens its list; Escape closes the list and
    // leaves the focus on the chooser, so the three Tabs start from a known place.
    QTest::mouseClick(page->spanChooser(), Qt::LeftButton); // opens its list: Escape closes it
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); // year, shown rating, pictures, drawing
    QVERIFY(view->hasFocus());

    // Home goes to the first day of the span; Left from there stays put because the span has no
    // earlier day.
    QTest::keyClick(view, Qt::Key_Home);
    QCOMPARE(view->currentDay(), QDate(2023, 1, 1));
    QTest::keyClick(view, Qt::Key_Left); // the span ends here
    QCOMPARE(view->currentDay(), QDate(2023, 1, 1));
    // Right then Down goes from 1 January to 2 January and then a month down to 2 February, the
    // stored day.
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(view->currentDay(), QDate(2023, 2, 2));
    QVERIFY(view->accessibleDescription().contains(QStringLiteral("Groundhog")));
    // End goes to 31 December; Up moves a month back to November, which has no 31st, so the
    // expected day is 30 November.
    QTest::keyClick(view, Qt::Key_End);
    QCOMPARE(view->currentDay(), QDate(2023, 12, 31));
    QVERIFY(view->accessibleDescription().contains(Message(QStringLiteral("InsightNoEntry"))));
    QTest::keyClick(view, Qt::Key_Up);
    QTest::keyClick(view, Qt::Key_Return);
    QTRY_VERIFY(m_window->diaryPage()->isVisible());
    QCOMPARE(m_window->diaryPage()->calendarBar()->calendar()->Date(), QDate(2023, 11, 30));
}

void TestInsightPage::hoverShowsDateAndTitle()
{
    loginShown();
    storeYear();
    InsightPage* page = showInsight();
    InsightView* view = page->view();
    const QPoint at = page->chart().cellOf(QDate(2024, 2, 29), view->rect()).center().toPoint();
    // A tooltip event is sent straight to the view at the cell's centre, with its global position
    // from `mapToGlobal`, instead of waiting for a real hover.
    QHelpEvent help(QEvent::ToolTip, at, view->mapToGlobal(at));
    QApplication::sendEvent(view, &help);
    QTRY_VERIFY(QToolTip::isVisible());
    // The tooltip text is the short date, a line break, then the entry's title.
    QCOMPARE(QToolTip::text(), ShortDate(QDate(2024, 2, 29)) + QStringLiteral("\nLeap day"));
    // Hidden here so the tooltip doesn't stay on screen into the next test.
    QToolTip::hideText();
}

void TestInsightPage::pngAndPdfHoldTheGrid()
{
    loginShown();
    storeYear();
    InsightPage* page = showInsight();
    const QString png = m_fixture->environment().dataFolder() + QStringLiteral("insight.png");
    // The file dialog's answer must be queued before the click that opens it; the export then
    // writes to this path.
    Seam::answerNext(chooseFile(png));
    QTest::mouseClick(control<QPushButton>(m_window, QStringLiteral("btnInsightPng")), Qt::LeftButton);
    const QImage saved(png);
    QVERIFY(!saved.isNull());
    // The width is checked against a floor of 3000 pixels, which the window on screen would not
    // reach.
    QVERIFY(saved.width() >= 3000); // drawn at print resolution, not the screen's
    // The cell of a day, where the page laid out at the export size puts it, three times finer.
    const QRectF layout(0, 0, 1100, 780);
    for (const auto& [day, colour] :
         {std::pair{QDate(2024, 1, 5), kBlue}, std::pair{QDate(2024, 2, 29), kVermilion},
          std::pair{QDate(2024, 1, 6), kWhite}}) {
        const QRectF cell = page->chart().cellOf(day, layout);
        const QColor found = saved.pixelColor((cell.center() * 3).toPoint());
        QVERIFY2(near(found, colour), qPrintable(day.toString() + QStringLiteral(": ") + found.name()));
    }

    const QString pdf = m_fixture->environment().dataFolder() + QStringLiteral("insight.pdf");
    Seam::answerNext(chooseFile(pdf));
    QTest::mouseClick(control<QPushButton>(m_window, QStringLiteral("btnInsightPdf")), Qt::LeftButton);
    QVERIFY(QFileInfo(pdf).size() > 0);
    // `QSKIP` ends the test here when the tool is missing, after the PNG and the PDF's existence
    // have already been checked.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        QSKIP("pdftoppm (poppler-utils) is not installed");
    const QString pagePicture = m_fixture->environment().dataFolder() + QStringLiteral("page");
    QProcess poppler;
    // At 60 dpi, `-singlefile` writes exactly one picture, named after `pagePicture` with ".png"
    // added.
    poppler.start(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-png"),
                   QStringLiteral("-singlefile"), pdf, pagePicture});
    // The render gets up to 60 s; a tool that hangs fails the test instead of blocking it.
    QVERIFY(poppler.waitForFinished(60000));
    const QImage rendered(pagePicture + QStringLiteral(".png"));
    QVERIFY(!rendered.isNull());
    QVERIFY(rendered.width() > rendered.height()); // a landscape page
    // The grid's days and the bars in the scale's three colours.
    QVERIFY(pixelsNear(rendered, kBlue) > 0);
    QVERIFY(pixelsNear(rendered, kVermilion) > 0);
    QVERIFY(pixelsNear(rendered, kYellow) > 0);
}

void TestInsightPage::printsOrOffersAPdfWithoutPrinter()
{
    loginShown();
    storeYear();
    showInsight();
    auto* print = control<QPushButton>(m_window, QStringLiteral("btnInsightPrint"));
    const QString printed = m_fixture->environment().dataFolder() + QStringLiteral("printed.pdf");
    // The test printer writes each job to this PDF, so a print can be checked by the file's size.
    Seam::setTestPrinter(true, printed);
    QTest::mouseClick(print, Qt::LeftButton);
    QCOMPARE(Seam::printJobs().size(), 1);
    QVERIFY(QFileInfo(printed).size() > 0);

    // Without a printer the page is expected to ask a question first: Yes is queued, then the file
    // dialog's answer, in the order the dialogs appear.
    Seam::setTestPrinter(false);
    const QString pdf = m_fixture->environment().dataFolder() + QStringLiteral("instead.pdf");
    Seam::answerNext(clickButton(QStringLiteral("btnYes")));
    Seam::answerNext(chooseFile(pdf));
    QTest::mouseClick(print, Qt::LeftButton);
    // The job count stays at 1: the second click wrote the PDF and sent no print job.
    QCOMPARE(Seam::printJobs().size(), 1);
    QVERIFY(QFileInfo(pdf).size() > 0);
}

// `QTEST_MAIN` provides the `QApplication` that the widgets, focus and tooltips need.
QTEST_MAIN(TestInsightPage)
#include "tst_insightpage.moc"
