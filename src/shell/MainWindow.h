#pragma once

#include "common/AppFolders.h"
#include "common/Language.h"
#include "common/Preferences.h"
#include "ratings/IconSets.h"
#include "storage/Session.h"
#include "storage/Startup.h"
#include <QMainWindow>
#include <QUrl>

#include <memory>
#include <optional>

class AboutPage;
class DiaryDatabase;
class DiaryPage;
class FramePattern;
class FrameStrip;
class HelpPage;
class IconSets;
class InsightPage;
class ListPage;
class LoginPage;
class DataTransferPanel;
class OptionsPage;
class PageArea;
class SideMenu;
class SingleInstance;
class TrayIcon;
class UsersPage;
class WindowSettings;
class QHBoxLayout;

// The one window of the program. It runs the start-up steps, assembles the frame, the
// side menu and the pages, switches the pages and hands them the session; the pages do
// the work.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    // Without folders the program's own are used; tests give temporary ones.
    explicit MainWindow(std::optional<Startup::Folders> folders = std::nullopt, QWidget* parent = nullptr);
    ~MainWindow() override;

    // False when a start-up step failed; the user has been told why.
    bool started() const { return m_started; }
    // True when another copy runs on the same data folder and was brought to the front instead.
    bool handedOver() const { return m_handedOver; }
    // Shows the window, or only the tray icon when the program starts in the tray.
    void showAtStart();

    // The page switch of the side menu (also used by the login with the Diary entry).
    void ShowMenuPage(int entry);
    void logout(bool dropPendingChanges);
    // The Exit entry: asks ExitProgram unless "Do not show exit dialog" is on.
    void exitCommand();

    DiaryDatabase& database() const { return *m_database; }
    bool databaseOpen() const { return m_database != nullptr; }
    DiaryPage* diaryPage() const { return m_diaryPage; }
    LoginPage* loginPage() const { return m_loginPage; }
    UsersPage* usersPage() const { return m_usersPage; }
    OptionsPage* optionsPage() const { return m_optionsPage; }
    HelpPage* helpPage() const { return m_helpPage; }
    ListPage* listPage() const { return m_listPage; }
    InsightPage* insightPage() const { return m_insightPage; }
    IconSets& iconSets() { return m_iconSets; }
    const Session& session() const { return m_session; }
    AboutPage* aboutPage() const { return m_aboutPage; }
    const AppFolders& folders() const { return m_folders; }
    Language& language() { return Language::active(); }
    Preferences& preferences() { return m_preferences; }
    SideMenu* sideMenu() const { return m_sideMenu; }
    TrayIcon* trayIcon() const { return m_trayIcon; }
    bool closeConfirmed() const { return m_closeConfirmed; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildWindow();
    void buildPages();
    void followPreferences();
    void showFramePattern();
    void useLanguageOfPreferences();
    void wireListPage();
    // The User page's import and export of the whole diary.
    void importDays();
    void exportDiary();
    void wireInsightPage();
    void wireDrafts();
    void placeSideMenu(bool right);
    bool runStartup(const std::optional<Startup::Folders>& folders);
    bool claimDataFolder();
    void bringToFront();
    void onLoggedIn();
    void onMenuEntry(int entry);
    void finishClose();
    bool trayModeOn() const;
    void checkForUsers();
    QList<QWidget*> pagesBehindLogin() const;

    std::unique_ptr<SingleInstance> m_instance;
    std::unique_ptr<DiaryDatabase> m_database;
    Session m_session;
    AppFolders m_folders;
    Preferences m_preferences;
    IconSets m_iconSets;
    std::unique_ptr<WindowSettings> m_settings;
    FramePattern* m_pattern = nullptr;
    FrameStrip* m_top = nullptr;
    FrameStrip* m_bottom = nullptr;
    FrameStrip* m_left = nullptr;
    FrameStrip* m_right = nullptr;
    FrameStrip* m_center = nullptr;
    SideMenu* m_sideMenu = nullptr;
    PageArea* m_pageArea = nullptr;
    QHBoxLayout* m_middle = nullptr;
    LoginPage* m_loginPage = nullptr;
    DiaryPage* m_diaryPage = nullptr;
    ListPage* m_listPage = nullptr;
    InsightPage* m_insightPage = nullptr;
    UsersPage* m_usersPage = nullptr;
    OptionsPage* m_optionsPage = nullptr;
    DataTransferPanel* m_transferPanel = nullptr;
    HelpPage* m_helpPage = nullptr;
    AboutPage* m_aboutPage = nullptr;
    TrayIcon* m_trayIcon = nullptr;
    bool m_closeConfirmed = false;
    bool m_started = false;
    bool m_handedOver = false;
    bool m_checkedUsersOnce = false;
    bool m_leftForAnotherProgram = false;
    bool m_closed = false;
};
