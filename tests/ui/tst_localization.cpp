/*
 * Checks what follows the language script and default locale. This covers Qt's colour and file
 * choosers, a live switch of script across the window, the first start's language list and the
 * setting it stores, the first day of the week, four-digit short dates, and the font the
 * default-font dialog starts on. Dialogs are answered through Seam: an answer is queued before the
 * click that opens the dialog, it inspects the dialog and closes it, and the test then waits for
 * pendingAnswers to reach zero. Several tests close the window and then read diary.ini to see what
 * was stored.
 */
#include "support/MainWindowFixture.h"

#include "calendar/CalendarBar.h"
#include "calendar/TNewCal.h"
#include "common/Clock.h"
#include "common/DaySerial.h"
#include "common/IniFile.h"
#include "common/LocaleDates.h"
#include "diary/DiaryPage.h"
#include "diary/EditorOptionsPage.h"
#include "diary/FormattingBar.h"
#include "reports/ListGrid.h"
#include "reports/ListPage.h"
#include "settings/OptionsPage.h"
#include "shell/MainWindow.h"
#include "shell/SideMenu.h"
#include "storage/DiaryDatabase.h"
#include "storage/Scrambler.h"
#include "storage/Session.h"
#include "storage/Statements.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontComboBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QToolButton>
#include <QtTest>

using namespace TestSupport;

namespace {

// Set as Clock's today in init; the expected weekday names and date texts below are derived from
// it.
const QDate Today(2026, 12, 15); // a Tuesday

// Drops mnemonic markers, so "&Abbrechen" compares as "Abbrechen".
QString withoutMnemonic(QString text)
{
    return text.remove(QLatin1Char('&'));
}

// The texts of the live dialog's standard buttons, read by the answer and then rejected.
Answer readCancelText(QString& cancelText)
{
    // Captures cancelText by reference, so the caller's string must outlive the answer; both
    // callers wait until the answer has run before returning it.
    return [&cancelText](QDialog& dialog) {
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        // A failed QVERIFY returns from the answer before reject, and the test is marked failed.
        QVERIFY(buttons);
        QAbstractButton* cancel = buttons->button(QDialogButtonBox::Cancel);
        QVERIFY(cancel);
        cancelText = withoutMnemonic(cancel->text());
        dialog.reject();
    };
}

} // namespace

// What follows the user's language and locale: Qt's own dialogs, the first start's language
// question, the first day of the week and the short date; and the default font as the
// system draws it.
class TestLocalization : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void qtDialogsSpeakTheScriptsLanguage_data();
    void qtDialogsSpeakTheScriptsLanguage();
    void qtDialogsFollowALanguageChange();
    void languageSwitchReachesEveryText();
    void firstStartListsLanguagesByTheirOwnNames_data();
    void firstStartListsLanguagesByTheirOwnNames();
    void firstWeekDayOfANewInstallationFollowsTheLocale_data();
    void firstWeekDayOfANewInstallationFollowsTheLocale();
    void shortDatesHaveFourDigitYears_data();
    void shortDatesHaveFourDigitYears();
    void defaultFontDialogStartsOnTheUsedFont_data();
    void defaultFontDialogStartsOnTheUsedFont();
    void fontBoxAndOptionsShowTheSameFamily();

private:
    // English is the default script for tests that do not depend on the language.
    MainWindow* loginShown(const QString& script = QStringLiteral("English.lng"));
    void showPage(SideMenu::Entry entry);
    QString colorChooserCancelText();
    QString fileChooserCancelText();
    void chooseLanguage(const QString& fileName);
    void store(const QDate& day, const QString& title);

    std::unique_ptr<MainWindowFixture> m_fixture;
};

void TestLocalization::init()
{
    Clock::setFixedToday(Today);
    m_fixture = std::make_unique<MainWindowFixture>();
    m_fixture->copyShippedResources();
}

void TestLocalization::cleanup()
{
    VERIFY_ALL_ANSWERS_USED();
    m_fixture.reset();
    QLocale::setDefault(QLocale::system());
    Clock::setFixedToday(QDate());
}

MainWindow* TestLocalization::loginShown(const QString& script)
{
    m_fixture->writeSetting(QStringLiteral("Language"), QStringLiteral("File"), script);
    MainWindow* window = m_fixture->startShown();
    m_fixture->createAccountAndLogin(QStringLiteral("Ann"), QStringLiteral("secret1"));
    // Clears the dialog log, so seenDialogs later holds only dialogs shown after login.
    Seam::clearLog();
    return window;
}

void TestLocalization::showPage(SideMenu::Entry entry)
{
    // The click at (2, 2) lands inside the menu entry.
    QTest::mouseClick(m_fixture->window()->sideMenu()->entry(entry), Qt::LeftButton, {}, QPoint(2, 2));
}

// The colour chooser of the message dialog's start colour, opened as the user opens it.
QString TestLocalization::colorChooserCancelText()
{
    // The start colour control lives on the Options page, which is shown first.
    showPage(SideMenu::Options);
    QString cancel;
    // The answer is queued before the click, because the click is what opens the chooser.
    Seam::answerNext(readCancelText(cancel));
    QTest::mouseClick(control<QWidget>(m_fixture->window(), QStringLiteral("shpStartColor")), Qt::LeftButton);
    // A chooser that never opened reads as no text, which the caller's comparison reports.
    if (!QTest::qWaitFor([] { return Seam::pendingAnswers() == 0; }))
        return QString();
    return cancel;
}

// The file chooser of the external editor on the editor options.
QString TestLocalization::fileChooserCancelText()
{
    // The editor options are reached from the Diary page.
    showPage(SideMenu::Diary);
    QTest::mouseClick(control<QToolButton>(m_fixture->window(), QStringLiteral("btnEditorOptions")),
                      Qt::LeftButton);
    QString cancel;
    Seam::answerNext(readCancelText(cancel));
    QTest::mouseClick(control<QToolButton>(m_fixture->window(), QStringLiteral("btnExternalEditorOpen")),
                      Qt::LeftButton);
    // A chooser that never opened reads as no text, which the caller's comparison reports.
    if (!QTest::qWaitFor([] { return Seam::pendingAnswers() == 0; }))
        return QString();
    return cancel;
}

void TestLocalization::chooseLanguage(const QString& fileName)
{
    auto* list = control<QListWidget>(m_fixture->window(), QStringLiteral("lbxLanguages"));
    // The list shows each language by its own name and keeps the script's file name.
    QList<QListWidgetItem*> found;
    for (int row = 0; row < list->count(); ++row) {
        // Rows are matched by the script file name in UserRole, not by the shown name, which
        // differs per language.
        if (list->item(row)->data(Qt::UserRole).toString() == fileName)
            found.append(list->item(row));
    }
    // Exactly one match is required; a missing or doubled script fails here.
    QCOMPARE(found.size(), 1);
    // Scrolling first keeps visualItemRect inside the viewport, so the click lands on the item.
    list->scrollToItem(found.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
}

void TestLocalization::store(const QDate& day, const QString& title)
{
    MainWindow* window = m_fixture->window();
    // Writes the entry straight into the database, bypassing the window. Views that are already
    // filled show it only after they refresh.
    window->database().runWithValues(
        Statements::insertDiaryEntry(),
        {BoundValue::integer(DaySerial::fromDate(day)), BoundValue::text(title),
         BoundValue::storedText(Scrambler::scramble("{\\rtf1\\ansi a day\\par }")),
         BoundValue::integer(window->session().userId()), BoundValue::integer(0), BoundValue::integer(0),
         BoundValue::integer(0), BoundValue::integer(-16777211)});
}

void TestLocalization::qtDialogsSpeakTheScriptsLanguage_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("cancel");
    // Each row pairs a script with the Cancel text both choosers are expected to show.
    QTest::newRow("German") << QStringLiteral("German.lng") << QStringLiteral("Abbrechen");
    QTest::newRow("French") << QStringLiteral("French.lng") << QStringLiteral("Annuler");
    QTest::newRow("Spanish") << QStringLiteral("Spanish.lng") << QStringLiteral("Cancelar");
    QTest::newRow("English") << QStringLiteral("English.lng") << QStringLiteral("Cancel");
}

void TestLocalization::qtDialogsSpeakTheScriptsLanguage()
{
    QFETCH(QString, script);
    QFETCH(QString, cancel);
    loginShown(script);
    // Both choosers are checked, since they are separate dialogs.
    QCOMPARE(colorChooserCancelText(), cancel);
    QCOMPARE(fileChooserCancelText(), cancel);
}

// Switches to German and back to English on the running window, with the colour chooser checked
// after each switch.
void TestLocalization::qtDialogsFollowALanguageChange()
{
    loginShown();
    showPage(SideMenu::Options);
    chooseLanguage(QStringLiteral("German.lng"));
    QCOMPARE(colorChooserCancelText(), QStringLiteral("Abbrechen"));
    QCOMPARE(fileChooserCancelText(), QStringLiteral("Abbrechen"));

    showPage(SideMenu::Options);
    chooseLanguage(QStringLiteral("English.lng"));
    QCOMPARE(colorChooserCancelText(), QStringLiteral("Cancel"));
}

// Spanish to German on the live window: everything that shows language-dependent text speaks
// German at once, without a restart.
void TestLocalization::languageSwitchReachesEveryText()
{
    MainWindow* window = loginShown(QStringLiteral("Spanish.lng"));
    auto* monthYear = control<QToolButton>(window, QStringLiteral("btnMonthYear"));
    // The Spanish caption before the switch shows that the later German caption comes from the
    // switch.
    QCOMPARE(monthYear->text(), QStringLiteral("Diciembre 2026"));
    const QString spanishTitle = window->diaryPage()->dayTitle()->toPlainText();
    QVERIFY2(spanishTitle.startsWith(QStringLiteral("martes"), Qt::CaseInsensitive),
             qPrintable(spanishTitle));

    showPage(SideMenu::Options);
    chooseLanguage(QStringLiteral("German.lng"));

    // Month captions of the Diary page's calendar bar and of the List page.
    QCOMPARE(monthYear->text(), QStringLiteral("Dezember 2026"));
    QCOMPARE(control<QLabel>(window, QStringLiteral("btnStartMonth"))->text(),
             QStringLiteral("Dezember 2026"));
    // The default title of a day not yet stored.
    QVERIFY2(window->diaryPage()->dayTitle()->toPlainText().startsWith(QStringLiteral("Dienstag")),
             qPrintable(window->diaryPage()->dayTitle()->toPlainText()));
    // Retitling the day on a language switch must not mark it as unsaved.
    QVERIFY(!window->diaryPage()->unsaved());
    // The rating titles on the Diary page, the List page and the Options page.
    QCOMPARE(control<QGroupBox>(window, QStringLiteral("gbxMood"))->title().trimmed(),
             QStringLiteral("Stimmung"));
    auto* grid = control<ListGrid>(window, QStringLiteral("sgrList"));
    // Columns 3 and 5 of the grid carry rating titles.
    QCOMPARE(grid->horizontalHeaderItem(3)->text(), QStringLiteral("Stimmung"));
    QCOMPARE(grid->horizontalHeaderItem(5)->text(), QStringLiteral("Gesundheit"));
    QCOMPARE(control<QLineEdit>(window, QStringLiteral("edtTitle"))->text(), QStringLiteral("Stimmung"));
    // The donation text of the About page.
    QVERIFY(control<QTextBrowser>(window, QStringLiteral("redDonations"))
                ->toPlainText()
                .contains(QStringLiteral("Spende")));
    // Qt's own colour chooser.
    QCOMPARE(colorChooserCancelText(), QStringLiteral("Abbrechen"));

    // The program's own question: the Delete command's "Are you sure?" with Ja and Nein.
    showPage(SideMenu::Diary);
    QStringList buttons;
    QString question;
    // Collects the texts of btnYes and btnNo and the question label; a control that is missing
    // leaves the list short, and the comparison fails.
    Seam::answerNext([&buttons, &question](QDialog& dialog) {
        for (const char* name : {"btnYes", "btnNo"})
            if (auto* button = dialog.findChild<QPushButton*>(QLatin1String(name)))
                buttons.append(button->text());
        if (auto* text = dialog.findChild<QLabel*>(QStringLiteral("text")))
            question = text->text();
        dialog.reject();
    });
    QTest::mouseClick(control<QToolButton>(window, QStringLiteral("btnDelete")), Qt::LeftButton);
    // Waits until the question has been shown and answered.
    QTRY_COMPARE(Seam::pendingAnswers(), 0);
    QCOMPARE(buttons, QStringList({QStringLiteral("Ja"), QStringLiteral("Nein")}));
    // The last dialog seen is the Delete question, because the log was cleared at login.
    QCOMPARE(Seam::seenDialogs().last().text, QStringLiteral("Sind Sie sicher?"));
}

void TestLocalization::firstStartListsLanguagesByTheirOwnNames_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("preselected");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("stored");
    // Columns: system locale, the entry preselected in the list, the entry the answer picks, and
    // the script file then stored. The Italian row has no script, so English is preselected.
    QTest::newRow("German system") << QStringLiteral("de_DE") << QStringLiteral("Deutsch")
                                   << QStringLiteral("Deutsch") << QStringLiteral("German.lng");
    QTest::newRow("French system") << QStringLiteral("fr_FR") << QStringLiteral("Français")
                                   << QStringLiteral("Español") << QStringLiteral("Spanish.lng");
    QTest::newRow("Spanish system") << QStringLiteral("es_ES") << QStringLiteral("Español")
                                    << QStringLiteral("Français") << QStringLiteral("French.lng");
    QTest::newRow("British system") << QStringLiteral("en_GB") << QStringLiteral("English")
                                    << QStringLiteral("English") << QStringLiteral("English.lng");
    QTest::newRow("Italian system, no script") << QStringLiteral("it_IT") << QStringLiteral("English")
                                               << QStringLiteral("Deutsch") << QStringLiteral("German.lng");
}

void TestLocalization::firstStartListsLanguagesByTheirOwnNames()
{
    QFETCH(QString, locale);
    QFETCH(QString, preselected);
    QFETCH(QString, chosen);
    QFETCH(QString, stored);
    QLocale::setDefault(QLocale(locale));
    // An empty language file setting is the state in which start asks the language question.
    m_fixture->writeSetting(QStringLiteral("Language"), QStringLiteral("File"), QString());
    QStringList shown;
    QString selected;
    // The first step records the list and its selection, then chooseEntry picks the row's entry.
    Seam::answerNext(inspectThen(
        [&](QDialog& dialog) {
            FIND_CONTROL(QListWidget, list, &dialog, QStringLiteral("list"));
            QVERIFY(list);
            for (int row = 0; row < list->count(); ++row)
                shown.append(list->item(row)->text());
            selected = list->currentItem() ? list->currentItem()->text() : QString();
        },
        chooseEntry(chosen)));
    m_fixture->start();

    // The list shows every language by its own name, in the same order for every locale.
    QCOMPARE(shown, (QStringList{QStringLiteral("Deutsch"), QStringLiteral("English"),
                                 QStringLiteral("Español"), QStringLiteral("Français")}));
    QCOMPARE(selected, preselected);
    const IniFile settings(m_fixture->dataFolder() + QStringLiteral("diary.ini"));
    // Stores the chosen script's file name, which differs from the shown name, such as Español
    // giving Spanish.lng.
    QCOMPARE(settings.readString(QStringLiteral("Language"), QStringLiteral("File"), QString()), stored);
}

void TestLocalization::firstWeekDayOfANewInstallationFollowsTheLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("stored"); // empty: diary.ini has no first day yet
    QTest::addColumn<int>("firstDay");   // 0 Sunday
    // The Egypt row's 6 counts from Sunday, so Saturday. The rows with a stored value show that a
    // stored day wins over the locale.
    QTest::newRow("Germany") << QStringLiteral("de_DE") << QString() << 1;
    QTest::newRow("France") << QStringLiteral("fr_FR") << QString() << 1;
    QTest::newRow("Spain") << QStringLiteral("es_ES") << QString() << 1;
    QTest::newRow("United States") << QStringLiteral("en_US") << QString() << 0;
    QTest::newRow("Egypt") << QStringLiteral("ar_EG") << QString() << 6;
    QTest::newRow("no language (C)") << QStringLiteral("C") << QString() << 0;
    QTest::newRow("stored Sunday in Germany") << QStringLiteral("de_DE") << QStringLiteral("0") << 0;
    QTest::newRow("stored Wednesday in the US") << QStringLiteral("en_US") << QStringLiteral("3") << 3;
}

void TestLocalization::firstWeekDayOfANewInstallationFollowsTheLocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, stored);
    QFETCH(int, firstDay);
    QLocale::setDefault(QLocale(locale));
    // An empty stored value leaves the key absent, so the locale decides.
    if (!stored.isEmpty())
        m_fixture->writeSetting(QStringLiteral("Calendar"), QStringLiteral("First day of week"), stored);
    MainWindow* window = loginShown();
    // The combo's index is the day number itself, with Sunday at 0.
    QCOMPARE(control<QComboBox>(window, QStringLiteral("cmbFirstWeekDay"))->currentIndex(), firstDay);
    QCOMPARE(window->diaryPage()->calendarBar()->firstDayOfWeek(), firstDay);
    // Reading diary.ini after close shows that the derived day was written, not only shown.
    window->close();
    const IniFile settings(m_fixture->dataFolder() + QStringLiteral("diary.ini"));
    QCOMPARE(settings.readInteger(QStringLiteral("Calendar"), QStringLiteral("First day of week"), -1),
             firstDay);
}

void TestLocalization::shortDatesHaveFourDigitYears_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("date"); // 15 December 2026
    QTest::newRow("Germany") << QStringLiteral("de_DE") << QStringLiteral("15.12.2026");
    QTest::newRow("France") << QStringLiteral("fr_FR") << QStringLiteral("15/12/2026");
    QTest::newRow("Spain") << QStringLiteral("es_ES") << QStringLiteral("15/12/2026");
    QTest::newRow("United States") << QStringLiteral("en_US") << QStringLiteral("12/15/2026");
    QTest::newRow("Netherlands") << QStringLiteral("nl_NL") << QStringLiteral("15-12-2026");
    QTest::newRow("Japan") << QStringLiteral("ja_JP") << QStringLiteral("2026/12/15");
}

// What the user reads: the default title of a day, the month list of the Diary page and the
// List page's date column, whole in its column.
void TestLocalization::shortDatesHaveFourDigitYears()
{
    QFETCH(QString, locale);
    QFETCH(QString, date);
    QLocale::setDefault(QLocale(locale));
    // The date formatting is checked on its own before the window uses it.
    QCOMPARE(ShortDate(Today), date);

    MainWindow* window = loginShown();
    const QString defaultTitle =
        control<QPlainTextEdit>(window, QStringLiteral("memDayTitle"))->toPlainText();
    // The default title ends with a comma, a space and the short date.
    QVERIFY2(defaultTitle.endsWith(QStringLiteral(", ") + date), qPrintable(defaultTitle));
    store(Today, QStringLiteral("winter"));
    // A month back and forth, as the user refreshes the month list.
    QTest::mouseClick(control<QAbstractButton>(window, QStringLiteral("btnLastMonth")), Qt::LeftButton);
    QTest::mouseClick(control<QAbstractButton>(window, QStringLiteral("btnNextMonth")), Qt::LeftButton);
    auto* months = control<QListWidget>(window, QStringLiteral("lbxEntryList"));
    // Waits until the month list has been refilled with the stored entry.
    QTRY_COMPARE(months->count(), 1);
    // A month list item reads as the date, " | ", then the title.
    QCOMPARE(months->item(0)->text(), date + QStringLiteral(" | winter"));

    showPage(SideMenu::List);
    ListPage* list = window->listPage();
    list->calStart()->SetDate(Today.addDays(-3));
    list->calEnd()->SetDate(Today);
    QTest::mouseClick(list->generateButton(), Qt::LeftButton);
    ListGrid* grid = list->grid();
    QCOMPARE(grid->item(0, ListGrid::DateColumn)->text(), date);
    QVERIFY2(grid->columnWidth(ListGrid::DateColumn) >=
                 QFontMetrics(grid->font()).horizontalAdvance(date) + 4,
             qPrintable(QString::number(grid->columnWidth(ListGrid::DateColumn))));
}

void TestLocalization::defaultFontDialogStartsOnTheUsedFont_data()
{
    QTest::addColumn<QString>("family"); // chosen in the dialog; empty: left as shown
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("stored");
    // Columns: family to pick (empty keeps the shown one), size to set, and the name expected in
    // diary.ini.
    QTest::newRow("unchanged OK") << QString() << 10 << QStringLiteral("Arial");
    QTest::newRow("only the size") << QString() << 14 << QStringLiteral("Arial");
    QTest::newRow("another family") << QStringLiteral("DejaVu Serif") << 10 << QStringLiteral("DejaVu Serif");
}

void TestLocalization::defaultFontDialogStartsOnTheUsedFont()
{
    QFETCH(QString, family);
    QFETCH(int, size);
    QFETCH(QString, stored);
    MainWindow* window = loginShown();
    QTest::mouseClick(control<QToolButton>(window, QStringLiteral("btnEditorOptions")), Qt::LeftButton);
    auto* panel = control<QLabel>(window, QStringLiteral("pnlDefaultFont"));
    // Arial may resolve to another installed family; QFontInfo gives the one actually drawn, which
    // the panel shows.
    const QString used = QFontInfo(QFont(QStringLiteral("Arial"))).family();
    QCOMPARE(panel->text(), used);
    // Counts the signal, so a dialog that changes nothing can be told apart from a change.
    QSignalSpy changes(window->diaryPage()->editorOptions(), &EditorOptionsPage::defaultFontChanged);

    QString startFamily;
    Seam::answerNext([&](QDialog& dialog) {
        // The answer relies on the dialog opened here being a QFontDialog.
        auto& chooser = static_cast<QFontDialog&>(dialog);
        startFamily = chooser.currentFont().family();
        QFont font = chooser.currentFont();
        if (!family.isEmpty())
            font.setFamily(family);
        font.setPointSize(size);
        chooser.setCurrentFont(font);
        dialog.accept();
    });
    QTest::mouseClick(control<QToolButton>(window, QStringLiteral("btnDetaultFont")), Qt::LeftButton);
    QTRY_COMPARE(Seam::pendingAnswers(), 0);

    QCOMPARE(startFamily, used);
    // Only Arial at size 10 leaves the font as it was and emits nothing.
    QCOMPARE(changes.count(), stored == QLatin1String("Arial") && size == 10 ? 0 : 1);
    QCOMPARE(panel->text(), QFontInfo(QFont(stored)).family());
    window->close();
    const IniFile settings(m_fixture->dataFolder() + QStringLiteral("diary.ini"));
    // The requested name is stored, not the resolved family: the panel may show a substitute while
    // diary.ini still reads Arial.
    QCOMPARE(settings.readString(QStringLiteral("Default font"), QStringLiteral("Name"), QString()), stored);
    QCOMPARE(settings.readInteger(QStringLiteral("Default font"), QStringLiteral("Size"), 0), size);
}

// The formatting bar and the editor options name the family the text is drawn in.
void TestLocalization::fontBoxAndOptionsShowTheSameFamily()
{
    MainWindow* window = loginShown();
    const QString used = QFontInfo(QFont(QStringLiteral("Arial"))).family();
    auto* box = control<QFontComboBox>(window, QStringLiteral("cmbFont"));
    // The formatting bar's text and font both name the resolved family, not the requested one.
    QCOMPARE(box->currentText(), used);
    QCOMPARE(box->currentFont().family(), used);
    QCOMPARE(control<QLabel>(window, QStringLiteral("pnlDefaultFont"))->text(), used);
}

QTEST_MAIN(TestLocalization)
#include "tst_localization.moc"
