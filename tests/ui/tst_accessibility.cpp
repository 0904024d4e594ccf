/*
 * Drives the calendar, form translation, rating pictures, side menu and main window through the
 * accessibility interfaces that a screen reader queries, and checks their roles, names,
 * descriptions, states, actions and keyboard reach. init fixes today's date and clears the
 * language script, and cleanup undoes both, so every test starts in March 2024 with untranslated
 * texts. Each test builds its widgets locally or through MainWindowFixture and shows them where
 * geometry or visibility matters. It then reads them back through readerOf and nameOf. Data-driven
 * tests pair a _data method that adds rows with a method of the same name that fetches them.
 */
#include "calendar/TNewCal.h"
#include "common/Clock.h"
#include "common/Language.h"
#include "common/MessageText.h"
#include "diary/DiaryPage.h"
#include "ratings/AttributesPanel.h"
#include "ratings/IconPicture.h"
#include "ratings/IconSelectDialog.h"
#include "ratings/IconSets.h"
#include "reports/ListPage.h"
#include "settings/OptionsPage.h"
#include "shell/MainWindow.h"
#include "shell/SideMenu.h"
#include "support/MainWindowFixture.h"
#include "support/TestSupport.h"
#include "widgets/FormTranslation.h"
#include "widgets/WidgetTools.h"

#include <QAccessible>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace TestSupport;

namespace {

// Handed to Clock in init, so every calendar opens on March 2024 with this day selected; its
// weekday decides which grid cell holds it.
const QDate Today(2024, 3, 10); // a Sunday

// Tests dereference the result without a null check, so each widget passed here must have an
// interface.
QAccessibleInterface* readerOf(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// Returns an empty string when there is no interface, so a comparison fails cleanly instead of
// crashing.
QString nameOf(QObject* object)
{
    QAccessibleInterface* reader = readerOf(object);
    return reader != nullptr ? reader->text(QAccessible::Name) : QString();
}

// Expects exactly one selected cell, the current day; no selection or several selections give
// nullptr, and callers treat that as failure.
QAccessibleInterface* selectedCell(TNewCal& calendar)
{
    const QList<QAccessibleInterface*> cells = readerOf(&calendar)->tableInterface()->selectedCells();
    return cells.size() == 1 ? cells.first() : nullptr;
}

// Scans the children in order and matches the Value text, the day number as plain digits; cells
// outside the month hold no such number and never match. Returns nullptr when no cell matches, for
// example day 31 in a 30-day month.
QAccessibleInterface* cellOfDay(TNewCal& calendar, int day)
{
    QAccessibleInterface* table = readerOf(&calendar);
    for (int index = 0; index < table->childCount(); ++index) {
        QAccessibleInterface* cell = table->child(index);
        if (cell->text(QAccessible::Value) == QString::number(day))
            return cell;
    }
    return nullptr;
}

// QVERIFY returns only from this helper, so a failed open is recorded but the calling test goes
// on; the file closes when it goes out of scope, before the script is read.
void writeScript(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void calendarIsATableOfNamedDays();
    void calendarCellsTellEntriesAndToday_data();
    void calendarCellsTellEntriesAndToday();
    void arrowKeysMoveTheSelectedCell();
    void pressingACellSelectsItsDay();
    void hiddenCalendarCellsAreNotShown();
    void hiddenPagesAndTabsOfferNoRows();

    void scriptNamesControlsAndKeepsHintsAsDescriptions();
    void groupTitlesNameWithoutPadding();
    void namedControlsAreScriptTexts();

    void ratingIsAButtonNamedWithItsChoice();
    void sideMenuEntriesAreTranslatedButtons();
    void everyCommandIsReachedWithTab_data();
    void everyCommandIsReachedWithTab();

private:
    std::unique_ptr<TNewCal> m_cal;
};

// With the clock fixed, Today is the calendar's current day; the empty script makes controls show
// the texts given in code.
void TestAccessibility::init()
{
    Clock::setFixedToday(Today);
    Language::active().setScript(QString());
}

// The calendar is dropped first, while the fixed date still holds; then script and clock are
// restored so nothing carries into the next test.
void TestAccessibility::cleanup()
{
    m_cal.reset();
    Language::active().setScript(QString());
    Clock::setFixedToday(QDate());
}

// The month grid is read as six rows of seven days, 42 cells, with Sunday in the first column.
void TestAccessibility::calendarIsATableOfNamedDays()
{
    TNewCal calendar;
    calendar.resize(300, 200);
    calendar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&calendar));
    QAccessibleInterface* table = readerOf(&calendar);
    QCOMPARE(table->role(), QAccessible::Table);
    QCOMPARE(table->tableInterface()->rowCount(), 6);
    QCOMPARE(table->tableInterface()->columnCount(), 7);
    QCOMPARE(table->childCount(), 42);
    // 1 March 2024 is a Friday: with Sunday first, the first five cells hold no day.
    QCOMPARE(table->tableInterface()->cellAt(0, 4)->text(QAccessible::Name), QString());
    QCOMPARE(table->tableInterface()->cellAt(0, 5)->text(QAccessible::Name),
             QLocale().toString(QDate(2024, 3, 1), QLocale::LongFormat));
    // In Qt's numbering day 7 is Sunday (1 is Monday), which matches the first column.
    QCOMPARE(table->tableInterface()->columnDescription(0), QLocale().dayName(7, QLocale::ShortFormat));
    QAccessibleInterface* selected = selectedCell(calendar);
    QVERIFY(selected != nullptr);
    QVERIFY(selected->state().selected);
    // startsWith, because the selected cell is today and its name carries a suffix after the date.
    QVERIFY(selected->text(QAccessible::Name).startsWith(QLocale().toString(Today, QLocale::LongFormat)));
    // Worked position: 1 March is at index 5, so 10 March is at 5 + 9 = 14, which is row 14 / 7 =
    // 2, column 14 % 7 = 0.
    QCOMPARE(table->tableInterface()->cellAt(2, 0), selected);
    QCOMPARE(table->indexOfChild(selected), 14);
    // Each cell lies where its day is painted.
    const QRect painted = calendar.CellRect(selected->tableCellInterface()->columnIndex(),
                                            selected->tableCellInterface()->rowIndex() + 1);
    // CellRect's row is one more than the table row index, and the cell rect is in screen
    // coordinates, so the painted top-left is mapped to global before comparing.
    QCOMPARE(selected->rect(), QRect(calendar.mapToGlobal(painted.topLeft()), painted.size()));
}

// Each row pairs a day with the suffix its cell name must carry: the entry marker and then the
// today marker, each after a comma and a blank; an ordinary day gets nothing.
void TestAccessibility::calendarCellsTellEntriesAndToday_data()
{
    QTest::addColumn<int>("day");
    QTest::addColumn<QString>("told");
    const QString hasEntry = Message(QStringLiteral("CalendarHasEntry"));
    const QString today = Message(QStringLiteral("CalendarToday"));
    QTest::newRow("plain day") << 4 << QString();
    QTest::newRow("day with an entry") << 5 << QStringLiteral(", ") + hasEntry;
    QTest::newRow("today with an entry")
        << 10 << QStringLiteral(", ") + hasEntry + QStringLiteral(", ") + today;
    // Day 11 shows that only today gets the today marker, not the days that follow it.
    QTest::newRow("day after today") << 11 << QString();
}

void TestAccessibility::calendarCellsTellEntriesAndToday()
{
    QFETCH(int, day);
    QFETCH(QString, told);
    TNewCal calendar;
    // The callback gets the day of the month; days 5 and 10 report entries, matching the data
    // rows.
    calendar.SetOnHasEntry([](int dayNum) { return dayNum == 5 || dayNum == 10; });
    // No show is needed: the names come from the date and the callback, not from geometry.
    const QString name = cellOfDay(calendar, day)->text(QAccessible::Name);
    QCOMPARE(name, QLocale().toString(QDate(2024, 3, day), QLocale::LongFormat) + told);
    // Asked anew each time: a day saved a moment ago is read with its entry.
    calendar.SetOnHasEntry([](int) { return true; });
    QVERIFY(cellOfDay(calendar, day)
                ->text(QAccessible::Name)
                .contains(Message(QStringLiteral("CalendarHasEntry"))));
}

// Right moves one day (10 to 11) and Down one week (11 to 18); the selected cell must follow, stay
// focused, and the cell it left must lose its selection.
void TestAccessibility::arrowKeysMoveTheSelectedCell()
{
    TNewCal calendar;
    calendar.resize(300, 200);
    calendar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&calendar));
    calendar.setFocus();
    // QTRY because focus arrives through the event loop after setFocus.
    QTRY_VERIFY(calendar.hasFocus());
    QVERIFY(selectedCell(calendar)->state().focused);
    QTest::keyClick(&calendar, Qt::Key_Right);
    QTRY_COMPARE(calendar.Day(), 11);
    QCOMPARE(selectedCell(calendar)->text(QAccessible::Value), QStringLiteral("11"));
    QVERIFY(selectedCell(calendar)->state().focused);
    QTest::keyClick(&calendar, Qt::Key_Down);
    QTRY_COMPARE(calendar.Day(), 18);
    QCOMPARE(selectedCell(calendar)->text(QAccessible::Value), QStringLiteral("18"));
    QVERIFY(!cellOfDay(calendar, 11)->state().selected);
}

// The press action must work like a click: the date changes and OnChange fires exactly once.
void TestAccessibility::pressingACellSelectsItsDay()
{
    TNewCal calendar;
    QSignalSpy changes(&calendar, &TNewCal::OnChange);
    QAccessibleInterface* cell = cellOfDay(calendar, 3);
    QVERIFY(cell->actionInterface() != nullptr);
    cell->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(calendar.Date(), QDate(2024, 3, 3));
    QCOMPARE(changes.size(), 1);
    // A cell without a day does nothing.
    readerOf(&calendar)->tableInterface()->cellAt(0, 0)->actionInterface()->doAction(
        QAccessibleActionInterface::pressAction());
    // Cell (0, 0) lies before 1 March and holds no day; the short wait lets any queued effect run
    // before the date is checked again.
    QTest::qWait(20);
    QCOMPARE(calendar.Date(), QDate(2024, 3, 3));
}

void TestAccessibility::hiddenCalendarCellsAreNotShown()
{
    // The calendar is a child of page, which owns and deletes it; hiding the parent must mark its
    // cells invisible, including cells that hold no day.
    QWidget page;
    auto* calendar = new TNewCal(&page);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QVERIFY(!cellOfDay(*calendar, 10)->state().invisible);
    page.hide();
    QVERIFY(cellOfDay(*calendar, 10)->state().invisible);
    QVERIFY(readerOf(calendar)->tableInterface()->cellAt(0, 0)->state().invisible);
}

// A list's rows count as shown whenever they lie inside their view, also on a hidden page: the
// hidden page and tab offer no children to a screen reader at all.
void TestAccessibility::hiddenPagesAndTabsOfferNoRows()
{
    // The fixture starts the main window and logs in a new account; the test expects the diary
    // page to show and the list page to be hidden.
    MainWindowFixture fixture;
    fixture.startShown();
    fixture.createAccountAndLogin(QStringLiteral("Ann"), QStringLiteral("secret1"));
    MainWindow* window = fixture.window();
    QWidget* listPage = window->listPage();
    QVERIFY(!listPage->isVisible());
    QCOMPARE(readerOf(listPage)->childCount(), 0);
    QVERIFY(readerOf(window->diaryPage())->childCount() > 0);
    FIND_CONTROL(QTabWidget, tabs, window, QStringLiteral("pgcDiaryLists"));
    // Tab 0 is the one shown; tab 1 must offer nothing until it is chosen.
    QVERIFY(readerOf(tabs->widget(0))->childCount() > 0);
    QCOMPARE(readerOf(tabs->widget(1))->childCount(), 0); // favourites, behind their tab

    FIND_CONTROL(MenuEntry, listEntry, window, QStringLiteral("pnlMenuList"));
    // Clicking the side menu entry switches pages, and the child counts swap: the list page now
    // offers children and the diary page none.
    QTest::mouseClick(listEntry, Qt::LeftButton);
    QTRY_VERIFY(listPage->isVisible());
    QVERIFY(readerOf(listPage)->childCount() > 0);
    QCOMPARE(readerOf(window->diaryPage())->childCount(), 0);
    // Each control keeps its own interface.
    auto* grid = listPage->findChild<QAbstractItemView*>();
    QVERIFY(grid);
    const QAccessible::Role role = readerOf(grid)->role();
    // Any of the three item-view roles passes, so the check holds whichever view class the page
    // uses.
    QVERIFY(role == QAccessible::Table || role == QAccessible::List || role == QAccessible::Tree);
}

// A script's Name entry replaces the name given in code, and its Hint entry becomes the
// description; names lose their leading and trailing blanks, both from code and from the script.
void TestAccessibility::scriptNamesControlsAndKeepsHintsAsDescriptions()
{
    QTemporaryDir folder;
    const QString script = folder.filePath(QStringLiteral("Test.lng"));
    // The section is the form's objectName and each key is control.Property; lines end in CR LF.
    writeScript(script, "[FormTest]\r\nshpSwatch.Hint=Zum Ändern klicken\r\nshpSwatch.Name=  Menüfarbe \r\n"
                        "btnPicture.Hint=Bild öffnen\r\n");
    QWidget form;
    form.setObjectName(QStringLiteral("FormTest"));
    auto* swatch = new QToolButton(&form);
    swatch->setObjectName(QStringLiteral("shpSwatch"));
    swatch->setToolTip(QStringLiteral("Click to change"));
    // The padded name is stored trimmed, as the comparison just below checks.
    NameForReaders(*swatch, QStringLiteral(" Menu color "));
    auto* picture = new QToolButton(&form);
    picture->setObjectName(QStringLiteral("btnPicture"));
    // NameByHint ties the reader name to the hint, so translating the hint renames the control as
    // well.
    NameByHint(picture, QStringLiteral("Open picture"));
    QCOMPARE(swatch->accessibleName(), QStringLiteral("Menu color"));

    Language::active().setScript(script);
    QVERIFY(TranslateForm(form));
    QCOMPARE(nameOf(swatch), QString::fromUtf8("Menüfarbe"));
    QCOMPARE(readerOf(swatch)->text(QAccessible::Description), QString::fromUtf8("Zum Ändern klicken"));
    // A control named by its hint still follows the hint.
    QCOMPARE(nameOf(picture), QString::fromUtf8("Bild öffnen"));
}

void TestAccessibility::groupTitlesNameWithoutPadding()
{
    QTemporaryDir folder;
    const QString script = folder.filePath(QStringLiteral("Test.lng"));
    writeScript(script, "[FormTest]\r\ngbxYear.Caption=Jahr\r\n");
    QWidget form;
    form.setObjectName(QStringLiteral("FormTest"));
    // Object name gbxYear lets the script key gbxYear.Caption reach this group, whose title is
    // Year before translation.
    QGroupBox* group = NamedGroupBox(QStringLiteral("gbxYear"), QStringLiteral("Year"), &form);
    auto* field = new QLineEdit(group);
    auto* button = new QToolButton(group);
    button->setText(QStringLiteral("Go"));
    Language::active().setScript(script);
    QVERIFY(TranslateForm(form));
    // After translation the group's name is Jahr without the padding, although the title keeps it.
    QCOMPARE(group->title(), QStringLiteral(" Jahr ")); // the padding stays on the screen
    QCOMPARE(nameOf(group), QStringLiteral("Jahr"));
    // The line edit has no name of its own, so it takes the group's caption.
    QCOMPARE(nameOf(field), QStringLiteral("Jahr"));
    QCOMPARE(nameOf(button), QStringLiteral("Go")); // a control with a name of its own keeps it
    // A second translation (a language switch) renames it again.
    writeScript(script, "[FormTest]\r\ngbxYear.Caption=Year\r\n");
    // Translating again from the rewritten file shows the names are worked out anew each time, not
    // set once.
    QVERIFY(TranslateForm(form));
    QCOMPARE(nameOf(field), QStringLiteral("Year"));
}

// NameForReaders also registers the name among the form's script texts under the key control.Name,
// so a script can replace it later.
void TestAccessibility::namedControlsAreScriptTexts()
{
    QWidget form;
    form.setObjectName(QStringLiteral("FormTest"));
    auto* field = new QLineEdit(&form);
    field->setObjectName(QStringLiteral("edtFind"));
    NameForReaders(*field, QStringLiteral("Text to find"));
    bool found = false;
    // found stays true once set, so the loop may run past the match without losing it.
    for (const FormText& text : FormTexts(form))
        found = found ||
                (text.key == QStringLiteral("edtFind.Name") && text.text == QStringLiteral("Text to find"));
    QVERIFY(found);
}

// The rating picture reads as a button named "title: choice", offers the press action and
// describes itself with its tooltip.
void TestAccessibility::ratingIsAButtonNamedWithItsChoice()
{
    IconSets sets;
    AttributesPanel panel(sets, nullptr);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    IconPicture* mood = panel.picture(AttributesPanel::Mood);
    QAccessibleInterface* reader = readerOf(mood);
    QCOMPARE(reader->role(), QAccessible::Button);
    QCOMPARE(reader->text(QAccessible::Name),
             sets.title(AttributesPanel::Mood) + QStringLiteral(": Nothing"));
    QVERIFY(reader->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));

    // Index 0 read as Nothing; after setIndex to 1 the same interface reads Good, so the name is
    // worked out when asked.
    panel.setIndex(AttributesPanel::Mood, 1);
    QCOMPARE(reader->text(QAccessible::Name), sets.title(AttributesPanel::Mood) + QStringLiteral(": Good"));
    QCOMPARE(reader->text(QAccessible::Description), mood->toolTip());

    // The choices of the dialog are buttons named by their titles.
    IconSelectDialog dialog(sets.list(AttributesPanel::Mood), 0, nullptr);
    dialog.show();
    FIND_CONTROL(IconPicture, bad, &dialog, QStringLiteral("imgIcon3"));
    QCOMPARE(nameOf(bad), QStringLiteral("Bad"));
    QCOMPARE(readerOf(bad)->role(), QAccessible::Button);
}

// Starts the window with the German script from the shipped resources and checks the options
// entry: a childless button named by its translated caption, reachable with Tab, whose press
// action switches pages.
void TestAccessibility::sideMenuEntriesAreTranslatedButtons()
{
    MainWindowFixture fixture;
    fixture.copyShippedResources();
    // The setting is written before startShown, so the language is loaded when the window starts.
    fixture.writeSetting(QStringLiteral("Language"), QStringLiteral("File"), QStringLiteral("German.lng"));
    fixture.startShown();
    fixture.createAccountAndLogin(QStringLiteral("Ann"), QStringLiteral("secret1"));
    MainWindow* window = fixture.window();
    FIND_CONTROL(MenuEntry, options, window, QStringLiteral("pnlMenuOptions"));
    QAccessibleInterface* reader = readerOf(options);
    QCOMPARE(reader->role(), QAccessible::Button);
    QCOMPARE(reader->text(QAccessible::Name), QStringLiteral("Optionen"));
    QCOMPARE(reader->childCount(), 0);
    QVERIFY(options->focusPolicy() & Qt::TabFocus);
    reader->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_VERIFY(window->optionsPage()->isVisible());
    // The controls of the page left behind are not reported as shown.
    FIND_CONTROL(QWidget, diaryList, window, QStringLiteral("lbxEntryList"));
    QVERIFY(readerOf(diaryList)->state().invisible);
    // The hidden diary list keeps its translated name; only its state changes.
    QCOMPARE(nameOf(diaryList), QString::fromUtf8("Einträge dieses Monats"));
}

// One row per side menu page; the enum is passed as int, which ShowMenuPage takes.
void TestAccessibility::everyCommandIsReachedWithTab_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("Diary") << int(SideMenu::Diary);
    QTest::newRow("List") << int(SideMenu::List);
    QTest::newRow("User") << int(SideMenu::Users);
    QTest::newRow("Options") << int(SideMenu::Options);
    QTest::newRow("Help") << int(SideMenu::Help);
    QTest::newRow("About") << int(SideMenu::About);
}

// Whatever a user can press or type into on a page is a stop of the Tab chain: on a screen
// reader's bus a control that acts offers an action, and the keyboard must reach it as well.
void TestAccessibility::everyCommandIsReachedWithTab()
{
    QFETCH(int, page);
    MainWindowFixture fixture;
    fixture.copyShippedResources();
    fixture.startShown();
    fixture.createAccountAndLogin(QStringLiteral("Ann"), QStringLiteral("secret1"));
    MainWindow* window = fixture.window();
    window->ShowMenuPage(page);
    // processEvents lets the page switch and its layout settle before visibility is read.
    QApplication::processEvents();
    QStringList unreachable;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        // Hidden, disabled and unnamed widgets are skipped, so only named controls on the shown
        // page are judged.
        if (!control->isVisible() || !control->isEnabled() || control->objectName().isEmpty())
            continue;
        QAccessibleInterface* reader = readerOf(control);
        const bool acts =
            reader != nullptr && reader->actionInterface() != nullptr &&
            reader->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction());
        const bool takesText = reader != nullptr && reader->state().editable;
        // A control that offers press or takes text but has no Tab focus is collected; all such
        // names go into one failure message.
        if ((acts || takesText) && !(control->focusPolicy() & Qt::TabFocus))
            unreachable << control->objectName();
    }
    QVERIFY2(unreachable.isEmpty(), qPrintable(unreachable.join(QStringLiteral(", "))));
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
