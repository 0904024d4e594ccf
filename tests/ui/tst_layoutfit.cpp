/*
 * Starts the main window at 800 by 600 in each of four language scripts, each with a matching
 * default locale. It then steps through the Diary tabs, the editor options and the side menu
 * pages. After each step it walks every visible widget of the window and collects texts that are
 * elided, clipped, too narrow or overlapped. The free functions each check one kind of widget and
 * append a readable fault to a shared list; cutOffTexts dispatches to them, and verifyWhole fails
 * the test with the whole list at once.
 */
#include "support/MainWindowFixture.h"

#include "calendar/TNewCal.h"
#include "common/Clock.h"
#include "common/DaySerial.h"
#include "reports/ListGrid.h"
#include "reports/ListPage.h"
#include "shell/MainWindow.h"
#include "shell/SideMenu.h"
#include "storage/DiaryDatabase.h"
#include "storage/Scrambler.h"
#include "storage/Session.h"
#include "storage/Statements.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

using namespace TestSupport;

namespace {

// Set as Clock's today in init, so the stored entry and the List page's date range fall on a known
// day.
const QDate Today(2026, 12, 15);
// The horizontal ellipsis character; any control text containing it is reported as elided,
// whatever code shortened it.
const QChar Ellipsis(0x2026);

// Names a widget for fault messages as its class plus object name. An unnamed widget takes its
// direct parent's name with an "in " prefix, so an unnamed QLabel in pgeDiary reads "QLabel in
// pgeDiary". Only one parent is consulted, because after one step the prefix alone makes the name
// non-empty.
QString nameOf(const QWidget* widget)
{
    QString name = widget->objectName();
    for (const QWidget* parent = widget->parentWidget(); name.isEmpty() && parent;
         parent = parent->parentWidget())
        name = QStringLiteral("in ") + parent->objectName();
    return QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') + name;
}

// Whether the widget lies whole inside every widget around it up to the window; what a
// scroll area scrolls is left to its scroll bars.
bool wholeInside(const QWidget* widget)
{
    // The rect starts in the widget's own coordinates and is shifted by each child's position into
    // its parent's coordinates. Example: a 100 x 20 label at (10, 5) in a 90-wide box spans x 10
    // to 109 and fails.
    QRect rect = widget->rect();
    const QWidget* child = widget;
    // Stops at the window, whose position is on the screen rather than inside a parent.
    for (const QWidget* parent = widget->parentWidget(); parent && !child->isWindow();
         parent = parent->parentWidget()) {
        // Anything below a scroll area counts as whole, because it can be scrolled into view.
        if (qobject_cast<const QAbstractScrollArea*>(parent))
            return true;
        rect.translate(child->pos());
        if (!parent->rect().contains(rect))
            return false;
        child = parent;
    }
    return true;
}

// Reads the text of labels, buttons and group boxes; every other widget gives an empty string.
QString textOf(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (const auto* box = qobject_cast<const QGroupBox*>(widget))
        return box->title();
    return {};
}

// Rich text labels and empty labels are skipped; the others are measured against Qt's own size
// hints.
void checkLabel(const QLabel* label, QStringList& faults)
{
    if (label->text().isEmpty() || label->textFormat() == Qt::RichText)
        return;
    // A wrapping label may take more lines, so it needs the height its text wants at its current
    // width. Example: three wrapped lines of 15 px need 45, and a label 30 high is reported.
    if (label->wordWrap()) {
        if (label->height() < label->heightForWidth(label->width()))
            faults.append(nameOf(label) + QStringLiteral(" too low for \"") + label->text() +
                          QLatin1Char('"'));
    } else if (label->width() < label->minimumSizeHint().width()) {
        faults.append(nameOf(label) + QStringLiteral(" narrower than \"") + label->text() + QLatin1Char('"'));
    }
}

// The button's minimum size hint covers its text, icon and margins as the style measures them.
void checkButton(const QAbstractButton* button, QStringList& faults)
{
    if (button->text().isEmpty())
        return;
    if (button->width() < button->minimumSizeHint().width())
        faults.append(nameOf(button) + QStringLiteral(" narrower than \"") + button->text() +
                      QLatin1Char('"'));
}

// The title is drawn where the style puts it, as wide as its text; a title wider than its box
// loses its ends.
void checkGroupTitle(const QGroupBox* box, QStringList& faults)
{
    if (box->title().isEmpty())
        return;
    // The option is filled as the group box fills it for painting, so subControlRect yields the
    // same title rect that is drawn.
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.textAlignment = box->alignment();
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    // A check box takes room before the label, which shifts the title rect.
    if (box->isCheckable())
        option.subControls |= QStyle::SC_GroupBoxCheckBox;
    const QRect title =
        box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    if (!box->rect().contains(title))
        faults.append(nameOf(box) + QStringLiteral(" cuts its title \"") + box->title() + QLatin1Char('"'));
}

void checkTabs(const QTabBar* bar, QStringList& faults)
{
    // Each tab must lie inside the bar and be at least as wide as its text.
    for (int tab = 0; tab < bar->count(); ++tab) {
        const QRect rect = bar->tabRect(tab);
        // The mnemonic ampersand is drawn as an underline, not a character, so "&Options" is
        // measured as "Options".
        const int needed = bar->fontMetrics().horizontalAdvance(bar->tabText(tab).remove(QLatin1Char('&')));
        if (!bar->rect().contains(rect) || rect.width() < needed)
            faults.append(nameOf(bar) + QStringLiteral(" cuts the tab \"") + bar->tabText(tab) +
                          QLatin1Char('"'));
    }
}

// An editable box scrolls a text longer than its field: "eration Sans".
void checkComboBox(const QComboBox* box, QStringList& faults)
{
    // Only an editable box has a line edit; for other boxes this is null and nothing is checked.
    const QLineEdit* edit = box->lineEdit();
    if (!edit || edit->text().isEmpty())
        return;
    // The edit needs the text's advance plus 4 pixels: a text 120 wide needs an edit at least 124
    // wide.
    if (edit->width() < edit->fontMetrics().horizontalAdvance(edit->text()) + 4)
        faults.append(nameOf(box) + QStringLiteral(" cuts \"") + edit->text() + QLatin1Char('"'));
}

// Only visible buttons that are direct children of one parent are compared, pairwise in the
// parent's coordinates, with each pair checked once. Buttons under different parents are never
// compared with each other.
void checkSiblingOverlap(const QWidget* parent, QStringList& faults)
{
    QList<const QAbstractButton*> buttons;
    for (const QAbstractButton* button : parent->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
        if (button->isVisible())
            buttons.append(button);
    for (qsizetype first = 0; first < buttons.size(); ++first)
        for (qsizetype second = first + 1; second < buttons.size(); ++second)
            if (buttons[first]->geometry().intersects(buttons[second]->geometry()))
                faults.append(nameOf(buttons[first]) + QStringLiteral(" overlaps ") +
                              nameOf(buttons[second]));
}

// Every visible text control of the window shows its whole text.
QStringList cutOffTexts(QWidget* window)
{
    QStringList faults;
    // findChildren is recursive, so nested pages and dialogs shown inside the window are included.
    for (const QWidget* widget : window->findChildren<QWidget*>()) {
        // isVisible is false under any hidden ancestor, so controls on tabs and pages not
        // currently shown are skipped.
        if (!widget->isVisible())
            continue;
        const QString text = textOf(widget);
        if (text.contains(Ellipsis))
            faults.append(nameOf(widget) + QStringLiteral(" elides \"") + text + QLatin1Char('"'));
        // Tab bars and combo boxes give no text through textOf but still draw text, so they are
        // held inside their parents too.
        const bool showsText =
            !text.isEmpty() || qobject_cast<const QTabBar*>(widget) || qobject_cast<const QComboBox*>(widget);
        if (showsText && !wholeInside(widget))
            faults.append(nameOf(widget) + QStringLiteral(" lies partly outside its parent"));
        // The types tested here do not derive from one another, so at most one type check runs per
        // widget.
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            checkLabel(label, faults);
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            checkButton(button, faults);
        else if (const auto* box = qobject_cast<const QGroupBox*>(widget))
            checkGroupTitle(box, faults);
        else if (const auto* bar = qobject_cast<const QTabBar*>(widget))
            checkTabs(bar, faults);
        else if (const auto* combo = qobject_cast<const QComboBox*>(widget))
            checkComboBox(combo, faults);
        // Runs for every visible widget as a parent, which covers the buttons of each container.
        checkSiblingOverlap(widget, faults);
    }
    return faults;
}

} // namespace

// The window at its designed 800 x 600 in every shipped language: no text is cut off.
class TestLayoutFit : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void everyPageShowsWholeTexts_data();
    void everyPageShowsWholeTexts();

private:
    void verifyWhole(const QString& where);

    // Rebuilt in init for every test row and destroyed in cleanup.
    std::unique_ptr<MainWindowFixture> m_fixture;
};

void TestLayoutFit::init()
{
    Clock::setFixedToday(Today);
    m_fixture = std::make_unique<MainWindowFixture>();
    m_fixture->copyShippedResources();
}

void TestLayoutFit::cleanup()
{
    VERIFY_ALL_ANSWERS_USED();
    m_fixture.reset();
    // Each row sets the process-wide default locale, so it is restored before the next row starts.
    QLocale::setDefault(QLocale::system());
    Clock::setFixedToday(QDate());
}

void TestLayoutFit::verifyWhole(const QString& where)
{
    QTest::qWait(20); // the layouts settle after the page is shown
    // Collects all faults before failing, so one run lists every cut text of the page.
    const QStringList faults = cutOffTexts(m_fixture->window());
    QVERIFY2(faults.isEmpty(),
             qPrintable(where + QStringLiteral(":\n  ") + faults.join(QStringLiteral("\n  "))));
}

void TestLayoutFit::everyPageShowsWholeTexts_data()
{
    // Each row pairs a language script with the locale that formats dates and numbers for it.
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("locale");
    QTest::newRow("English") << QStringLiteral("English.lng") << QStringLiteral("en_US");
    QTest::newRow("German") << QStringLiteral("German.lng") << QStringLiteral("de_DE");
    QTest::newRow("French") << QStringLiteral("French.lng") << QStringLiteral("fr_FR");
    QTest::newRow("Spanish") << QStringLiteral("Spanish.lng") << QStringLiteral("es_ES");
}

void TestLayoutFit::everyPageShowsWholeTexts()
{
    QFETCH(QString, script);
    QFETCH(QString, locale);
    // Locale and language setting are set before the window starts, which is the state the window
    // is built in.
    QLocale::setDefault(QLocale(locale));
    m_fixture->writeSetting(QStringLiteral("Language"), QStringLiteral("File"), script);
    MainWindow* window = m_fixture->startShown();
    window->resize(800, 600);
    m_fixture->createAccountAndLogin(QStringLiteral("Ann"), QStringLiteral("secret1"));
    // Login must not have changed the window's size, or the fit check would measure another
    // layout.
    QCOMPARE(window->size(), QSize(800, 600));
    // One diary entry is stored for today, so the List page's grid gets a row 0 to measure.
    window->database().runWithValues(
        Statements::insertDiaryEntry(),
        {BoundValue::integer(DaySerial::fromDate(Today)), BoundValue::text(QStringLiteral("winter")),
         BoundValue::storedText(Scrambler::scramble("{\\rtf1\\ansi a day\\par }")),
         BoundValue::integer(window->session().userId()), BoundValue::integer(1), BoundValue::integer(1),
         BoundValue::integer(1), BoundValue::integer(-16777211)});

    auto* lists = control<QTabWidget>(window, QStringLiteral("pgcDiaryLists"));
    // Each tab is made current in turn, because controls on hidden tabs are skipped.
    for (int tab = 0; tab < lists->count(); ++tab) {
        lists->tabBar()->setCurrentIndex(tab);
        verifyWhole(QStringLiteral("Diary, tab ") + lists->tabText(tab));
    }
    QTest::mouseClick(control<QToolButton>(window, QStringLiteral("btnEditorOptions")), Qt::LeftButton);
    verifyWhole(QStringLiteral("Diary, editor options"));

    const SideMenu::Entry pages[] = {SideMenu::List, SideMenu::Users, SideMenu::Options, SideMenu::Help,
                                     SideMenu::About};
    for (SideMenu::Entry page : pages) {
        // The click at (2, 2) lands inside the menu entry.
        QTest::mouseClick(window->sideMenu()->entry(page), Qt::LeftButton, {}, QPoint(2, 2));
        // The List page first gets a three-day range ending today and is generated. Its date
        // column must then fit the date text plus 4 pixels.
        if (page == SideMenu::List) {
            window->listPage()->calStart()->SetDate(Today.addDays(-3));
            window->listPage()->calEnd()->SetDate(Today);
            QTest::mouseClick(window->listPage()->generateButton(), Qt::LeftButton);
            ListGrid* grid = window->listPage()->grid();
            const QString date = grid->item(0, ListGrid::DateColumn)->text();
            QVERIFY2(grid->columnWidth(ListGrid::DateColumn) >=
                         QFontMetrics(grid->font()).horizontalAdvance(date) + 4,
                     qPrintable(date));
        }
        // The entry's object name labels any faults of that page.
        verifyWhole(window->sideMenu()->entry(page)->objectName());
    }
}

QTEST_MAIN(TestLayoutFit)
#include "tst_layoutfit.moc"
