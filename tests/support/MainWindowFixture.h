#pragma once

#include "storage/Startup.h"
#include "support/TestSupport.h"

#include <memory>

class MainWindow;

namespace TestSupport {

// The real main window on temporary folders, started as a user starts the program: the
// settings file names the English language script, and the first start creates an empty
// database. Dialogs are answered through the Seam as in every user interface test.
class MainWindowFixture
{
public:
    MainWindowFixture();
    ~MainWindowFixture();
    MainWindowFixture(const MainWindowFixture&) = delete;
    MainWindowFixture& operator=(const MainWindowFixture&) = delete;

    Environment& environment() { return m_environment; }
    // Where the window keeps diary.db, diary.ini and the icon files.
    QString dataFolder() const;
    // The folders every window of the fixture starts on.
    Startup::Folders folders() const;
    // Writes one value of diary.ini, for the next start to read.
    void writeSetting(const QString& section, const QString& key, const QString& value);
    // Copies the shipped language scripts and frame pictures into the program folder.
    void copyShippedResources();

    // A new window, not shown yet; an earlier one is destroyed first. The fixture owns it.
    MainWindow* start();
    // start(), then shown as the active window, ready for typing.
    MainWindow* startShown();
    // Shows the window; the no-users notice that an empty database brings is answered.
    void showAnsweringNotice();
    MainWindow* window() const { return m_window.get(); }

    // Types name and password on the Login page and logs in; the test answers what follows.
    void enterLogin(const QString& name, const QString& password);
    // Logs in as a stored user; the Diary page must follow.
    void login(const QString& name, const QString& password);
    // Logs in as a new user: creates the account (encrypted, as every new one), without a
    // reminder question.
    void createAccountAndLogin(const QString& name, const QString& password);
    // The same, then with its encryption turned off: its rows keep the stored form of older
    // installations, for tests that look at the stored bytes.
    void createPlainAccountAndLogin(const QString& name, const QString& password);

private:
    void show(bool activate);
    void verifyDiaryPageShown(const QString& name);

    Environment m_environment;
    std::unique_ptr<MainWindow> m_window;
};

} // namespace TestSupport
