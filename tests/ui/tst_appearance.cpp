/*
 * Tests how stored settings and the Options page change the main window's look: the top strip
 * picture, which rotates once per day, and which side the side menu sits on. Each test gets a
 * fresh MainWindowFixture with the clock fixed to one day. The fixture is built in init and
 * dropped in cleanup, after checking that every queued answer was used. The picture test writes
 * three single-colour JPEGs and seeds the Pattern settings, then maps the strip's sampled colour
 * back to a position in the folder listing. The menu test clicks the position radio buttons and
 * compares panel rectangles in window coordinates.
 */
#include "support/MainWindowFixture.h"

#include "common/Clock.h"
#include "common/DaySerial.h"
#include "common/IniFile.h"
#include "common/Jpeg.h"
#include "settings/OptionsPage.h"
#include "shell/MainWindow.h"
#include "shell/SideMenu.h"
#include "transfer/FileOps.h"

#include <QLabel>
#include <QRadioButton>
#include <QtTest>

using namespace TestSupport;

namespace {

const QDate Today(2026, 12, 15);
const QStringList PatternNames{QStringLiteral("red.jpg"), QStringLiteral("green.jpg"),
                               QStringLiteral("blue.jpg")};
// Kept parallel to PatternNames by index, and each colour is strong in a different channel, so
// near() can tell the three apart after JPEG encoding.
const QList<QColor> PatternColors{QColor(200, 30, 30), QColor(30, 200, 30), QColor(30, 30, 200)};

bool near(const QColor& a, const QColor& b)
{
    // A tolerance of 20 per channel absorbs compression drift. For example, red written as
    // (200,30,30) and read as (194,35,27) still matches red, but not green, whose green channel is
    // 200.
    return qAbs(a.red() - b.red()) < 20 && qAbs(a.green() - b.green()) < 20 && qAbs(a.blue() - b.blue()) < 20;
}

QRect placeOf(QWidget* window, const QString& name)
{
    QWidget* widget = control<QWidget>(window, name);
    // Mapping the origin to window coordinates lets rectangles of widgets with different parents
    // be compared directly.
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

} // namespace

// What the Options page changes in the look of the whole window.
class TestAppearance : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void framePictureChangesOncePerDay_data();
    void framePictureChangesOncePerDay();
    void menuPositionMirrorsTheLayout();

private:
    // Three single-colour pictures in the Pattern folder; returns their names in listing order.
    QStringList writePatternPictures();
    // Which of the pattern pictures the top strip shows, -1 for none.
    int shownPattern(MainWindow* window, const QStringList& listing) const;

    std::unique_ptr<MainWindowFixture> m_fixture;
};

void TestAppearance::init()
{
    // Set before the fixture and window are built, so the window reads this fixed day when it
    // starts.
    Clock::setFixedToday(Today);
    m_fixture = std::make_unique<MainWindowFixture>();
}

void TestAppearance::cleanup()
{
    VERIFY_ALL_ANSWERS_USED();
    m_fixture.reset();
    // Cleared only after the fixture is destroyed, so the window never sees a changed day.
    Clock::setFixedToday(QDate());
}

QStringList TestAppearance::writePatternPictures()
{
    const QString folder = m_fixture->environment().programFolder() + QStringLiteral("Pattern/");
    for (int i = 0; i < PatternNames.size(); ++i) {
        QImage picture(20, 20, QImage::Format_RGB32);
        picture.fill(PatternColors.at(i));
        writeFile(folder + PatternNames.at(i), Jpeg::encode(picture));
    }
    // The listing order may differ from PatternNames, which is why shownPattern maps names back
    // through indexOf. SkipEmptyParts drops the empty piece after the final CRLF.
    return ListFiles(folder, QStringLiteral("*.jpg")).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

int TestAppearance::shownPattern(MainWindow* window, const QStringList& listing) const
{
    const QImage strip = control<QLabel>(window, QStringLiteral("imgTop"))->pixmap().toImage();
    if (strip.isNull())
        return -1;
    const QColor shown = strip.pixelColor(5, 5);
    for (int i = 0; i < listing.size(); ++i) {
        // Maps listing position to name, then to colour. If the listing is blue, green, red, a
        // blue strip gives 0.
        if (near(shown, PatternColors.at(PatternNames.indexOf(listing.at(i)))))
            return i;
    }
    return -1;
}

void TestAppearance::framePictureChangesOncePerDay_data()
{
    QTest::addColumn<int>("lastIndex");
    QTest::addColumn<int>("daysSinceClose");
    QTest::addColumn<int>("expected");
    // Expected values are listing positions. A new day moves from 2 past the last of three
    // pictures and wraps to 0.
    QTest::newRow("index 2 of three, closed yesterday: the first") << 2 << 1 << 0;
    // An out-of-range index gives 0 even when the window was closed earlier the same day.
    QTest::newRow("index 7 of three, closed today: the first") << 7 << 0 << 0;
    QTest::newRow("index 1, closed yesterday: the next") << 1 << 1 << 2;
    QTest::newRow("index 1, closed today: the same") << 1 << 0 << 1;
}

// A second start on the same day shows the picture of the first.
void TestAppearance::framePictureChangesOncePerDay()
{
    QFETCH(int, lastIndex);
    QFETCH(int, daysSinceClose);
    QFETCH(int, expected);
    const QStringList listing = writePatternPictures();
    m_fixture->writeSetting(QStringLiteral("Pattern"), QStringLiteral("Last index"),
                            QString::number(lastIndex));
    m_fixture->writeSetting(QStringLiteral("Pattern"), QStringLiteral("Last date"),
                            QString::number(DaySerial::fromDate(Today) - daysSinceClose));

    MainWindow* window = m_fixture->startShown();
    QCOMPARE(shownPattern(window, listing), expected);
    window->close();
    const IniFile ini(m_fixture->dataFolder() + QStringLiteral("diary.ini"));
    // The default of -1 makes a missing key fail the comparison instead of passing by chance.
    QCOMPARE(ini.readInteger(QStringLiteral("Pattern"), QStringLiteral("Last index"), -1), expected);
    QCOMPARE(ini.readInteger(QStringLiteral("Pattern"), QStringLiteral("Last date"), -1),
             DaySerial::fromDate(Today));

    // Last date now equals today, so a second start must not advance the picture.
    window = m_fixture->startShown();
    QCOMPARE(shownPattern(window, listing), expected);
}

// "Right" puts the side menu at the right edge between two frame strips, the pages to its left.
void TestAppearance::menuPositionMirrorsTheLayout()
{
    MainWindow* window = m_fixture->startShown();
    m_fixture->createAccountAndLogin(QStringLiteral("Ann"), QStringLiteral("secret1"));
    QTest::mouseClick(control<MenuEntry>(window, QStringLiteral("pnlMenuOptions")), Qt::LeftButton);
    auto* right = control<QRadioButton>(window, QStringLiteral("rbxMenuPosition1"));
    QTest::mouseClick(right, Qt::LeftButton, {}, QPoint(8, right->height() / 2));
    // Lets the relayout caused by the toggle finish before any geometry is read.
    QCoreApplication::processEvents();

    const QRect menu = placeOf(window, QStringLiteral("pnlMenuMain"));
    const QRect pages = placeOf(window, QStringLiteral("pnlMain"));
    // QRect::right() is left + width - 1, so touching panels satisfy right() + 1 == left(). For
    // example, a menu at x 600, 150 wide, has right() 749, so pnlRight must start at 750.
    QCOMPARE(placeOf(window, QStringLiteral("pnlCenter")).right() + 1, menu.left());
    QCOMPARE(menu.right() + 1, placeOf(window, QStringLiteral("pnlRight")).left());
    QVERIFY(pages.right() < menu.left());
    QCOMPARE(window->preferences().menuPosition(), int(OptionsPage::Right));

    auto* left = control<QRadioButton>(window, QStringLiteral("rbxMenuPosition0"));
    QTest::mouseClick(left, Qt::LeftButton, {}, QPoint(8, left->height() / 2));
    QCoreApplication::processEvents();
    const QRect menuLeft = placeOf(window, QStringLiteral("pnlMenuMain"));
    QCOMPARE(placeOf(window, QStringLiteral("pnlLeft")).right() + 1, menuLeft.left());
    QCOMPARE(menuLeft.right() + 1, placeOf(window, QStringLiteral("pnlCenter")).left());
    QVERIFY(placeOf(window, QStringLiteral("pnlMain")).left() > menuLeft.right());
}

QTEST_MAIN(TestAppearance)
#include "tst_appearance.moc"
