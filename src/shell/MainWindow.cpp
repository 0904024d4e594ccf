#include "shell/MainWindow.h"

#include "accounts/LoginPage.h"
#include "accounts/UsersPage.h"
#include "calendar/CalendarBar.h"
#include "common/AppError.h"
#include "common/ColorValue.h"
#include "common/DaySerial.h"
#include "common/DialogLook.h"
#include "common/MessageText.h"
#include "diary/DayEditor.h"
#include "diary/DiaryPage.h"
#include "diary/EntryLists.h"
#include "exchange/ExchangeDialogs.h"
#include "help/HelpPage.h"
#include "insight/InsightPage.h"
#include "ratings/IconSets.h"
#include "reports/ListPage.h"
#include "settings/DataTransferPanel.h"
#include "settings/OptionsPage.h"
#include "shell/AboutPage.h"
#include "shell/Application.h"
#include "shell/FrameStrip.h"
#include "shell/PageArea.h"
#include "shell/ProgramIcon.h"
#include "shell/SideMenu.h"
#include "shell/SingleInstance.h"
#include "shell/TrayIcon.h"
#include "shell/WindowSettings.h"
#include "spelling/Spelling.h"
#include "storage/DiaryDatabase.h"
#include "storage/Startup.h"
#include "widgets/ActionGuard.h"
#include "widgets/Dialogs.h"
#include "widgets/FormTranslation.h"
#include "widgets/Seam.h"

#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMimeData>
#include <QSessionManager>

namespace {
constexpr int DesignedWidth = 800;
constexpr int DesignedHeight = 600;
} // namespace

MainWindow::MainWindow(std::optional<Startup::Folders> folders, QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(QStringLiteral("Kelvana"));
    setWindowIcon(programIcon());
    buildWindow();
    m_started = Application::guard([this, &folders] { m_started = runStartup(folders); }) && m_started;
}

MainWindow::~MainWindow() = default;

void MainWindow::buildWindow()
{
    resize(DesignedWidth, DesignedHeight);
    setMinimumSize(DesignedWidth, DesignedHeight);
    setAcceptDrops(true);
    m_closeConfirmed = false;

    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("pnlContent"));
    setCentralWidget(content);

    m_pattern = new FramePattern(this);
    m_top = new FrameStrip(QStringLiteral("Top"), *m_pattern, content);
    m_bottom = new FrameStrip(QStringLiteral("Bottom"), *m_pattern, content);
    m_left = new FrameStrip(QStringLiteral("Left"), *m_pattern, content);
    m_right = new FrameStrip(QStringLiteral("Right"), *m_pattern, content);
    m_center = new FrameStrip(QStringLiteral("Center"), *m_pattern, content);
    m_top->setFixedHeight(FrameThickness);
    m_bottom->setFixedHeight(FrameThickness);
    m_left->setFixedWidth(FrameThickness);
    m_right->setFixedWidth(FrameThickness);
    m_center->setFixedWidth(FrameThickness);

    m_sideMenu = new SideMenu(content);
    m_pageArea = new PageArea(content);

    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    m_middle = new QHBoxLayout;
    m_middle->setSpacing(0);
    grid->addWidget(m_top, 0, 0, 1, 3);
    grid->addWidget(m_left, 1, 0);
    grid->addLayout(m_middle, 1, 1);
    grid->addWidget(m_right, 1, 2);
    grid->addWidget(m_bottom, 2, 0, 1, 3);
    placeSideMenu(false);

    // As designed only the Login page shows; the menu and the centre strip wait for a login.
    m_sideMenu->hide();
    m_center->hide();
    m_trayIcon = new TrayIcon(this, this);
    // Before any page follows the language: the pages may read texts the translation set.
    connect(&Language::active(), &Language::changed, this, [this] { TranslateForm(*this); });
    connect(m_sideMenu, &SideMenu::entryActivated, this,
            guarded([this](SideMenu::Entry entry) { onMenuEntry(entry); }));
}

// The pages work on the database, so they are placed once it is open.
void MainWindow::buildPages()
{
    m_loginPage = new LoginPage(*m_database, m_session, m_pageArea);
    m_diaryPage = new DiaryPage(*m_database, m_session, m_iconSets, m_folders.data, m_pageArea);
    m_listPage = new ListPage(*m_database, m_session, m_iconSets, m_folders.data, m_pageArea);
    m_insightPage = new InsightPage(*m_database, m_session, m_iconSets, m_pageArea);
    m_optionsPage = new OptionsPage(m_preferences, m_iconSets, m_folders, m_pageArea);
    m_transferPanel = new DataTransferPanel(*m_database, m_folders, m_optionsPage);
    m_optionsPage->addToLeftColumn(m_transferPanel);
    m_helpPage = new HelpPage(m_folders, m_pageArea);
    m_helpPage->FillHelpList();
    m_aboutPage = new AboutPage(WebAddresses::ofThisBuild(), m_pageArea);
    m_usersPage = new UsersPage(*m_database, m_session, m_pageArea);
    for (QWidget* page : {static_cast<QWidget*>(m_diaryPage), static_cast<QWidget*>(m_listPage),
                          static_cast<QWidget*>(m_optionsPage), static_cast<QWidget*>(m_helpPage),
                          static_cast<QWidget*>(m_aboutPage), static_cast<QWidget*>(m_loginPage),
                          static_cast<QWidget*>(m_usersPage), static_cast<QWidget*>(m_insightPage)})
        m_pageArea->addPage(page);
    m_loginPage->show();

    connect(m_loginPage, &LoginPage::loggedIn, this, guarded(this, &MainWindow::onLoggedIn));
    connect(m_loginPage, &LoginPage::exitRequested, this, guarded([this] {
                m_closeConfirmed = true;
                close();
            }));
    connect(m_usersPage, &UsersPage::userDeleted, this, guarded([this] {
                const qint64 deleted = m_session.userId();
                logout(true);
                m_diaryPage->spelling()->forgetAccount(deleted);
            }));
    connect(m_usersPage, &UsersPage::importRequested, this, guarded(this, &MainWindow::importDays));
    connect(m_usersPage, &UsersPage::exportRequested, this, guarded(this, &MainWindow::exportDiary));
    // The rating titles that the user did not choose are the language's.
    connect(&Language::active(), &Language::changed, &m_iconSets,
            [this] { m_iconSets.setLanguageTitles(IconSets::translatedTitles()); });
    followPreferences();
    wireListPage();
    wireInsightPage();
    wireDrafts();
}

// The day being edited is kept as a draft whenever the program may be ended without asking:
// the user went to another program (also when the screen locks, which takes the focus), or
// the desktop session ends. A lock without a change of focus shows Qt nothing; the draft then
// stands as it was written a few seconds after the last change.
void MainWindow::wireDrafts()
{
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            Application::guard([this] { m_diaryPage->editor().keepDraftNow(); });
    });
    connect(
        qApp, &QGuiApplication::commitDataRequest, this,
        [this](QSessionManager&) { Application::guard([this] { m_diaryPage->editor().keepDraftNow(); }); },
        Qt::DirectConnection);
}

// The pages follow the preferences themselves; the window follows them for its own parts: the
// tray, the side menu, the frame, the dialogs' look and the language everything is shown in.
void MainWindow::followPreferences()
{
    m_loginPage->followPreferences(m_preferences);
    m_diaryPage->followPreferences(m_preferences);
    m_aboutPage->followLanguage(m_preferences, m_folders.program + QStringLiteral("Texts/"));
    DialogLook::follow(&m_preferences);
    connect(&m_preferences, &Preferences::generalOptionsChanged, this, guarded([this] {
        m_trayIcon->setEnabled(m_preferences.generalOption(Preferences::MinimizeToTray));
    }));
    connect(&m_preferences, &Preferences::menuChanged, this, guarded([this] {
        m_sideMenu->setMenuColor(ColorValue::toColor(m_preferences.menuColor()));
        placeSideMenu(m_preferences.menuPosition() == Preferences::Right);
    }));
    connect(&m_preferences, &Preferences::framePatternChanged, this, guarded([this] { showFramePattern(); }));
    connect(&m_preferences, &Preferences::languageChanged, this,
            guarded([this] { useLanguageOfPreferences(); }));
    connect(m_transferPanel, &DataTransferPanel::databaseReplaced, this, guarded([this] {
                m_diaryPage->editor().databaseReplaced();
                if (m_session.hasUser())
                    m_diaryPage->fillForUser();
            }));
    connect(m_transferPanel, &DataTransferPanel::restartNeeded, this, [this] {
        m_closeConfirmed = true;
        m_trayIcon->setEnabled(false);
        close();
    });
}

void MainWindow::showFramePattern()
{
    if (const QString picture = m_settings->framePicture(); !picture.isEmpty())
        m_pattern->setPath(picture);
}

// The window's own texts first, then everybody else who follows the language.
void MainWindow::useLanguageOfPreferences()
{
    Language::active().setScript(m_folders.languageScript(m_preferences.languageFile()));
}

void MainWindow::wireListPage()
{
    m_diaryPage->calendarBar()->registerCalendar(m_listPage->calStart());
    m_diaryPage->calendarBar()->registerCalendar(m_listPage->calEnd());
    connect(m_diaryPage, &DiaryPage::reportRequested, m_listPage,
            guarded([this](qint64 day, bool preview) { m_listPage->BuildReport(day, day, preview); }));
}

// A day clicked on the Insight page opens on the Diary page, as a listed entry does.
void MainWindow::wireInsightPage()
{
    m_insightPage->setWeekDayNames([] { return Language::active().weekDayNames(); });
    connect(m_insightPage, &InsightPage::dayOpenRequested, this, guarded([this](const QDate& day) {
                ShowMenuPage(SideMenu::Diary);
                m_diaryPage->entryLists().OpenDay(day);
            }));
    connect(&Language::active(), &Language::changed, m_insightPage, [this] {
        if (m_insightPage->isVisible())
            runAction([this] { m_insightPage->refresh(); });
    });
}

void MainWindow::placeSideMenu(bool right)
{
    m_middle->removeWidget(m_sideMenu);
    m_middle->removeWidget(m_center);
    m_middle->removeWidget(m_pageArea);
    if (right) {
        m_middle->addWidget(m_pageArea, 1);
        m_middle->addWidget(m_center);
        m_middle->addWidget(m_sideMenu);
    } else {
        m_middle->addWidget(m_sideMenu);
        m_middle->addWidget(m_center);
        m_middle->addWidget(m_pageArea, 1);
    }
}

bool MainWindow::runStartup(const std::optional<Startup::Folders>& folders)
{
    const Startup::Folders found = folders ? *folders : Startup::Folders::ofThisProgram();
    m_folders.program = found.program;
    m_folders.data = Startup::resolveDataFolder(found.program, found.userDocuments, found.commonDocuments);
    if (!claimDataFolder())
        return false;
    Startup::keepDataPrivate(m_folders.data);
    const Startup::PendingRestore restore = Startup::completePendingRestore(m_folders.data);
    m_database = DiaryDatabase::open(m_folders.data + QStringLiteral("diary.db"));
    m_settings = std::make_unique<WindowSettings>(m_folders, *this, m_preferences, m_iconSets);
    buildPages();
    m_settings->load();
    m_diaryPage->calendarBar()->startStep();
    // Told once the settings have chosen the language.
    if (const QString refused = restore.message(); !refused.isEmpty())
        MessageDialog(refused, QString(), QStringLiteral("w"));
    return true;
}

// Before anything in the data folder is read or changed: a second copy leaves the diary of
// the running one alone.
bool MainWindow::claimDataFolder()
{
    m_instance = std::make_unique<SingleInstance>(m_folders.data);
    switch (m_instance->claim()) {
    case SingleInstance::Claim::Running:
        connect(m_instance.get(), &SingleInstance::frontRequested, this, &MainWindow::bringToFront);
        return true;
    case SingleInstance::Claim::HandedOver:
        m_handedOver = true;
        return false;
    case SingleInstance::Claim::Unanswered:
        break;
    }
    throw AppError(
        FillPlaceholder(Message(QStringLiteral("DiaryInUse")), QDir::toNativeSeparators(m_folders.data)));
}

// Also from tray mode; a dialog open at the time stays above the window. While the start still
// asks its questions, only the question comes forward.
void MainWindow::bringToFront()
{
    if (m_started) {
        setWindowState(windowState() & ~Qt::WindowMinimized);
        m_trayIcon->restoreWindow();
    }
    if (QWidget* dialog = QApplication::activeModalWidget()) {
        dialog->raise();
        dialog->activateWindow();
    }
}

void MainWindow::showAtStart()
{
    if (trayModeOn())
        return; // only the tray icon shows; a left press on it brings the window
    show();
}

bool MainWindow::trayModeOn() const
{
    return m_trayIcon->hidesWindow();
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_checkedUsersOnce || !m_loginPage)
        return;
    m_checkedUsersOnce = true;
    // After the window is on screen, so that the notice stands above it.
    QMetaObject::invokeMethod(
        this, [this] { checkForUsers(); }, Qt::QueuedConnection);
}

// The no-users check runs each time the user comes back to the program from elsewhere.
// Activation that moves between this window and its own dialogs does not count: the
// notice's own closing would otherwise bring it back at once.
void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    if (!isActiveWindow()) {
        m_leftForAnotherProgram = QApplication::activeWindow() == nullptr;
    } else if (m_leftForAnotherProgram) {
        m_leftForAnotherProgram = false;
        checkForUsers();
    }
}

void MainWindow::checkForUsers()
{
    if (m_loginPage && m_database)
        Application::guard([this] { m_loginPage->checkForUsers(); });
}

void MainWindow::onMenuEntry(int entry)
{
    switch (entry) {
    case SideMenu::Logout:
        logout(false);
        break;
    case SideMenu::Exit:
        exitCommand();
        break;
    default:
        ShowMenuPage(entry);
        break;
    }
}

QList<QWidget*> MainWindow::pagesBehindLogin() const
{
    return {m_diaryPage, m_listPage, m_insightPage, m_optionsPage, m_helpPage, m_aboutPage, m_usersPage};
}

void MainWindow::ShowMenuPage(int entry)
{
    m_sideMenu->highlight(SideMenu::Entry(entry));
    m_diaryPage->setVisible(entry == SideMenu::Diary);
    m_listPage->setVisible(entry == SideMenu::List);
    m_insightPage->setVisible(entry == SideMenu::Insight);
    m_optionsPage->setVisible(entry == SideMenu::Options);
    m_helpPage->setVisible(entry == SideMenu::Help);
    m_aboutPage->setVisible(entry == SideMenu::About);
    m_usersPage->setVisible(entry == SideMenu::Users);
}

// A pending change of the day is saved (or dropped) first: stored later, it would overwrite the
// day that the import brought.
void MainWindow::importDays()
{
    m_diaryPage->offerToSave();
    ImportDialog dialog(*m_database, m_session.userId(), this);
    connect(&dialog, &ImportDialog::imported, this, [this] { m_diaryPage->fillForUser(); });
    Seam::exec(dialog);
}

void MainWindow::exportDiary()
{
    m_diaryPage->offerToSave();
    const qint64 first = DaySerial::fromDate(QDate(1600, 1, 1));
    const qint64 last = DaySerial::fromDate(QDate(3000, 12, 31));
    ExportDialog dialog(
        *m_database, m_session.userId(), first, last, m_iconSets,
        [this, first, last](const QString& file) { return m_listPage->writeReportPdf(first, last, file); },
        this);
    Seam::exec(dialog);
}

void MainWindow::onLoggedIn()
{
    m_diaryPage->fillForUser();
    m_usersPage->fill();
    m_listPage->resetList();
    m_loginPage->hide();
    m_sideMenu->show();
    m_center->show();
    ShowMenuPage(SideMenu::Diary);
    m_diaryPage->editor().offerDraft();
}

void MainWindow::logout(bool dropPendingChanges)
{
    if (!dropPendingChanges)
        m_diaryPage->offerToSave(); // a failing save stops the logout with the changes kept
    m_diaryPage->clearUnsaved();
    m_diaryPage->editor().dropDraft(); // also the draft of an account just deleted
    for (QWidget* page : pagesBehindLogin())
        page->hide();
    m_sideMenu->hide();
    m_center->hide();
    m_loginPage->clearPassword();
    m_database->keyring().lock(); // the account's key is wiped until its next login
    m_loginPage->show();
}

void MainWindow::exitCommand()
{
    if (!m_preferences.generalOption(Preferences::NoExitDialog) &&
        !MessageDialog(Message(QStringLiteral("ExitProgram")), QString(), QStringLiteral("c")))
        return;
    m_closeConfirmed = true;
    m_trayIcon->setEnabled(false);
    close();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (m_closed) {
        event->accept();
        return;
    }
    if (m_diaryPage && !Application::guard([this] { m_diaryPage->offerToSave(); })) {
        // The changes could not be stored: the window stays so that they are not lost.
        event->ignore();
        return;
    }
    hide();
    if (!trayModeOn())
        m_closeConfirmed = true;
    if (!m_closeConfirmed) {
        event->ignore();
        return;
    }
    finishClose();
    event->accept();
}

// A real close: the settings are written and the database closed, whatever fails on the way.
void MainWindow::finishClose()
{
    m_closed = true;
    // The question before the close took or dropped the changes: a draft now is a leftover.
    if (m_diaryPage)
        Application::guard([this] { m_diaryPage->editor().dropDraft(); });
    if (m_database)
        Application::guard([this] { m_settings->save(); });
    m_database.reset();
    m_instance.reset(); // a next start may run at once
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (width() < DesignedWidth || height() < DesignedHeight)
        resize(qMax(width(), DesignedWidth), qMax(height(), DesignedHeight));
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

// Drops anywhere on the window reach the Diary page, also those on its text fields.
void MainWindow::dropEvent(QDropEvent* event)
{
    event->acceptProposedAction();
    const QList<QUrl> urls = event->mimeData()->urls();
    if (m_diaryPage)
        Application::guard([this, &urls] { m_diaryPage->dropFiles(urls); });
}
