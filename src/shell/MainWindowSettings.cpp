// The settings load at start and the settings save at a real close of the main window.
#include "shell/MainWindow.h"

#include "accounts/LoginPage.h"
#include "calendar/CalendarBar.h"
#include "common/Clock.h"
#include "common/DaySerial.h"
#include "common/DialogOptions.h"
#include "common/Globals.h"
#include "common/IniFile.h"
#include "common/MessageText.h"
#include "diary/DayEditor.h"
#include "diary/DiaryPage.h"
#include "diary/IconSets.h"
#include "settings/OptionsPage.h"
#include "shell/FrameStrip.h"
#include "shell/SideMenu.h"
#include "shell/TrayIcon.h"
#include "transfer/FileOps.h"
#include "widgets/CommaList.h"
#include "widgets/Dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>

#include <pwd.h>
#include <unistd.h>

namespace {

// The name is added without a separator, so the data folder string has to end with one; pattern
// and script paths below are built the same way.
QString settingsPath()
{
    return Globals::dataFolder() + QStringLiteral("diary.ini");
}
QString patternFolder()
{
    return Globals::programFolder() + QStringLiteral("Pattern/");
}
QString customPatternPath()
{
    return Globals::dataFolder() + QLatin1String(CustomPatternFileName);
}

// A listing is split into lines at CRLF and empty pieces are dropped: "a.jpg\r\nb.jpg\r\n" gives
// a.jpg and b.jpg, and an empty listing gives an empty list.
QStringList listLines(const QString& listing)
{
    return listing.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// The defaults centre the window on its screen. With a 1920 x 1080 screen and an 800 x 600 window,
// left is 960 - 400 = 560 and top is 540 - 300 = 240. The window's own screen is tried first, then
// the primary screen; with no screen at all the window's size is used, which places it near 0,0.
SettingsDefaults defaultsForWindow(const QWidget& window, const IconSets& iconSets)
{
    SettingsDefaults defaults;
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    const QSize screenSize = screen ? screen->size() : QSize(window.width(), window.height());
    defaults.windowLeft = screenSize.width() / 2 - window.width() / 2;
    defaults.windowTop = screenSize.height() / 2 - window.height() / 2;
    defaults.today = DaySerial::fromDate(Clock::today());
    defaults.patternPictures = listLines(ListFiles(patternFolder(), QStringLiteral("*.jpg")));
    for (int set = 0; set < 3; ++set)
        defaults.iconTitles[set] = iconSets.title(IconSets::Set(set));
    return defaults;
}

// The first start asks for the language; no script is active yet, so the prompt is fixed.
QString askForLanguage(const QStringList& scripts)
{
    // The scripts are offered as one comma-joined list; an empty answer falls back to English.lng.
    const QString answer = ChoiceDialog(QStringLiteral("Please select language:"), JoinCommaList(scripts));
    return answer.isEmpty() ? QStringLiteral("English.lng") : answer;
}

// Each name is looked up under MonthNames as Month1 to Month12, and the name already held is
// passed to MessageText. Globals::monthNames must already hold 12 entries, because they are
// indexed and not appended.
void loadMonthNames()
{
    QStringList& names = Globals::monthNames();
    for (int month = 1; month <= 12; ++month)
        names[month - 1] = MessageText(QStringLiteral("MonthNames"),
                                       QStringLiteral("Month") + QString::number(month), names[month - 1]);
}

// The eight dialog button and title captions are read from the Captions section of the active
// script, so this must run after setLanguageScript.
void loadDialogCaptions()
{
    OptionsType& options = DialogOptions();
    const auto caption = [](const char* key) {
        return MessageText(QStringLiteral("Captions"), QLatin1String(key));
    };
    options.CancelCaption = caption("Cancel");
    options.OkCaption = caption("OK");
    options.YesCaption = caption("Yes");
    options.NoCaption = caption("No");
    options.InformationCaption = caption("Information");
    options.ConfirmationCaption = caption("Confirmation");
    options.WarningCaption = caption("Warning");
    options.InputCaption = caption("Input");
}

} // namespace

QString MainWindow::operatingSystemUserName() const
{
    // The name comes from the password entry of the effective user. A missing entry or an empty
    // name gives "Unknown", and a longer name is cut to 255 characters.
    const passwd* entry = getpwuid(geteuid());
    if (!entry || !entry->pw_name || !*entry->pw_name)
        return QStringLiteral("Unknown");
    return QString::fromLocal8Bit(entry->pw_name).left(255);
}

void MainWindow::loadSettings()
{
    IniFile ini(settingsPath());
    // The defaults are taken from the window's size before the move and resize below, so the
    // centring uses the size the window was built with.
    const SettingsDefaults defaults = defaultsForWindow(*this, m_iconSets);
    m_settings = readSettings(ini, defaults);
    const StoredSettings& s = m_settings;

    m_optionsPage->setMessageColors(s.startColor, s.endColor);
    DialogOptions().StartColor = s.startColor;
    DialogOptions().EndColor = s.endColor;
    for (int entry = 0; entry < OptionsPage::GeneralOptionCount; ++entry)
        m_optionsPage->setGeneralOption(entry, s.generalOptions[entry]);
    m_trayIcon->setEnabled(s.generalOptions[OptionsPage::MinimizeToTray]);
    m_diaryPage->calendarBar()->setShowWeekNumbers(s.generalOptions[OptionsPage::FiscalWeeks]);

    m_patternIndex = s.patternIndex;
    // value returns an empty string for an index outside the list, so a stale index makes the path
    // the bare pattern folder. When the folder holds no pictures, the path is not set.
    if (!defaults.patternPictures.isEmpty())
        m_pattern->setPath(patternFolder() + defaults.patternPictures.value(m_patternIndex));
    m_optionsPage->setFramePattern(s.patternChangeType);
    // The custom picture takes over only when its file still exists; otherwise the listed picture
    // set above stays.
    if (s.patternChangeType == OptionsPage::Custom && QFileInfo::exists(customPatternPath())) {
        m_optionsPage->showCustomPattern(customPatternPath());
        m_pattern->setPath(customPatternPath());
    }

    const QStringList scripts = listLines(ListFolder(Globals::programFolder() + QStringLiteral("LScripts")));
    m_optionsPage->setLanguages(scripts);
    QString languageFile = s.languageFile;
    // On the first start there is no language yet. The choice is written to the file at once and
    // copied into m_settings, so that saveSettings writes it again.
    if (languageFile.isEmpty()) {
        languageFile = askForLanguage(scripts);
        writeLanguageFile(ini, languageFile);
        m_settings.languageFile = languageFile;
    }
    m_optionsPage->selectLanguage(languageFile);

    m_loginPage->userNameField()->setText(s.lastUser);
    // When no last user is stored, the login field is filled with the system user name.
    if (m_loginPage->userNameField()->text().isEmpty())
        m_loginPage->userNameField()->setText(operatingSystemUserName());

    m_optionsPage->setManagementBarPosition(s.managementBarPosition);
    m_optionsPage->setMenuPosition(s.menuPosition);
    m_optionsPage->setFirstWeekDay(s.firstDayOfWeek);
    applyDefaultBodyFont();

    // A damaged icon file does not stop the start: its set keeps the built-in pictures.
    for (const QString& damaged : m_iconSets.load(Globals::dataFolder()))
        MessageDialog(DamagedIconSetMessage(damaged), QString(), QStringLiteral("w"));

    move(s.windowLeft, s.windowTop);
    m_optionsPage->setMenuColor(s.menuColor);
    m_sideMenu->setMenuColor(ColorValue::toColor(s.menuColor));
    // A maximized window keeps its stored width and height, and they are applied only when it is
    // not maximized.
    if (s.windowMaximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    else
        resize(s.windowWidth, s.windowHeight);

    m_optionsPage->setIconSet(IconSets::Mood);

    // The script is switched only after the language question, so the month names and captions
    // below come from the chosen language.
    Globals::setLanguageScript(Globals::programFolder() + QStringLiteral("LScripts/") + languageFile);
    loadMonthNames();
    for (int set = 0; set < 3; ++set)
        m_iconSets.setTitle(IconSets::Set(set), s.iconTitles[set]);
    loadDialogCaptions();
}

// The font and colour that an empty day's text starts with.
void MainWindow::applyDefaultBodyFont()
{
    const StoredSettings& s = m_settings;
    QFont font(s.defaultFontName);
    if (s.defaultFontSize > 0)
        font.setPointSize(s.defaultFontSize);
    // The style value is a bit set: 1 bold, 2 italic, 4 underline, 8 strike-out; for example 5
    // gives bold and underlined text. A size of zero or less keeps the font's own size.
    font.setBold(s.defaultFontStyle & 1);
    font.setItalic(s.defaultFontStyle & 2);
    font.setUnderline(s.defaultFontStyle & 4);
    font.setStrikeOut(s.defaultFontStyle & 8);
    m_diaryPage->editor().setDefaultFont(font, ColorValue::toColor(s.defaultFontColor));
}

void MainWindow::saveSettings()
{
    // The copy starts from the loaded settings, so fields not collected here, such as the language
    // file and the default font, are written back unchanged.
    StoredSettings s = m_settings;
    for (int entry = 0; entry < OptionsPage::GeneralOptionCount; ++entry)
        s.generalOptions[entry] = m_optionsPage->generalOption(entry);
    s.patternIndex = m_patternIndex;
    s.patternDate = DaySerial::fromDate(Clock::today());
    s.patternChangeType = m_optionsPage->framePattern();
    s.lastUser = m_loginPage->userNameField()->text();
    s.startColor = DialogOptions().StartColor;
    s.endColor = DialogOptions().EndColor;
    s.windowColor = ColorValue::fromColor(palette().color(QPalette::Window));
    s.menuColor = m_optionsPage->menuColor();
    s.menuPosition = m_optionsPage->menuPosition();
    s.managementBarPosition = m_optionsPage->managementBarPosition();
    s.firstDayOfWeek = m_optionsPage->firstWeekDay();
    for (int set = 0; set < 3; ++set)
        s.iconTitles[set] = m_iconSets.title(IconSets::Set(set));
    // When the window is not maximized, pos gives the frame's corner, which is the same point that
    // move places in loadSettings, so the window reopens where it was.
    const QRect bounds = isMaximized() ? geometry() : QRect(pos(), size());
    s.windowLeft = bounds.x();
    s.windowTop = bounds.y();
    s.windowHeight = bounds.height();
    s.windowWidth = bounds.width();
    s.windowMaximized = isMaximized();

    IniFile ini(settingsPath());
    writeSettings(ini, s);
}
