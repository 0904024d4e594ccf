/*
 * Drives whole user flows on a real main window through the MainWindowFixture: each test starts
 * the window, acts on it the way a user would with clicks, keys, file drops and settings, then
 * checks pages, dialogs, the database, the settings file and file modes. Dialogs never block,
 * because Seam::answerNext sets up the reply for the next dialog before the action that shows it,
 * and Seam::seenDialogs records what was shown. A new fixture is built before each test and
 * dropped after it, so no window, folder or queued answer carries over to the next test. Cleanup
 * also requires every queued answer to have been used.
 */
#include "support/MainWindowFixture.h"

#include "accounts/LoginPage.h"
#include "accounts/UsersPage.h"
#include "common/IniFile.h"
#include "diary/DiaryPage.h"
#include "diary/DiaryShortcuts.h"
#include "ratings/IconSets.h"
#include "search/SearchTab.h"
#include "settings/OptionsPage.h"
#include "shell/MainWindow.h"
#include "shell/SideMenu.h"
#include "shell/TrayIcon.h"
#include "storage/DiaryDatabase.h"
#include "storage/Statements.h"
#include "widgets/Seam.h"

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTextEdit>
#include <QtTest>
#include <sys/stat.h>

using namespace TestSupport;

// Whole user flows on the real main window, offscreen, with temporary folders.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs init before and cleanup after every test slot, so each test gets its own fixture
    // and temporary folders.
    void init();
    void cleanup();

    void emptyDatabaseShowsNoUsersNotice();
    void createAccountLogoutAndLogin();
    void wrongPasswordChangesNothing();
    void deletingTheUserReturnsToLogin();
    void settingsComeBackAtNextStart();
    void firstStartAsksForLanguage();
    void exitAsksUnlessOptionTwo_data();
    void exitAsksUnlessOptionTwo();
    void logoutAndExitReactOnlyOnPictureAndCaption();
    void windowKeepsItsMinimumSize();
    void droppingTwoFilesLoadsOnlyTheFirst();
    void droppedFileOfOtherKindIsIgnored();
    void droppedFileLoadsWhereverItLands_data();
    void droppedFileLoadsWhereverItLands();
    void shortcutsRunCtrlAndAltRowsIndependently_data();
    void shortcutsRunCtrlAndAltRowsIndependently();
    void shortcutsOnlyOnTheDiaryPage();
    void formattingKeysBelongToTheDayText_data();
    void formattingKeysBelongToTheDayText();
    void typingAfterCtrlAStaysInTheField_data();
    void typingAfterCtrlAStaysInTheField();
    void shortcutsWorkInAnInactiveWindow();
    void damagedIconFileWarnsAndStartGoesOn();
    void trayModeHidesOnCloseUntilExit();
    void withoutATrayTheWindowIsNeverHidden();
    void windowAndTrayShowTheProgramIcon();
    void databaseThatCannotOpenEndsTheStartCleanly();
    void backupThatIsNoDiaryIsToldAndLeft();
    void firstStartKeepsTheDataPrivate();
    void dataOpenToOthersIsNarrowedAtStart();
    void unwritableSettingsStillClose();

private:
    // isVisibleTo against the widget's own window tells which page or menu would be on screen,
    // even while the offscreen window itself was never shown.
    static bool shown(const QWidget* widget) { return widget->isVisibleTo(widget->window()); }

    // Owned here and rebuilt for every test; the windows that tests get from start() are reached
    // through it.
    std::unique_ptr<MainWindowFixture> m_fixture;
};

void TestMainWindow::init()
{
    // A fresh fixture, so settings files, databases and answers from the previous test are gone.
    m_fixture = std::make_unique<MainWindowFixture>();
}

void TestMainWindow::cleanup()
{
    // Fails the test if a queued dialog answer was never used, which means an expected dialog did
    // not appear.
    VERIFY_ALL_ANSWERS_USED();
    m_fixture.reset();
    // Clears the tray availability forced by the tray tests, so later tests see the real value
    // again.
    TrayIcon::overrideAvailability(std::nullopt);
}

void TestMainWindow::emptyDatabaseShowsNoUsersNotice()
{
    // Queued before start because the no-users notice is shown while the window starts and is
    // first shown.
    Seam::answerNext(clickButton(QStringLiteral("btnOK")));
    MainWindow* window = m_fixture->start();
    QVERIFY(window->started());
    window->show();
    // QTRY polls the event loop, since the notice may only appear after show() has been processed.
    QTRY_VERIFY(seen(QStringLiteral("There are no users in database yet. To create a user, just enter a name "
                                    "and password and press \"OK\".")));
    QVERIFY(shown(window->loginPage()));
    QVERIFY(!shown(window->sideMenu()));
    QCOMPARE(window->windowTitle(), QStringLiteral("Kelvana"));
    // Starting on an empty folder must create the database file even though no user exists yet.
    QVERIFY(QFile::exists(m_fixture->dataFolder() + QStringLiteral("diary.db")));
}

void TestMainWindow::createAccountLogoutAndLogin()
{
    MainWindow* window = m_fixture->start();
    m_fixture->showAnsweringNotice();
    QVERIFY(shown(window->loginPage()));

    // The answers are used in the order the dialogs come: confirm creating the new user, type the
    // reminder question, then close the recovery code notice.
    Seam::answerNext(clickButton(QStringLiteral("btnYes")));       // create "Anna"?
    Seam::answerNext(typeAndAccept(QStringLiteral("First pet?"))); // reminder question
    Seam::answerNext(clickButton(QStringLiteral("btnOK")));        // its recovery code
    m_fixture->enterLogin(QStringLiteral("Anna"), QStringLiteral("secret1"));
    QVERIFY(shown(window->sideMenu()));
    QVERIFY(shown(window->diaryPage()));
    QVERIFY(!shown(window->loginPage()));

    // The login page keeps the last user name after a logout but clears the password field, as the
    // next checks show.
    window->logout(false);
    QVERIFY(shown(window->loginPage()));
    QVERIFY(!shown(window->sideMenu()));
    QCOMPARE(window->loginPage()->userNameField()->text(), QStringLiteral("Anna"));
    QVERIFY(window->loginPage()->passwordField()->text().isEmpty());

    window->loginPage()->passwordField()->setText(QStringLiteral("secret1"));
    window->loginPage()->login();
    QVERIFY(shown(window->diaryPage()));
}

void TestMainWindow::wrongPasswordChangesNothing()
{
    MainWindow* window = m_fixture->start();
    m_fixture->createAccountAndLogin(QStringLiteral("Ben"), QStringLiteral("correct horse"));
    window->logout(false);
    // Snapshot of the stored password value, so the failed login can be shown not to rewrite it.
    const QString before =
        window->database().fetchRows(QStringLiteral("SELECT pw FROM t_users")).textOf(QStringLiteral("pw"));

    Seam::answerNext(clickButton(QStringLiteral("btnOK")));
    m_fixture->enterLogin(QStringLiteral("Ben"), QStringLiteral("wrong horse"));
    QVERIFY(seen(QStringLiteral("Password is incorrect!")));
    QVERIFY(shown(window->loginPage()));
    // After a wrong password the typed text stays in the field; it is not cleared as it is after a
    // logout.
    QCOMPARE(window->loginPage()->passwordField()->text(), QStringLiteral("wrong horse"));
    QCOMPARE(
        window->database().fetchRows(QStringLiteral("SELECT pw FROM t_users")).textOf(QStringLiteral("pw")),
        before);
}

void TestMainWindow::deletingTheUserReturnsToLogin()
{
    MainWindow* window = m_fixture->start();
    m_fixture->createAccountAndLogin(QStringLiteral("Cleo"), QStringLiteral("secret1"));
    window->ShowMenuPage(SideMenu::Users);
    QVERIFY(shown(window->usersPage()));

    Seam::answerNext(clickButton(QStringLiteral("btnYes")));
    // The delete button is found by its object name; its confirmation is the btnYes answer queued
    // above.
    FIND_CONTROL(QPushButton, remove, window, QStringLiteral("btnUDelete"));
    QVERIFY(remove);
    remove->click();
    QVERIFY(shown(window->loginPage()));
    QVERIFY(!shown(window->sideMenu()));
    // countUsers yields its count in a column named "num", compared here as text.
    QCOMPARE(window->database().fetchRows(Statements::countUsers()).textOf(QStringLiteral("num")),
             QStringLiteral("0"));
}

void TestMainWindow::settingsComeBackAtNextStart()
{
    {
        // The inner block ends this first run; closing the window is what writes the settings that
        // the second start reads.
        MainWindow* window = m_fixture->start();
        // The apostrophe checks that the name survives writing to and reading from the settings
        // file.
        window->loginPage()->userNameField()->setText(QStringLiteral("Dora O'Neil"));
        window->preferences().setGeneralOption(OptionsPage::NoExitDialog, true);
        window->preferences().setMenuPosition(OptionsPage::Right);
        // A single integer colour; 255 is 0x0000FF, read back below as red 255, green 0, blue 0,
        // so the lowest byte is the red part.
        window->preferences().setMenuColor(255);
        window->preferences().setFirstDayOfWeek(1);
        // 900 x 700 is above the 800 x 600 minimum, so the size is kept as set and must come back
        // unchanged.
        window->resize(900, 700);
        window->show();
        window->close();
    }
    IniFile ini(m_fixture->dataFolder() + QStringLiteral("diary.ini"));
    QCOMPARE(ini.readString(QStringLiteral("Most recent"), QStringLiteral("Last User"), {}),
             QStringLiteral("Dora O'Neil"));
    // A second start over the same data folder must restore everything set in the first run.
    MainWindow* window = m_fixture->start();
    QCOMPARE(window->loginPage()->userNameField()->text(), QStringLiteral("Dora O'Neil"));
    QVERIFY(window->preferences().generalOption(OptionsPage::NoExitDialog));
    QCOMPARE(window->preferences().menuPosition(), int(OptionsPage::Right));
    QCOMPARE(window->preferences().menuColor(), 255);
    QCOMPARE(window->sideMenu()->menuColor(), QColor(255, 0, 0));
    QCOMPARE(window->preferences().firstDayOfWeek(), 1);
    QCOMPARE(window->size(), QSize(900, 700));
}

void TestMainWindow::firstStartAsksForLanguage()
{
    // Without a settings file the start counts as a first start and asks for the language.
    QFile::remove(m_fixture->dataFolder() + QStringLiteral("diary.ini"));
    m_fixture->environment().writeLanguageScript(QStringLiteral("English.lng"), {});
    m_fixture->environment().writeLanguageScript(
        QStringLiteral("Deutsch.lng"),
        {{QStringLiteral("MonthNames"), {{QStringLiteral("Month3"), QStringLiteral("März")}}}});
    // A script that does not name its language is listed by its file name without ".lng".
    Seam::answerNext(chooseEntry(QStringLiteral("Deutsch")));
    // The queued chooseEntry answer picks the entry in the language question shown during this
    // start.
    MainWindow* window = m_fixture->start();
    QVERIFY(seen(QStringLiteral("Please select language:")));
    IniFile ini(m_fixture->dataFolder() + QStringLiteral("diary.ini"));
    QCOMPARE(ini.readString(QStringLiteral("Language"), QStringLiteral("File"), {}),
             QStringLiteral("Deutsch.lng"));
    // Index 2 is the third month, taken from the chosen script; index 1 is not in the script and
    // keeps the built-in text.
    QCOMPARE(window->language().monthNames().at(2), QStringLiteral("März"));
    QCOMPARE(window->language().monthNames().at(1), QStringLiteral("Febrary"));
}

void TestMainWindow::exitAsksUnlessOptionTwo_data()
{
    QTest::addColumn<bool>("noExitDialog");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("ends");
    // Option 2 is the NoExitDialog general option; with it off the exit question is asked, and the
    // button answer decides whether the window ends.
    QTest::newRow("asked, yes") << false << QStringLiteral("btnYes") << true;
    QTest::newRow("asked, no") << false << QStringLiteral("btnNo") << false;
    // No answer is queued because no question is expected; a queued but unused answer would fail
    // in cleanup.
    QTest::newRow("option 2 on") << true << QString() << true;
}

void TestMainWindow::exitAsksUnlessOptionTwo()
{
    QFETCH(bool, noExitDialog);
    QFETCH(QString, answer);
    QFETCH(bool, ends);
    MainWindow* window = m_fixture->start();
    window->preferences().setGeneralOption(OptionsPage::NoExitDialog, noExitDialog);
    m_fixture->showAnsweringNotice();
    // Only the rows that expect the exit question queue a button for it.
    if (!answer.isEmpty())
        Seam::answerNext(clickButton(answer));
    window->exitCommand();
    QCOMPARE(seen(QStringLiteral("Do you really want to exit the program?")), !noExitDialog);
    // closeConfirmed and visibility both follow the answer: No keeps the window open and
    // unconfirmed.
    QCOMPARE(window->closeConfirmed(), ends);
    QCOMPARE(window->isVisible(), !ends);
}

void TestMainWindow::logoutAndExitReactOnlyOnPictureAndCaption()
{
    MainWindow* window = m_fixture->start();
    m_fixture->createAccountAndLogin(QStringLiteral("Emil"), QStringLiteral("secret1"));
    window->show();
    MenuEntry* logout = window->sideMenu()->entry(SideMenu::Logout);
    // A click at (2, 2) hits the entry's corner, outside its picture and caption, so the Logout
    // entry must not react and the side menu stays.
    QTest::mouseClick(logout, Qt::LeftButton, {}, QPoint(2, 2));
    QVERIFY(shown(window->sideMenu()));
    // A click on the caption itself does log out, which hides the side menu and brings back the
    // login page.
    QTest::mouseClick(logout->caption(), Qt::LeftButton);
    QVERIFY(!shown(window->sideMenu()));
    QVERIFY(shown(window->loginPage()));

    m_fixture->enterLogin(QStringLiteral("Emil"), QStringLiteral("secret1"));
    MenuEntry* users = window->sideMenu()->entry(SideMenu::Users);
    // The Users entry reacts to the same corner click that Logout ignored, switching from the
    // diary page to the users page.
    QTest::mouseClick(users, Qt::LeftButton, {}, QPoint(2, 2));
    QVERIFY(shown(window->usersPage()));
    QVERIFY(!shown(window->diaryPage()));
}

void TestMainWindow::windowKeepsItsMinimumSize()
{
    MainWindow* window = m_fixture->start();
    window->show();
    window->resize(500, 300);
    // The window refuses to shrink below 800 x 600; QTRY waits until the resize has been applied.
    QTRY_COMPARE(window->size(), QSize(800, 600));
}

void TestMainWindow::droppingTwoFilesLoadsOnlyTheFirst()
{
    MainWindow* window = m_fixture->start();
    window->show();
    const QString first = m_fixture->environment().dataFolder() + QStringLiteral("first.txt");
    // The upper-case extension checks that the file kind is matched without regard to case.
    const QString second = m_fixture->environment().dataFolder() + QStringLiteral("second.TXT");
    // The first file holds non-ASCII text, so the check below also shows it is read as UTF-8.
    for (const auto& [path, text] : {std::pair{first, QByteArray("Grüße from the first file")},
                                     std::pair{second, QByteArray("second")}}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // On the text itself, which would otherwise take the drop and insert the file's address.
    window->ShowMenuPage(SideMenu::Diary);
    dropFilesOn(window->diaryPage()->dayText(), {QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)});
    QCOMPARE(window->diaryPage()->dayText()->toPlainText(), QString::fromUtf8("Grüße from the first file"));
    // Text loaded from a file does not count as an unsaved change.
    QVERIFY(!window->diaryPage()->unsaved());
}

void TestMainWindow::droppedFileLoadsWhereverItLands_data()
{
    QTest::addColumn<QString>("target");
    // Each row names the object a file is dropped on; wherever it lands, its content must go into
    // the day text.
    QTest::newRow("body") << QStringLiteral("redDayText");
    QTest::newRow("title") << QStringLiteral("memDayTitle");
    QTest::newRow("calendar") << QStringLiteral("calDiary");
    QTest::newRow("side menu") << QStringLiteral("pnlMenuMain");
}

void TestMainWindow::droppedFileLoadsWhereverItLands()
{
    QFETCH(QString, target);
    MainWindow* window = m_fixture->start();
    m_fixture->showAnsweringNotice();
    m_fixture->createAccountAndLogin(QStringLiteral("Fay"), QStringLiteral("secret1"));
    const QString path = m_fixture->environment().dataFolder() + QStringLiteral("note.txt");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("from the file");
    file.close();
    // Taken before the drop, so it can be shown that the title does not take the file's text even
    // when the drop lands on it.
    const QString titleBefore = window->diaryPage()->dayTitle()->toPlainText();

    // Looked up by object name among the window's children, so the same test covers body, title,
    // calendar and side menu.
    FIND_CONTROL(QWidget, dropTarget, window, target);
    dropFilesOn(dropTarget, {QUrl::fromLocalFile(path)});

    QCOMPARE(window->diaryPage()->dayText()->toPlainText(), QStringLiteral("from the file"));
    QCOMPARE(window->diaryPage()->dayTitle()->toPlainText(), titleBefore);
}

void TestMainWindow::droppedFileOfOtherKindIsIgnored()
{
    MainWindow* window = m_fixture->start();
    const QString doc = m_fixture->environment().dataFolder() + QStringLiteral("letter.doc");
    QFile file(doc);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not for the diary");
    file.close();
    m_fixture->showAnsweringNotice();
    // Text set first, so an ignored drop shows as this text left as it was.
    window->diaryPage()->dayText()->setPlainText(QStringLiteral("kept"));
    // A .doc file is not a kind the diary loads, so the drop must change nothing.
    dropFilesOn(window->diaryPage()->dayText(), {QUrl::fromLocalFile(doc)});
    QCOMPARE(window->diaryPage()->dayText()->toPlainText(), QStringLiteral("kept"));
}

// Save is the real command; the commands that are not built yet have stand-ins.
void TestMainWindow::shortcutsRunCtrlAndAltRowsIndependently_data()
{
    // Each row gives a key with modifiers, the commands expected to run in order, whether the page
    // ends up saved, and the final body text.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("text");
    const QString typed = QStringLiteral("x");
    // Save has no handler below, so Ctrl+S runs the real save: the typed "x" stays and the page is
    // no longer unsaved.
    QTest::newRow("Ctrl+S") << int(Qt::Key_S) << int(Qt::ControlModifier) << QStringList{} << true << typed;
    QTest::newRow("Ctrl+Shift+S") << int(Qt::Key_S) << int(Qt::ControlModifier | Qt::ShiftModifier)
                                  << QStringList{} << true << typed;
    QTest::newRow("Ctrl+A is italic") << int(Qt::Key_A) << int(Qt::ControlModifier)
                                      << QStringList{QStringLiteral("Italic")} << false << typed;
    // Ctrl+Alt+L matches a key in the Ctrl row and one in the Alt row, so both commands run, first
    // Bullets and then AlignLeft.
    QTest::newRow("Ctrl+Alt+L") << int(Qt::Key_L) << int(Qt::ControlModifier | Qt::AltModifier)
                                << QStringList{QStringLiteral("Bullets"), QStringLiteral("AlignLeft")}
                                << false << typed;
    QTest::newRow("Alt+L") << int(Qt::Key_L) << int(Qt::AltModifier)
                           << QStringList{QStringLiteral("AlignLeft")} << false << typed;
    QTest::newRow("Alt+=") << int(Qt::Key_Equal) << int(Qt::AltModifier)
                           << QStringList{QStringLiteral("FontLarger")} << false << typed;
    QTest::newRow("Alt+Shift+_") << int(Qt::Key_Underscore) << int(Qt::AltModifier | Qt::ShiftModifier)
                                 << QStringList{QStringLiteral("FontSmaller")} << false << typed;
    QTest::newRow("F3") << int(Qt::Key_F3) << 0 << QStringList{QStringLiteral("FindNext")} << false << typed;
    // Without modifiers the key is typed as text, so "x" followed by "l" gives "xl" and no command
    // runs.
    QTest::newRow("plain L") << int(Qt::Key_L) << 0 << QStringList{} << false << QStringLiteral("xl");
}

void TestMainWindow::shortcutsRunCtrlAndAltRowsIndependently()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QStringList, expected);
    QFETCH(bool, saved);
    QFETCH(QString, text);
    MainWindow* window = m_fixture->start();
    m_fixture->showAnsweringNotice();
    m_fixture->createAccountAndLogin(QStringLiteral("Fay"), QStringLiteral("secret1"));
    QStringList ran;
    // Each handler records its command's name, so the order of the commands a key runs can be
    // compared with the row's list.
    const std::pair<DiaryShortcuts::Command, const char*> commands[] = {
        {DiaryShortcuts::Command::Italic, "Italic"},
        {DiaryShortcuts::Command::Bullets, "Bullets"},
        {DiaryShortcuts::Command::AlignLeft, "AlignLeft"},
        {DiaryShortcuts::Command::FontLarger, "FontLarger"},
        {DiaryShortcuts::Command::FontSmaller, "FontSmaller"},
        {DiaryShortcuts::Command::FindNext, "FindNext"},
    };
    for (const auto& [command, name] : commands)
        window->diaryPage()->shortcuts()->setHandler(
            command, [&ran, name = QString::fromLatin1(name)] { ran << name; });
    QTextEdit* body = window->diaryPage()->dayText();
    body->setFocus();
    QApplication::setActiveWindow(window);
    // Typing one letter first makes the page unsaved, so a row can show whether its key saved it.
    QTest::keyClicks(body, QStringLiteral("x"));
    QVERIFY(window->diaryPage()->unsaved());

    QTest::keyClick(body, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QCOMPARE(ran, expected);
    // saved is true exactly when the page is no longer marked unsaved after the key.
    QCOMPARE(!window->diaryPage()->unsaved(), saved);
    QCOMPARE(body->toPlainText(), text);
}

// In the day text a formatting key belongs to the Diary page: the text control would delete,
// type or select with it. Its command runs instead (Ctrl+K opens the colour chooser, left
// with Escape). In the title the key keeps the field's own meaning: no command runs and the
// focus stays in the title.
void TestMainWindow::formattingKeysBelongToTheDayText_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("asksForColour");
    // Only Ctrl+K opens a dialog, the colour chooser, so only its row queues an answer.
    QTest::newRow("Ctrl+K") << int(Qt::Key_K) << int(Qt::ControlModifier) << true;
    QTest::newRow("Ctrl+A") << int(Qt::Key_A) << int(Qt::ControlModifier) << false;
    QTest::newRow("Ctrl+B") << int(Qt::Key_B) << int(Qt::ControlModifier) << false;
    QTest::newRow("Alt+L") << int(Qt::Key_L) << int(Qt::AltModifier) << false;
    QTest::newRow("Alt+C") << int(Qt::Key_C) << int(Qt::AltModifier) << false;
    QTest::newRow("Alt+R") << int(Qt::Key_R) << int(Qt::AltModifier) << false;
    QTest::newRow("Alt+=") << int(Qt::Key_Equal) << int(Qt::AltModifier) << false;
    QTest::newRow("Alt+-") << int(Qt::Key_Minus) << int(Qt::AltModifier) << false;
}

void TestMainWindow::formattingKeysBelongToTheDayText()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, asksForColour);
    MainWindow* window = m_fixture->start();
    m_fixture->showAnsweringNotice();
    window->ShowMenuPage(SideMenu::Diary);
    if (asksForColour)
        Seam::answerNext(pressEscape());
    QTextEdit* body = window->diaryPage()->dayText();
    QPlainTextEdit* title = window->diaryPage()->dayTitle();
    body->setPlainText(QStringLiteral("body text"));
    title->setPlainText(QStringLiteral("title text"));
    QApplication::setActiveWindow(window);

    body->setFocus();
    // The cursor is put at the start and the unsaved mark cleared, so any edit, deletion or
    // selection made by the key would show.
    body->moveCursor(QTextCursor::Start);
    window->diaryPage()->clearUnsaved();
    QTest::keyClick(body, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(body->toPlainText(), QStringLiteral("body text"));
    QVERIFY(!body->textCursor().hasSelection());
    // Kept to prove that the key in the title applies no formatting to the body.
    const QTextCharFormat formatAfterBody = body->currentCharFormat();
    // The number of dialogs so far; the same key in the title must show none.
    const int dialogsAfterBody = int(Seam::seenDialogs().size());

    title->setFocus();
    QTest::keyClick(title, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // In the title the key keeps the field's own meaning: the focus stays there and no page
    // command moves it.
    QCOMPARE(window->focusWidget(), title);
    QCOMPARE(body->toPlainText(), QStringLiteral("body text"));
    QCOMPARE(body->currentCharFormat(), formatAfterBody);
    QCOMPARE(int(Seam::seenDialogs().size()), dialogsAfterBody);
}

// Ctrl+A in a field selects its text, and what is typed next replaces it there: nothing goes
// into the day text, which the user did not choose. Page commands still work from the field.
void TestMainWindow::typingAfterCtrlAStaysInTheField_data()
{
    QTest::addColumn<QString>("field");
    // Object names of the two fields to check: the day title and the search text.
    QTest::newRow("title") << QStringLiteral("memDayTitle");
    QTest::newRow("find field") << QStringLiteral("edtSearchText");
}

void TestMainWindow::typingAfterCtrlAStaysInTheField()
{
    QFETCH(QString, field);
    // Started shown, since the mouse click below needs a visible target to give it the focus.
    MainWindow* window = m_fixture->startShown();
    m_fixture->createAccountAndLogin(QStringLiteral("Fay"), QStringLiteral("secret1"));
    DiaryPage* page = window->diaryPage();
    FIND_CONTROL(QTabWidget, pgcDiaryLists, page, QStringLiteral("pgcDiaryLists"));
    // The search field sits on a tab of the diary lists, so that tab is made current before the
    // field can be clicked.
    if (field == QStringLiteral("edtSearchText"))
        pgcDiaryLists->setCurrentWidget(page->searchTab());
    FIND_CONTROL(QWidget, target, page, field);
    QApplication::setActiveWindow(window);
    QTest::mouseClick(target, Qt::LeftButton);
    QTest::keyClicks(target, QStringLiteral("old words"));
    // QTRY waits until the click has given the field the focus before Ctrl+A is pressed.
    QTRY_COMPARE(window->focusWidget(), target);

    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    // Typing after Ctrl+A replaces the selected "old words", so the field ends up holding only
    // "new".
    QTest::keyClicks(target, QStringLiteral("new"));

    QCOMPARE(window->focusWidget(), target);
    const QString text =
        target->property(field == QStringLiteral("memDayTitle") ? "plainText" : "text").toString();
    QCOMPARE(text, QStringLiteral("new"));
    QVERIFY(page->dayText()->toPlainText().isEmpty());
    // Ctrl+A is also the page's Italic command; the body must not have been switched to italic by
    // it.
    QVERIFY(!page->dayText()->currentCharFormat().fontItalic());

    QTest::keyClick(target, Qt::Key_S, Qt::ControlModifier); // the Save command of the page
    QCOMPARE(window->focusWidget(), target);
    QVERIFY(!page->unsaved());
    // The save from the field stores exactly one diary row.
    QCOMPARE(window->database().fetchRows(QStringLiteral("SELECT id FROM t_diary")).rowCount(), 1);
}

// The keys belong to the window's focused control also while another program is active.
void TestMainWindow::shortcutsWorkInAnInactiveWindow()
{
    MainWindow* window = m_fixture->start();
    m_fixture->showAnsweringNotice();
    m_fixture->createAccountAndLogin(QStringLiteral("Fay"), QStringLiteral("secret1"));
    int italics = 0;
    window->diaryPage()->shortcuts()->setHandler(DiaryShortcuts::Command::Italic, [&italics] { ++italics; });
    QTextEdit* body = window->diaryPage()->dayText();
    body->setFocus();
    QTest::keyClicks(body, QStringLiteral("keep me"));
    body->moveCursor(QTextCursor::Start);
    // No active window and no focus widget, as while another program has the focus.
    QApplication::setActiveWindow(nullptr);
    QVERIFY(!QApplication::focusWidget());

    // The No answer is for the question that Ctrl+D asks; answering No is what leaves the body
    // text as it was.
    Seam::answerNext(clickButton(QStringLiteral("btnNo")));
    QTest::keyClick(body, Qt::Key_D, Qt::ControlModifier);
    QTest::keyClick(body, Qt::Key_A, Qt::ControlModifier); // the text control's "select all"

    QVERIFY(seen(QStringLiteral("Are you sure?")));
    QCOMPARE(body->toPlainText(), QStringLiteral("keep me"));
    // Ctrl+A ran the page's Italic command once instead of selecting all the text.
    QCOMPARE(italics, 1);
    QVERIFY(!body->textCursor().hasSelection());
}

void TestMainWindow::shortcutsOnlyOnTheDiaryPage()
{
    MainWindow* window = m_fixture->start();
    m_fixture->showAnsweringNotice();
    m_fixture->createAccountAndLogin(QStringLiteral("Fay"), QStringLiteral("secret1"));
    int saves = 0;
    // The handler counts saves, so a save run from another page would show.
    window->diaryPage()->shortcuts()->setHandler(DiaryShortcuts::Command::Save, [&saves] { ++saves; });
    window->ShowMenuPage(SideMenu::Options);
    // Pressed on the options page: the diary shortcuts must not react there.
    QTest::keyClick(window->optionsPage(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(saves, 0);
    window->ShowMenuPage(SideMenu::Diary);
    window->diaryPage()->dayText()->setFocus();
    // The same key in the day text runs the handler, proving it is set up and that only the page
    // decides.
    QTest::keyClick(window->diaryPage()->dayText(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(saves, 1);
}

void TestMainWindow::damagedIconFileWarnsAndStartGoesOn()
{
    // writeFile returns the path it wrote; the content is not a valid icon list, and the warning
    // must name that path.
    const QString damaged =
        writeFile(m_fixture->dataFolder() + QStringLiteral("ICONS1.DAT"), "TPF0\x0aTImageList garbage");
    // Section Icon2 holds the title of the Weather set, as the check below shows.
    m_fixture->writeSetting(QStringLiteral("Icon2"), QStringLiteral("Title"), QStringLiteral("Sky"));

    // The OK answers the warning about the damaged icon file; the start must go on after it.
    Seam::answerNext(clickButton(QStringLiteral("btnOK")));
    MainWindow* window = m_fixture->start();
    QVERIFY(window->started());
    QVERIFY(Seam::seenDialogs().last().text.contains(damaged));
    QCOMPARE(window->iconSets().title(IconSets::Weather), QStringLiteral("Sky"));
    // The Weather set still has a picture at index 1 even though an icon file is damaged.
    QVERIFY(!window->iconSets().list(IconSets::Weather).picture(1).isNull());

    // Section Icon3 belongs to Health; closing writes the new title there and leaves the Weather
    // title in Icon2.
    window->iconSets().setTitle(IconSets::Health, QStringLiteral("Body"));
    window->close();
    IniFile ini(m_fixture->dataFolder() + QStringLiteral("diary.ini"));
    QCOMPARE(ini.readString(QStringLiteral("Icon3"), QStringLiteral("Title"), {}), QStringLiteral("Body"));
    QCOMPARE(ini.readString(QStringLiteral("Icon2"), QStringLiteral("Title"), {}), QStringLiteral("Sky"));
}

void TestMainWindow::trayModeHidesOnCloseUntilExit()
{
    // Forces a tray to be available, so the test does not depend on the desktop it runs on.
    TrayIcon::overrideAvailability(true);
    // With Option0 set and a tray at hand, the window stays hidden at start; Option2 makes the
    // exit command end without asking.
    m_fixture->writeSetting(QStringLiteral("General"), QStringLiteral("Option0"), QStringLiteral("1"));
    m_fixture->writeSetting(QStringLiteral("General"), QStringLiteral("Option2"), QStringLiteral("1"));
    MainWindow* window = m_fixture->start();
    window->showAtStart();
    QVERIFY(!window->isVisible());

    // The no-users notice comes at the first showing of the window, not at start, so it is queued
    // only now.
    Seam::answerNext(clickButton(QStringLiteral("btnOK"))); // the no-users notice at the first showing
    window->trayIcon()->restoreWindow();
    QVERIFY(window->isVisible());
    // Waits until the notice has been shown and answered.
    QTRY_COMPARE(Seam::pendingAnswers(), 0);

    // In tray mode closing only hides the window: the close is not confirmed and the database
    // stays open.
    window->close();
    QVERIFY(!window->isVisible());
    QVERIFY(!window->closeConfirmed());
    QVERIFY(window->databaseOpen());

    window->trayIcon()->restoreWindow();
    QVERIFY(window->isVisible());
    // The exit command really ends the program, which closes the database.
    window->exitCommand();
    QVERIFY(window->closeConfirmed());
    QVERIFY(!window->databaseOpen());
}

void TestMainWindow::withoutATrayTheWindowIsNeverHidden()
{
    // Without a tray, Option0 cannot hide the window, so it is shown at start and the no-users
    // notice appears right away.
    TrayIcon::overrideAvailability(false);
    m_fixture->writeSetting(QStringLiteral("General"), QStringLiteral("Option0"), QStringLiteral("1"));
    MainWindow* window = m_fixture->start();
    Seam::answerNext(clickButton(QStringLiteral("btnOK")));
    window->showAtStart();
    QVERIFY(window->isVisible());
    QTRY_COMPARE(Seam::pendingAnswers(), 0);
    // Closing then ends the program at once and closes the database.
    window->close();
    QVERIFY(window->closeConfirmed());
    QVERIFY(!window->databaseOpen());
}

// The icon is compiled into the program from a static library, where a resource that is not
// linked in leaves the window and the tray without a picture; it must be the desktop's icon.
void TestMainWindow::windowAndTrayShowTheProgramIcon()
{
    MainWindow* window = m_fixture->start();
    // The tray icon object is found as a child of the window's tray icon, so its picture can be
    // compared directly.
    const auto* tray = window->trayIcon()->findChild<QSystemTrayIcon*>();
    QVERIFY(tray);
    for (const int size : {16, 48, 256}) {
        // KELVANA_ICONS is a path given at build time to the installed pictures; each size has its
        // own file.
        const QImage installed = QImage(QStringLiteral(KELVANA_ICONS "/kelvana-%1.png").arg(size))
                                     .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QVERIFY(!installed.isNull());
        for (const QIcon& icon : {window->windowIcon(), tray->icon()})
            QCOMPARE(icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                     installed);
    }
}

void TestMainWindow::databaseThatCannotOpenEndsTheStartCleanly()
{
    // 4096 bytes of 'x' make a file that does not open as a database.
    const QByteArray bytes(4096, 'x');
    const QString path = writeFile(m_fixture->dataFolder() + QStringLiteral("diary.db"), bytes);

    Seam::answerNext(clickButton(QStringLiteral("btnOK")));
    MainWindow* window = m_fixture->start();
    // started() is false: the start ends after the error dialog, which the queued OK closes.
    QVERIFY(!window->started());
    QCOMPARE(Seam::seenDialogs().last().title, QStringLiteral("Kelvana"));
    QVERIFY(Seam::seenDialogs().last().text.startsWith(QStringLiteral("Failed to open database \"") + path));
    QFile check(path);
    QVERIFY(check.open(QIODevice::ReadOnly));
    // The unreadable file must be left byte for byte as it was, not replaced with a new database.
    QCOMPARE(check.readAll(), bytes);
}

// An empty diary.bak once replaced the diary with a fresh, empty one.
void TestMainWindow::backupThatIsNoDiaryIsToldAndLeft()
{
    const QString database = m_fixture->dataFolder() + QStringLiteral("diary.db");
    const QString backup = m_fixture->dataFolder() + QStringLiteral("diary.bak");
    // The database is made with one user, so it is not empty and its bytes can be compared after
    // the start.
    DiaryDatabase::open(database)->runWithValues(
        Statements::insertUser(),
        {BoundValue::text(QStringLiteral("anna")), BoundValue::text(QStringLiteral("x"))});
    // The temporary QFile is closed at the end of the statement, leaving an empty diary.bak.
    QVERIFY(QFile(backup).open(QIODevice::WriteOnly));
    // The script gives known texts for both messages; %s is replaced by the backup's path, and the
    // two messages are joined by a blank line.
    m_fixture->environment().writeLanguageScript(
        QStringLiteral("English.lng"),
        {{QStringLiteral("Messages"),
          {{QStringLiteral("RestoreRefused"), QStringLiteral("Not restored: %s.")},
           {QStringLiteral("BackupEmpty"), QStringLiteral("Nothing in it.")}}}});
    QFile file(database);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    Seam::answerNext(clickButton(QStringLiteral("btnOK")));
    MainWindow* window = m_fixture->start();
    QVERIFY(window->started());
    QVERIFY(seen(QStringLiteral("Not restored: ") + backup + QStringLiteral(".\n\nNothing in it.")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The database keeps its exact bytes, and the backup file is still there.
    QCOMPARE(file.readAll(), before);
    QVERIFY(QFileInfo::exists(backup));
}

namespace {

// Returns the permission bits of a path, or -1 when stat fails; a regular file with mode 0100644
// gives 0644.
int modeOf(const QString& path)
{
    struct stat status = {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 0777) : -1;
}

} // namespace

void TestMainWindow::firstStartKeepsTheDataPrivate()
{
    ::umask(022); // the desktop's usual one: new files readable by everyone
    // The data folder is removed, so the program must create it and its files itself.
    QVERIFY(QDir(m_fixture->dataFolder()).removeRecursively());
    {
        Seam::answerNext(pressEscape()); // the language question of a first start
        MainWindow* window = m_fixture->start();
        QVERIFY(window->started());
        // Set so that closing does not ask the exit question, which has no queued answer.
        window->preferences().setGeneralOption(OptionsPage::NoExitDialog, true);
        m_fixture->showAnsweringNotice();
        window->close();
    }
    // Under umask 022 a new folder would be 0755 and new files 0644; the program narrows them to
    // 0700 and 0600.
    QCOMPARE(modeOf(m_fixture->dataFolder()), 0700);
    QCOMPARE(modeOf(m_fixture->dataFolder() + QStringLiteral("diary.db")), 0600);
    QCOMPARE(modeOf(m_fixture->dataFolder() + QStringLiteral("diary.ini")), 0600);
}

// A portable copy keeps the diary beside the program: files that are not the program's stay as they are.
void TestMainWindow::dataOpenToOthersIsNarrowedAtStart()
{
    ::umask(022);
    const QString folder = m_fixture->dataFolder();
    DiaryDatabase::open(folder + QStringLiteral("diary.db"));
    // Two files that are not the program's: one that still gets narrowed and one that must keep
    // its mode.
    for (const QString& name : {QStringLiteral("PicOfDay.jpg"), QStringLiteral("notes.txt")}) {
        QFile file(folder + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    for (const QString& name : {QStringLiteral("diary.db"), QStringLiteral("diary.ini"),
                                QStringLiteral("PicOfDay.jpg"), QStringLiteral("notes.txt")})
        QCOMPARE(::chmod(QFile::encodeName(folder + name).constData(), 0644), 0);
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0755), 0);

    MainWindow* window = m_fixture->start();
    QVERIFY(window->started());
    QCOMPARE(modeOf(folder), 0700);
    QCOMPARE(modeOf(folder + QStringLiteral("diary.db")), 0600);
    QCOMPARE(modeOf(folder + QStringLiteral("diary.ini")), 0600);
    QCOMPARE(modeOf(folder + QStringLiteral("PicOfDay.jpg")), 0600);
    // notes.txt is not one of the program's files, so its 0644 is left as it was.
    QCOMPARE(modeOf(folder + QStringLiteral("notes.txt")), 0644);
}

void TestMainWindow::unwritableSettingsStillClose()
{
    MainWindow* window = m_fixture->start();
    m_fixture->showAnsweringNotice();
    // A folder in the settings file's place cannot be written, not even by root.
    const QString ini = m_fixture->dataFolder() + QStringLiteral("diary.ini");
    // Removed first, so a folder of the same name can be made in its place.
    QVERIFY(QFile::remove(ini));
    QVERIFY(QDir().mkpath(ini));
    // The OK answers the error about the settings file that cannot be written.
    Seam::answerNext(clickButton(QStringLiteral("btnOK")));
    // Set so that exiting asks nothing and only the write error is shown.
    window->preferences().setGeneralOption(OptionsPage::NoExitDialog, true);
    window->exitCommand();
    QVERIFY(!window->isVisible());
    QVERIFY(seen(QStringLiteral("Unable to write to ") + ini));
    // Even after the write error the window closes and the database is closed.
    QVERIFY(!window->databaseOpen());
}

// QTEST_MAIN creates the application object and runs each private slot as a test, with init and
// cleanup around it.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
