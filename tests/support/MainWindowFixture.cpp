/*
 * Drives the real main window the way a user would, on folders inside the Environment's temporary
 * directory. The constructor prepares a settings file that names English.lng, and start() builds a
 * window on folders(). The show and login helpers queue Seam answers before the actions whose
 * dialogs they answer. The fixture owns the window, and every helper after start() assumes that
 * one exists.
 */
#include "support/MainWindowFixture.h"

#include "accounts/Accounts.h"

#include "accounts/LoginPage.h"
#include "common/IniFile.h"
#include "diary/DiaryPage.h"
#include "shell/MainWindow.h"
#include "storage/DiaryDatabase.h"
#include "storage/Startup.h"
#include "storage/Statements.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <QTest>

namespace TestSupport {

MainWindowFixture::MainWindowFixture()
{
    // Made up front, with every missing parent, so that writeSetting has a folder to write
    // diary.ini into before the first start.
    QDir().mkpath(dataFolder());
    writeSetting(QStringLiteral("Language"), QStringLiteral("File"), QStringLiteral("English.lng"));
}

// The window goes before the folders and the globals it uses.
MainWindowFixture::~MainWindowFixture()
{
    m_window.reset();
}

QString MainWindowFixture::dataFolder() const
{
    // Lies three levels below the common folder that folders() hands to the window.
    return m_environment.dataFolder() + QStringLiteral("common/Morbrook/Kelvana/");
}

void MainWindowFixture::writeSetting(const QString& section, const QString& key, const QString& value)
{
    IniFile(dataFolder() + QStringLiteral("diary.ini")).writeString(section, key, value);
}

void MainWindowFixture::copyShippedResources()
{
    const QDir shipped(QStringLiteral(KELVANA_RESOURCES));
    // Copies every file at any depth below the shipped resources to the same relative path in the
    // program folder, so <resources>/a/b.txt becomes <program>/a/b.txt; an unreadable source is
    // written as the text <missing>.
    QDirIterator files(shipped.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString source = files.next();
        writeFile(m_environment.programFolder() + shipped.relativeFilePath(source), readFile(source));
    }
}

Startup::Folders MainWindowFixture::folders() const
{
    return {m_environment.programFolder(), m_environment.dataFolder() + QStringLiteral("documents"),
            m_environment.dataFolder() + QStringLiteral("common")};
}

MainWindow* MainWindowFixture::start()
{
    // The old window is destroyed before the new one is built, so two windows never use the same
    // folders at once.
    m_window.reset();
    m_window = std::make_unique<MainWindow>(folders());
    return m_window.get();
}

MainWindow* MainWindowFixture::startShown()
{
    start();
    show(true);
    return m_window.get();
}

void MainWindowFixture::showAnsweringNotice()
{
    show(false);
}

void MainWindowFixture::show(bool activate)
{
    // Decided before showing: only an open database whose user count reads "0" brings the notice,
    // and the short-circuit keeps a closed database from being queried.
    const bool noUsers =
        m_window->databaseOpen() &&
        m_window->database().fetchRows(Statements::countUsers()).textOf(QStringLiteral("num")) ==
            QStringLiteral("0");
    if (noUsers)
        Seam::answerNext(clickButton(QStringLiteral("btnOK")));
    m_window->show();
    if (activate)
        QApplication::setActiveWindow(m_window.get());
    // The notice comes once the window is on screen.
    if (noUsers)
        QTRY_COMPARE(Seam::pendingAnswers(), 0);
}

void MainWindowFixture::enterLogin(const QString& name, const QString& password)
{
    m_window->loginPage()->userNameField()->setText(name);
    m_window->loginPage()->passwordField()->setText(password);
    m_window->loginPage()->login();
}

void MainWindowFixture::login(const QString& name, const QString& password)
{
    enterLogin(name, password);
    verifyDiaryPageShown(name);
}

void MainWindowFixture::createAccountAndLogin(const QString& name, const QString& password)
{
    // The three answers are taken in this order by the dialogs that login() brings for a name not
    // yet stored.
    Seam::answerNext(clickButton(QStringLiteral("btnYes")));    // create the account?
    Seam::answerNext(clickButton(QStringLiteral("btnCancel"))); // no reminder question
    Seam::answerNext(clickButton(QStringLiteral("btnOK")));     // the recovery code of its encryption
    login(name, password);
}

void MainWindowFixture::createPlainAccountAndLogin(const QString& name, const QString& password)
{
    createAccountAndLogin(name, password);
    // Turns off the new account's encryption, passing an empty value, for the id of the session
    // just opened.
    Accounts(m_window->database()).decrypt(m_window->session().userId(), {});
}

void MainWindowFixture::verifyDiaryPageShown(const QString& name)
{
    // isVisibleTo is judged against the window itself, so it holds whether or not the window is on
    // screen.
    QVERIFY2(m_window->diaryPage()->isVisibleTo(m_window.get()),
             qPrintable(QStringLiteral("no Diary page after the login of ") + name));
}

} // namespace TestSupport
