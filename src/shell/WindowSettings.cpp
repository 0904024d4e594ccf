#include "shell/WindowSettings.h"

#include "accounts/LoginPage.h"
#include "calendar/CalendarBar.h"
#include "common/Clock.h"
#include "common/ColorValue.h"
#include "common/DaySerial.h"
#include "common/DialogOptions.h"
#include "common/IniFile.h"
#include "common/Language.h"
#include "common/ScriptLanguage.h"
#include "diary/AttributesPanel.h"
#include "diary/DayEditor.h"
#include "diary/DiaryPage.h"
#include "diary/EditorOptionsPage.h"
#include "diary/FormattingBar.h"
#include "diary/IconSets.h"
#include "help/HelpPage.h"
#include "settings/OptionsPage.h"
#include "shell/AboutPage.h"
#include "shell/FrameStrip.h"
#include "shell/SideMenu.h"
#include "shell/TrayIcon.h"
#include "transfer/FileOps.h"
#include "widgets/CommaList.h"
#include "widgets/Dialogs.h"
#include "widgets/FormTranslation.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>

#include <algorithm>

#include <pwd.h>
#include <unistd.h>

namespace {

QStringList listLines(const QString& listing)
{
    return listing.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// The first start asks for the language; no script is active yet, so the prompt is fixed.
// The list shows each language by its own name, sorted, with the system's language chosen;
// the answer is the script's file name, as diary.ini keeps it.
QString askForLanguage(const QString& folder, const QStringList& scripts)
{
    QList<std::pair<QString, QString>> languages; // own name, file name
    for (const QString& fileName : scripts)
        languages.append({ScriptLanguageName(folder + fileName), fileName});
    std::sort(languages.begin(), languages.end(), [](const auto& left, const auto& right) {
        return QString::localeAwareCompare(left.first, right.first) < 0;
    });
    QStringList names;
    for (const auto& language : languages)
        names.append(language.first);
    const QString english = QStringLiteral("English.lng");
    const QString systemScript = ScriptForLocale(folder, scripts);
    const QString preselected = systemScript.isEmpty() ? english : systemScript;
    const QString answer = ChoiceDialog(QStringLiteral("Please select language:"), JoinCommaList(names),
                                        ScriptLanguageName(folder + preselected));
    for (const auto& language : languages) {
        if (language.first == answer)
            return language.second;
    }
    return english;
}

QString operatingSystemUserName()
{
    const passwd* entry = getpwuid(geteuid());
    if (!entry || !entry->pw_name || !*entry->pw_name)
        return QStringLiteral("Unknown");
    return QString::fromLocal8Bit(entry->pw_name).left(255);
}

} // namespace

WindowSettings::WindowSettings(const AppFolders& folders, const Targets& targets)
    : m_folders(folders), m_to(targets)
{
}

QString WindowSettings::patternFolder() const
{
    return m_folders.program + QStringLiteral("Pattern/");
}

QString WindowSettings::customPatternPath() const
{
    return m_folders.data + QLatin1String(CustomPatternFileName);
}

void WindowSettings::load()
{
    const QWidget& window = *m_to.window;
    SettingsDefaults defaults;
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    const QSize screenSize = screen ? screen->size() : window.size();
    defaults.windowLeft = screenSize.width() / 2 - window.width() / 2;
    defaults.windowTop = screenSize.height() / 2 - window.height() / 2;
    defaults.today = DaySerial::fromDate(Clock::today());
    defaults.patternPictures = listLines(ListFiles(patternFolder(), QStringLiteral("*.jpg")));
    for (int set = 0; set < 3; ++set)
        defaults.iconTitles[set] = m_to.iconSets->title(IconSets::Set(set));
    IniFile ini(m_folders.settingsFile());
    m_settings = readSettings(ini, defaults);
    const StoredSettings& s = m_settings;
    OptionsPage& options = *m_to.optionsPage;

    options.setMessageColors(s.startColor, s.endColor);
    DialogOptions().StartColor = s.startColor;
    DialogOptions().EndColor = s.endColor;
    for (int entry = 0; entry < OptionsPage::GeneralOptionCount; ++entry)
        options.setGeneralOption(entry, s.generalOptions[entry]);
    m_to.trayIcon->setEnabled(s.generalOptions[OptionsPage::MinimizeToTray]);
    m_to.diaryPage->calendarBar()->setShowWeekNumbers(s.generalOptions[OptionsPage::FiscalWeeks]);
    applyFramePattern(defaults.patternPictures);

    const QStringList scripts = listLines(ListFolder(m_folders.program + QStringLiteral("LScripts")));
    options.setLanguages(scripts);
    if (m_settings.languageFile.isEmpty()) {
        m_settings.languageFile = askForLanguage(m_folders.languageScript(QString()), scripts);
        writeLanguageFile(ini, m_settings.languageFile);
    }
    options.selectLanguage(m_settings.languageFile);
    m_to.helpPage->FillHelpList();
    // Exactly "German.lng" has the German text; every other name, in any letter case, the other.
    const QString donation = m_settings.languageFile == QLatin1String("German.lng")
                                 ? QStringLiteral("Spenden.rtf")
                                 : QStringLiteral("Donation.rtf");
    m_to.aboutPage->loadDonationText(m_folders.program + QStringLiteral("Texts/") + donation);

    m_to.diaryPage->formattingBar()->restoreHeight(s.formattingBarHeight);
    m_to.loginPage->userNameField()->setText(s.lastUser);
    if (m_to.loginPage->userNameField()->text().isEmpty())
        m_to.loginPage->userNameField()->setText(operatingSystemUserName());

    options.setManagementBarPosition(s.managementBarPosition);
    options.setMenuPosition(s.menuPosition);
    options.setFirstWeekDay(s.firstDayOfWeek);
    applyDefaultBodyFont();

    // A damaged icon file does not stop the start: its set keeps the built-in pictures.
    for (const QString& damaged : m_to.iconSets->load(m_folders.data))
        MessageDialog(DamagedIconSetMessage(damaged), QString(), QStringLiteral("w"));

    applyWindowGeometry();
    applyLanguage();
    // After the language: the title box shows the set's title as this start made it.
    options.setIconSet(IconSets::Mood);
}

void WindowSettings::applyFramePattern(const QStringList& patternPictures)
{
    const StoredSettings& s = m_settings;
    if (!patternPictures.isEmpty())
        m_to.framePattern->setPath(patternFolder() + patternPictures.value(s.patternIndex));
    m_to.optionsPage->setFramePattern(s.patternChangeType);
    if (s.patternChangeType == OptionsPage::Custom && QFileInfo::exists(customPatternPath())) {
        m_to.optionsPage->showCustomPattern(customPatternPath());
        m_to.framePattern->setPath(customPatternPath());
    }
}

void WindowSettings::applyWindowGeometry()
{
    const StoredSettings& s = m_settings;
    QWidget& window = *m_to.window;
    window.move(s.windowLeft, s.windowTop);
    m_to.optionsPage->setMenuColor(s.menuColor);
    m_to.sideMenu->setMenuColor(ColorValue::toColor(s.menuColor));
    if (s.windowMaximized)
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
    else
        window.resize(s.windowWidth, s.windowHeight);
}

// The script and the window's texts, then what the window takes from the script once:
// month names and dialog captions; the rating titles follow the script from now on.
void WindowSettings::applyLanguage()
{
    Language& language = *m_to.language;
    language.setScript(m_folders.languageScript(m_settings.languageFile));
    TranslateForm(*m_to.window);
    language.takeStartTexts();
    m_to.diaryPage->calendarBar()->setMonthNames(language.monthNames());
    // The language's titles came with the script (MainWindow follows Language::changed).
    for (int set = 0; set < IconSets::Count; ++set)
        m_to.iconSets->restoreTitle(set, m_settings.iconTitles[set], captionsOfEveryScript(set));
}

// What each shipped script calls a rating set: a title stored by an older start in any
// language is that language's caption, not a title the user chose.
QStringList WindowSettings::captionsOfEveryScript(int set) const
{
    const QString folder = m_folders.program + QStringLiteral("LScripts/");
    const QString key = IconSets::groupName(set) + QStringLiteral(".Caption");
    QStringList captions;
    for (const QString& script : listLines(ListFolder(m_folders.program + QStringLiteral("LScripts"))))
        captions.append(
            IniFile(folder + script).readString(QStringLiteral("FormMain"), key, QString()).trimmed());
    captions.removeAll(QString());
    return captions;
}

// The font and colour that an empty day's text starts with.
void WindowSettings::applyDefaultBodyFont()
{
    const StoredSettings& s = m_settings;
    QFont font(s.defaultFontName);
    if (s.defaultFontSize > 0)
        font.setPointSize(s.defaultFontSize);
    font.setBold(s.defaultFontStyle & 1);
    font.setItalic(s.defaultFontStyle & 2);
    font.setUnderline(s.defaultFontStyle & 4);
    font.setStrikeOut(s.defaultFontStyle & 8);
    const QColor color = ColorValue::toColor(s.defaultFontColor);
    m_to.diaryPage->editor().setDefaultFont(font, color);
    m_to.diaryPage->editorOptions()->setDefaultFont(font, color);
    m_to.diaryPage->editorOptions()->setTextfieldColor(s.textfieldDefaultColor);
}

namespace {

int styleBits(const QFont& font)
{
    return (font.bold() ? 1 : 0) | (font.italic() ? 2 : 0) | (font.underline() ? 4 : 0) |
           (font.strikeOut() ? 8 : 0);
}

} // namespace

void WindowSettings::save()
{
    const OptionsPage& options = *m_to.optionsPage;
    const QWidget& window = *m_to.window;
    StoredSettings s = m_settings;
    for (int entry = 0; entry < OptionsPage::GeneralOptionCount; ++entry)
        s.generalOptions[entry] = options.generalOption(entry);
    s.patternDate = DaySerial::fromDate(Clock::today());
    s.patternChangeType = options.framePattern();
    s.lastUser = m_to.loginPage->userNameField()->text();
    s.formattingBarHeight = m_to.diaryPage->formattingBar()->barHeight();
    s.startColor = DialogOptions().StartColor;
    s.endColor = DialogOptions().EndColor;
    s.windowColor = ColorValue::fromColor(window.palette().color(QPalette::Window));
    s.menuColor = options.menuColor();
    s.menuPosition = options.menuPosition();
    s.managementBarPosition = options.managementBarPosition();
    s.firstDayOfWeek = options.firstWeekDay();
    for (int set = 0; set < 3; ++set)
        s.iconTitles[set] = m_to.iconSets->title(IconSets::Set(set));
    const EditorOptionsPage& editorOptions = *m_to.diaryPage->editorOptions();
    const QFont font = editorOptions.defaultFont();
    s.defaultFontName = font.family();
    s.defaultFontColor = ColorValue::fromColor(editorOptions.defaultFontColor());
    s.defaultFontSize = qRound(font.pointSizeF());
    s.defaultFontStyle = styleBits(font);
    s.textfieldDefaultColor = editorOptions.textfieldColor();
    const QRect bounds = window.isMaximized() ? window.geometry() : QRect(window.pos(), window.size());
    s.windowLeft = bounds.x();
    s.windowTop = bounds.y();
    s.windowHeight = bounds.height();
    s.windowWidth = bounds.width();
    s.windowMaximized = window.isMaximized();

    IniFile ini(m_folders.settingsFile());
    writeSettings(ini, s);
}
