#include "support/TestSupport.h"

#include "accounts/LoginPage.h"
#include "accounts/UsersPage.h"
#include "common/IniFile.h"
#include "diary/DiaryPage.h"
#include "diary/DiaryShortcuts.h"
#include "diary/IconSets.h"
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
#include <QTextEdit>
#include <QtTest>

using namespace TestSupport;

// Whole user flows on the real main window, offscreen, with temporary folders.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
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
    void tableKeysNeverReachTheText_data();
    void tableKeysNeverReachTheText();
    void shortcutsWorkInAnInactiveWindow();
    void damagedIconFileWarnsAndStartGoesOn();
    void trayModeHidesOnCloseUntilExit();
    void withoutATrayTheWindowIsNeverHidden();
    void databaseThatCannotOpenEndsTheStartCleanly();
    void unwritableSettingsStillClose();

private:
    std::unique_ptr<MainWindow> start();
    void writeSettings(const QString& section, const QString& key, const QString& value);
    QString dataFolder() const { return m_env->dataFolder() + QStringLiteral("common/Morbrook/Kelvana/"); }
    void loginAs(MainWindow& window, const QString& name, const QString& password);
    bool seen(const QString& text) const;
    // Shows the window and answers the no-users notice that an empty database brings.
    void showWithNotice(MainWindow& window);
    static bool shown(const QWidget* widget) { return widget->isVisibleTo(widget->window()); }

    std::unique_ptr<Environment> m_env;
};

void TestMainWindow::init()
{
    m_env = std::make_unique<Environment>();
    QDir().mkpath(dataFolder());
    writeSettings(QStringLiteral("Language"), QStringLiteral("File"), QStringLiteral("English.lng"));
}

void TestMainWindow::cleanup()
{
    QVERIFY2(
        Seam::unansweredDialogs().isEmpty(),
        qPrintable(Seam::unansweredDialogs().isEmpty() ? QString() : Seam::unansweredDialogs().first().text));
    QCOMPARE(Seam::pendingAnswers(), 0);
    TrayIcon::overrideAvailability(std::nullopt);
    m_env.reset();
}

std::unique_ptr<MainWindow> TestMainWindow::start()
{
    Startup::Folders folders{m_env->programFolder(), m_env->dataFolder() + QStringLiteral("documents"),
                             m_env->dataFolder() + QStringLiteral("common")};
    return std::make_unique<MainWindow>(folders);
}

void TestMainWindow::writeSettings(const QString& section, const QString& key, const QString& value)
{
    IniFile ini(dataFolder() + QStringLiteral("diary.ini"));
    ini.writeString(section, key, value);
}

bool TestMainWindow::seen(const QString& text) const
{
    for (const Seam::SeenDialog& dialog : Seam::seenDialogs())
        if (dialog.text == text)
            return true;
    return false;
}

void TestMainWindow::showWithNotice(MainWindow& window)
{
    Seam::answerNext(clickButton(QStringLiteral("btnOK")));
    window.show();
    QTRY_COMPARE(Seam::pendingAnswers(), 0);
}

void TestMainWindow::loginAs(MainWindow& window, const QString& name, const QString& password)
{
    window.loginPage()->userNameField()->setText(name);
    window.loginPage()->passwordField()->setText(password);
    window.loginPage()->login();
}

void TestMainWindow::emptyDatabaseShowsNoUsersNotice()
{
    Seam::answerNext(clickButton(QStringLiteral("btnOK")));
    auto window = start();
    QVERIFY(window->started());
    window->show();
    QTRY_VERIFY(seen(QStringLiteral("There are no users in database yet. To create a user, just enter a name "
                                    "and password and press \"OK\".")));
    QVERIFY(shown(window->loginPage()));
    QVERIFY(!shown(window->sideMenu()));
    QCOMPARE(window->windowTitle(), QStringLiteral("Kelvana"));
    QVERIFY(QFile::exists(dataFolder() + QStringLiteral("diary.db")));
}

void TestMainWindow::createAccountLogoutAndLogin()
{
    auto window = start();
    showWithNotice(*window);
    QVERIFY(shown(window->loginPage()));

    Seam::answerNext(clickButton(QStringLiteral("btnYes")));       // create "Anna"?
    Seam::answerNext(typeAndAccept(QStringLiteral("First pet?"))); // reminder question
    loginAs(*window, QStringLiteral("Anna"), QStringLiteral("secret1"));
    QVERIFY(shown(window->sideMenu()));
    QVERIFY(shown(window->diaryPage()));
    QVERIFY(!shown(window->loginPage()));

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
    auto window = start();
    Seam::answerNext(clickButton(QStringLiteral("btnYes")));
    Seam::answerNext(clickButton(QStringLiteral("btnCancel")));
    loginAs(*window, QStringLiteral("Ben"), QStringLiteral("correct horse"));
    window->logout(false);
    const QString before =
        window->database().fetchRows(QStringLiteral("SELECT pw FROM t_users")).textOf(QStringLiteral("pw"));

    Seam::answerNext(clickButton(QStringLiteral("btnOK")));
    loginAs(*window, QStringLiteral("Ben"), QStringLiteral("wrong horse"));
    QVERIFY(seen(QStringLiteral("Password is incorrect!")));
    QVERIFY(shown(window->loginPage()));
    QCOMPARE(window->loginPage()->passwordField()->text(), QStringLiteral("wrong horse"));
    QCOMPARE(
        window->database().fetchRows(QStringLiteral("SELECT pw FROM t_users")).textOf(QStringLiteral("pw")),
        before);
}

void TestMainWindow::deletingTheUserReturnsToLogin()
{
    auto window = start();
    Seam::answerNext(clickButton(QStringLiteral("btnYes")));
    Seam::answerNext(clickButton(QStringLiteral("btnCancel")));
    loginAs(*window, QStringLiteral("Cleo"), QStringLiteral("secret1"));
    window->ShowMenuPage(SideMenu::Users);
    QVERIFY(shown(window->usersPage()));

    Seam::answerNext(clickButton(QStringLiteral("btnYes")));
    auto* remove = window->findChild<QPushButton*>(QStringLiteral("btnUDelete"));
    QVERIFY(remove);
    remove->click();
    QVERIFY(shown(window->loginPage()));
    QVERIFY(!shown(window->sideMenu()));
    QCOMPARE(window->database().fetchRows(Statements::countUsers()).textOf(QStringLiteral("num")),
             QStringLiteral("0"));
}

void TestMainWindow::settingsComeBackAtNextStart()
{
    {
        auto window = start();
        window->loginPage()->userNameField()->setText(QStringLiteral("Dora O'Neil"));
        window->optionsPage()->setGeneralOption(OptionsPage::NoExitDialog, true);
        window->optionsPage()->setMenuPosition(OptionsPage::Right);
        window->optionsPage()->setMenuColor(255);
        window->optionsPage()->setFirstWeekDay(1);
        window->resize(900, 700);
        window->show();
        window->close();
    }
    IniFile ini(dataFolder() + QStringLiteral("diary.ini"));
    QCOMPARE(ini.readString(QStringLiteral("Most recent"), QStringLiteral("Last User"), {}),
             QStringLiteral("Dora O'Neil"));
    auto window = start();
    QCOMPARE(window->loginPage()->userNameField()->text(), QStringLiteral("Dora O'Neil"));
    QVERIFY(window->optionsPage()->generalOption(OptionsPage::NoExitDialog));
    QCOMPARE(window->optionsPage()->menuPosition(), int(OptionsPage::Right));
    QCOMPARE(window->optionsPage()->menuColor(), 255);
    QCOMPARE(window->sideMenu()->menuColor(), QColor(255, 0, 0));
    QCOMPARE(window->optionsPage()->firstWeekDay(), 1);
    QCOMPARE(window->size(), QSize(900, 700));
}

void TestMainWindow::firstStartAsksForLanguage()
{
    QFile::remove(dataFolder() + QStringLiteral("diary.ini"));
    m_env->writeLanguageScript(QStringLiteral("English.lng"), {});
    m_env->writeLanguageScript(
        QStringLiteral("Deutsch.lng"),
        {{QStringLiteral("MonthNames"), {{QStringLiteral("Month3"), QStringLiteral("März")}}}});
    Seam::answerNext(chooseEntry(QStringLiteral("Deutsch.lng")));
    auto window = start();
    QVERIFY(seen(QStringLiteral("Please select language:")));
    IniFile ini(dataFolder() + QStringLiteral("diary.ini"));
    QCOMPARE(ini.readString(QStringLiteral("Language"), QStringLiteral("File"), {}),
             QStringLiteral("Deutsch.lng"));
    QCOMPARE(window->language().monthNames().at(2), QStringLiteral("März"));
    QCOMPARE(window->language().monthNames().at(1), QStringLiteral("Febrary"));
}

void TestMainWindow::exitAsksUnlessOptionTwo_data()
{
    QTest::addColumn<bool>("noExitDialog");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("ends");
    QTest::newRow("asked, yes") << false << QStringLiteral("btnYes") << true;
    QTest::newRow("asked, no") << false << QStringLiteral("btnNo") << false;
    QTest::newRow("option 2 on") << true << QString() << true;
}

void TestMainWindow::exitAsksUnlessOptionTwo()
{
    QFETCH(bool, noExitDialog);
    QFETCH(QString, answer);
    QFETCH(bool, ends);
    auto window = start();
    window->optionsPage()->setGeneralOption(OptionsPage::NoExitDialog, noExitDialog);
    showWithNotice(*window);
    if (!answer.isEmpty())
        Seam::answerNext(clickButton(answer));
    window->exitCommand();
    QCOMPARE(seen(QStringLiteral("Do you really want to exit the program?")), !noExitDialog);
    QCOMPARE(window->closeConfirmed(), ends);
    QCOMPARE(window->isVisible(), !ends);
}

void TestMainWindow::logoutAndExitReactOnlyOnPictureAndCaption()
{
    auto window = start();
    Seam::answerNext(clickButton(QStringLiteral("btnYes")));
    Seam::answerNext(clickButton(QStringLiteral("btnCancel")));
    loginAs(*window, QStringLiteral("Emil"), QStringLiteral("secret1"));
    window->show();
    MenuEntry* logout = window->sideMenu()->entry(SideMenu::Logout);
    QTest::mouseClick(logout, Qt::LeftButton, {}, QPoint(2, 2));
    QVERIFY(shown(window->sideMenu()));
    QTest::mouseClick(logout->caption(), Qt::LeftButton);
    QVERIFY(!shown(window->sideMenu()));
    QVERIFY(shown(window->loginPage()));

    loginAs(*window, QStringLiteral("Emil"), QStringLiteral("secret1"));
    MenuEntry* users = window->sideMenu()->entry(SideMenu::Users);
    QTest::mouseClick(users, Qt::LeftButton, {}, QPoint(2, 2));
    QVERIFY(shown(window->usersPage()));
    QVERIFY(!shown(window->diaryPage()));
}

void TestMainWindow::windowKeepsItsMinimumSize()
{
    auto window = start();
    window->show();
    window->resize(500, 300);
    QTRY_COMPARE(window->size(), QSize(800, 600));
}

void TestMainWindow::droppingTwoFilesLoadsOnlyTheFirst()
{
    auto window = start();
    window->show();
    const QString first = m_env->dataFolder() + QStringLiteral("first.txt");
    const QString second = m_env->dataFolder() + QStringLiteral("second.TXT");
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
    QVERIFY(!window->diaryPage()->unsaved());
}

void TestMainWindow::droppedFileLoadsWhereverItLands_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("body") << QStringLiteral("redDayText");
    QTest::newRow("title") << QStringLiteral("memDayTitle");
    QTest::newRow("calendar") << QStringLiteral("calDiary");
    QTest::newRow("side menu") << QStringLiteral("pnlMenuMain");
}

void TestMainWindow::droppedFileLoadsWhereverItLands()
{
    QFETCH(QString, target);
    auto window = start();
    showWithNotice(*window);
    Seam::answerNext(clickButton(QStringLiteral("btnYes")));
    Seam::answerNext(clickButton(QStringLiteral("btnCancel")));
    loginAs(*window, QStringLiteral("Fay"), QStringLiteral("secret1"));
    const QString path = m_env->dataFolder() + QStringLiteral("note.txt");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("from the file");
    file.close();
    const QString titleBefore = window->diaryPage()->dayTitle()->toPlainText();

    dropFilesOn(window->findChild<QWidget*>(target), {QUrl::fromLocalFile(path)});

    QCOMPARE(window->diaryPage()->dayText()->toPlainText(), QStringLiteral("from the file"));
    QCOMPARE(window->diaryPage()->dayTitle()->toPlainText(), titleBefore);
}

void TestMainWindow::droppedFileOfOtherKindIsIgnored()
{
    auto window = start();
    const QString doc = m_env->dataFolder() + QStringLiteral("letter.doc");
    QFile file(doc);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not for the diary");
    file.close();
    showWithNotice(*window);
    window->diaryPage()->dayText()->setPlainText(QStringLiteral("kept"));
    dropFilesOn(window->diaryPage()->dayText(), {QUrl::fromLocalFile(doc)});
    QCOMPARE(window->diaryPage()->dayText()->toPlainText(), QStringLiteral("kept"));
}

// Save is the real command; the commands that are not built yet have stand-ins.
void TestMainWindow::shortcutsRunCtrlAndAltRowsIndependently_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("text");
    const QString typed = QStringLiteral("x");
    QTest::newRow("Ctrl+S") << int(Qt::Key_S) << int(Qt::ControlModifier) << QStringList{} << true << typed;
    QTest::newRow("Ctrl+Shift+S") << int(Qt::Key_S) << int(Qt::ControlModifier | Qt::ShiftModifier)
                                  << QStringList{} << true << typed;
    QTest::newRow("Ctrl+A is italic") << int(Qt::Key_A) << int(Qt::ControlModifier)
                                      << QStringList{QStringLiteral("Italic")} << false << typed;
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
    QTest::newRow("plain L") << int(Qt::Key_L) << 0 << QStringList{} << false << QStringLiteral("xl");
}

void TestMainWindow::shortcutsRunCtrlAndAltRowsIndependently()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QStringList, expected);
    QFETCH(bool, saved);
    QFETCH(QString, text);
    auto window = start();
    showWithNotice(*window);
    Seam::answerNext(clickButton(QStringLiteral("btnYes")));
    Seam::answerNext(clickButton(QStringLiteral("btnCancel")));
    loginAs(*window, QStringLiteral("Fay"), QStringLiteral("secret1"));
    QStringList ran;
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
    QApplication::setActiveWindow(window.get());
    QTest::keyClicks(body, QStringLiteral("x"));
    QVERIFY(window->diaryPage()->unsaved());

    QTest::keyClick(body, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QCOMPARE(ran, expected);
    QCOMPARE(!window->diaryPage()->unsaved(), saved);
    QCOMPARE(body->toPlainText(), text);
}

// Without a command, a key of the table still belongs to the Diary page: the text
// controls would delete, type or select with it.
void TestMainWindow::tableKeysNeverReachTheText_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Ctrl+K") << int(Qt::Key_K) << int(Qt::ControlModifier);
    QTest::newRow("Ctrl+A") << int(Qt::Key_A) << int(Qt::ControlModifier);
    QTest::newRow("Alt+L") << int(Qt::Key_L) << int(Qt::AltModifier);
    QTest::newRow("Alt+C") << int(Qt::Key_C) << int(Qt::AltModifier);
    QTest::newRow("Alt+R") << int(Qt::Key_R) << int(Qt::AltModifier);
    QTest::newRow("Alt+=") << int(Qt::Key_Equal) << int(Qt::AltModifier);
    QTest::newRow("Alt+-") << int(Qt::Key_Minus) << int(Qt::AltModifier);
}

void TestMainWindow::tableKeysNeverReachTheText()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    auto window = start();
    showWithNotice(*window);
    window->ShowMenuPage(SideMenu::Diary);
    QTextEdit* body = window->diaryPage()->dayText();
    QPlainTextEdit* title = window->diaryPage()->dayTitle();
    body->setPlainText(QStringLiteral("body text"));
    title->setPlainText(QStringLiteral("title text"));
    QApplication::setActiveWindow(window.get());

    body->setFocus();
    body->moveCursor(QTextCursor::Start);
    window->diaryPage()->clearUnsaved();
    QTest::keyClick(body, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(body->toPlainText(), QStringLiteral("body text"));
    QVERIFY(!body->textCursor().hasSelection());

    title->setFocus();
    title->moveCursor(QTextCursor::Start);
    QTest::keyClick(title, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(title->toPlainText(), QStringLiteral("title text"));
    QVERIFY(!title->textCursor().hasSelection());
    QVERIFY(!window->diaryPage()->unsaved());
}

// The keys belong to the window's focused control also while another program is active.
void TestMainWindow::shortcutsWorkInAnInactiveWindow()
{
    auto window = start();
    showWithNotice(*window);
    Seam::answerNext(clickButton(QStringLiteral("btnYes")));
    Seam::answerNext(clickButton(QStringLiteral("btnCancel")));
    loginAs(*window, QStringLiteral("Fay"), QStringLiteral("secret1"));
    int italics = 0;
    window->diaryPage()->shortcuts()->setHandler(DiaryShortcuts::Command::Italic, [&italics] { ++italics; });
    QTextEdit* body = window->diaryPage()->dayText();
    body->setFocus();
    QTest::keyClicks(body, QStringLiteral("keep me"));
    body->moveCursor(QTextCursor::Start);
    QApplication::setActiveWindow(nullptr);
    QVERIFY(!QApplication::focusWidget());

    Seam::answerNext(clickButton(QStringLiteral("btnNo")));
    QTest::keyClick(body, Qt::Key_D, Qt::ControlModifier);
    QTest::keyClick(body, Qt::Key_A, Qt::ControlModifier); // the text control's "select all"

    QVERIFY(seen(QStringLiteral("Are you sure?")));
    QCOMPARE(body->toPlainText(), QStringLiteral("keep me"));
    QCOMPARE(italics, 1);
    QVERIFY(!body->textCursor().hasSelection());
}

void TestMainWindow::shortcutsOnlyOnTheDiaryPage()
{
    auto window = start();
    showWithNotice(*window);
    Seam::answerNext(clickButton(QStringLiteral("btnYes")));
    Seam::answerNext(clickButton(QStringLiteral("btnCancel")));
    loginAs(*window, QStringLiteral("Fay"), QStringLiteral("secret1"));
    int saves = 0;
    window->diaryPage()->shortcuts()->setHandler(DiaryShortcuts::Command::Save, [&saves] { ++saves; });
    window->ShowMenuPage(SideMenu::Options);
    QTest::keyClick(window->optionsPage(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(saves, 0);
    window->ShowMenuPage(SideMenu::Diary);
    window->diaryPage()->dayText()->setFocus();
    QTest::keyClick(window->diaryPage()->dayText(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(saves, 1);
}

void TestMainWindow::damagedIconFileWarnsAndStartGoesOn()
{
    const QString damaged = dataFolder() + QStringLiteral("ICONS1.DAT");
    QFile file(damaged);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("TPF0\x0aTImageList garbage");
    file.close();
    writeSettings(QStringLiteral("Icon2"), QStringLiteral("Title"), QStringLiteral("Sky"));

    Seam::answerNext(clickButton(QStringLiteral("btnOK")));
    auto window = start();
    QVERIFY(window->started());
    QVERIFY(Seam::seenDialogs().last().text.contains(damaged));
    QCOMPARE(window->iconSets().title(IconSets::Weather), QStringLiteral("Sky"));
    QVERIFY(!window->iconSets().list(IconSets::Weather).picture(1).isNull());

    window->iconSets().setTitle(IconSets::Health, QStringLiteral("Body"));
    window->close();
    IniFile ini(dataFolder() + QStringLiteral("diary.ini"));
    QCOMPARE(ini.readString(QStringLiteral("Icon3"), QStringLiteral("Title"), {}), QStringLiteral("Body"));
    QCOMPARE(ini.readString(QStringLiteral("Icon2"), QStringLiteral("Title"), {}), QStringLiteral("Sky"));
}

void TestMainWindow::trayModeHidesOnCloseUntilExit()
{
    TrayIcon::overrideAvailability(true);
    writeSettings(QStringLiteral("General"), QStringLiteral("Option0"), QStringLiteral("1"));
    writeSettings(QStringLiteral("General"), QStringLiteral("Option2"), QStringLiteral("1"));
    auto window = start();
    window->showAtStart();
    QVERIFY(!window->isVisible());

    Seam::answerNext(clickButton(QStringLiteral("btnOK"))); // the no-users notice at the first showing
    window->trayIcon()->restoreWindow();
    QVERIFY(window->isVisible());
    QTRY_COMPARE(Seam::pendingAnswers(), 0);

    window->close();
    QVERIFY(!window->isVisible());
    QVERIFY(!window->closeConfirmed());
    QVERIFY(window->databaseOpen());

    window->trayIcon()->restoreWindow();
    QVERIFY(window->isVisible());
    window->exitCommand();
    QVERIFY(window->closeConfirmed());
    QVERIFY(!window->databaseOpen());
}

void TestMainWindow::withoutATrayTheWindowIsNeverHidden()
{
    TrayIcon::overrideAvailability(false);
    writeSettings(QStringLiteral("General"), QStringLiteral("Option0"), QStringLiteral("1"));
    auto window = start();
    Seam::answerNext(clickButton(QStringLiteral("btnOK")));
    window->showAtStart();
    QVERIFY(window->isVisible());
    QTRY_COMPARE(Seam::pendingAnswers(), 0);
    window->close();
    QVERIFY(window->closeConfirmed());
    QVERIFY(!window->databaseOpen());
}

void TestMainWindow::databaseThatCannotOpenEndsTheStartCleanly()
{
    const QString path = dataFolder() + QStringLiteral("diary.db");
    QFile garbage(path);
    QVERIFY(garbage.open(QIODevice::WriteOnly));
    const QByteArray bytes(4096, 'x');
    garbage.write(bytes);
    garbage.close();

    Seam::answerNext(clickButton(QStringLiteral("btnOK")));
    auto window = start();
    QVERIFY(!window->started());
    QCOMPARE(Seam::seenDialogs().last().title, QStringLiteral("Kelvana"));
    QVERIFY(Seam::seenDialogs().last().text.startsWith(QStringLiteral("Failed to open database \"") + path));
    QFile check(path);
    QVERIFY(check.open(QIODevice::ReadOnly));
    QCOMPARE(check.readAll(), bytes);
}

void TestMainWindow::unwritableSettingsStillClose()
{
    auto window = start();
    showWithNotice(*window);
    // A folder in the settings file's place cannot be written, not even by root.
    const QString ini = dataFolder() + QStringLiteral("diary.ini");
    QVERIFY(QFile::remove(ini));
    QVERIFY(QDir().mkpath(ini));
    Seam::answerNext(clickButton(QStringLiteral("btnOK")));
    window->optionsPage()->setGeneralOption(OptionsPage::NoExitDialog, true);
    window->exitCommand();
    QVERIFY(!window->isVisible());
    QVERIFY(seen(QStringLiteral("Unable to write to ") + ini));
    QVERIFY(!window->databaseOpen());
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
