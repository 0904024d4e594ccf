/*
 * Reads the settings file into the preferences and the window's bounds at start, and writes them
 * back in save. load builds defaults from the screen, today's date, the pattern pictures and the
 * icon set titles, then reads the stored values. It asks for a language when none is stored,
 * applies the bounds and values, and connects the language and spelling changes so that each is
 * written at once. The icon titles read at start are kept so that restoreIconTitles can set them
 * against the captions of every script.
 */
#include "shell/WindowSettings.h"

#include "common/Clock.h"
#include "common/ColorValue.h"
#include "common/DaySerial.h"
#include "common/IniFile.h"
#include "common/Preferences.h"
#include "common/ScriptLanguage.h"
#include "diary/IconSets.h"
#include "transfer/FileOps.h"
#include "widgets/CommaList.h"
#include "widgets/Dialogs.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

#include <pwd.h>
#include <unistd.h>

namespace {

QStringList listLines(const QString& listing)
{
    // Listings separate names with CR LF; empty entries are dropped, so an empty listing gives no
    // names.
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
    // The answer is matched by own name; with two scripts of the same own name the first in sorted
    // order wins, and an answer that matches no name falls back to English.lng.
    for (const auto& language : languages) {
        if (language.first == answer)
            return language.second;
    }
    return english;
}

QString operatingSystemUserName()
{
    const passwd* entry = getpwuid(geteuid());
    // A missing passwd entry or an empty name gives "Unknown"; a longer name is cut to 255
    // characters.
    if (!entry || !entry->pw_name || !*entry->pw_name)
        return QStringLiteral("Unknown");
    return QString::fromLocal8Bit(entry->pw_name).left(255);
}

} // namespace

WindowSettings::WindowSettings(const AppFolders& folders, QWidget& window, Preferences& preferences,
                               IconSets& iconSets)
    : m_folders(folders), m_window(window), m_preferences(preferences), m_iconSets(iconSets)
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

QStringList WindowSettings::patternPictures() const
{
    return listLines(ListFiles(patternFolder(), QStringLiteral("*.jpg")));
}

QString WindowSettings::framePicture() const
{
    if (m_preferences.frameMode() == Preferences::Custom && QFileInfo::exists(customPatternPath()))
        return customPatternPath();
    const QStringList pictures = patternPictures();
    if (pictures.isEmpty())
        return {};
    return patternFolder() + pictures.value(m_preferences.values().patternIndex);
}

void WindowSettings::load()
{
    SettingsDefaults defaults;
    // Falls back to the primary screen, and to the window's own size when there is no screen at
    // all. Example: a 1920 x 1080 screen and an 800 x 600 window give a default left of 560 and
    // top of 240.
    const QScreen* screen = m_window.screen() ? m_window.screen() : QGuiApplication::primaryScreen();
    const QSize screenSize = screen ? screen->size() : m_window.size();
    defaults.windowLeft = screenSize.width() / 2 - m_window.width() / 2;
    defaults.windowTop = screenSize.height() / 2 - m_window.height() / 2;
    defaults.today = DaySerial::fromDate(Clock::today());
    defaults.patternPictures = patternPictures();
    for (int set = 0; set < 3; ++set)
        defaults.iconTitles[set] = m_iconSets.title(IconSets::Set(set));
    IniFile ini(m_folders.settingsFile());
    StoredSettings values = readSettings(ini, defaults);
    // An empty language file marks the first start; the choice is written at once, so the question
    // is not asked again even when the run never reaches save.
    if (values.languageFile.isEmpty()) {
        const QStringList scripts = listLines(ListFolder(m_folders.program + QStringLiteral("LScripts")));
        values.languageFile = askForLanguage(m_folders.languageScript(QString()), scripts);
        writeLanguageFile(ini, values.languageFile);
    }
    if (values.lastUser.isEmpty())
        values.lastUser = operatingSystemUserName();
    m_storedIconTitles = values.iconTitles;

    // A damaged icon file does not stop the start: its set keeps the built-in pictures.
    for (const QString& damaged : m_iconSets.load(m_folders.data))
        MessageDialog(DamagedIconSetMessage(damaged), QString(), QStringLiteral("w"));

    m_window.move(values.windowLeft, values.windowTop);
    // A maximized window skips the stored size and keeps its current one.
    if (values.windowMaximized)
        m_window.setWindowState(m_window.windowState() | Qt::WindowMaximized);
    else
        m_window.resize(values.windowWidth, values.windowHeight);

    m_preferences.setValues(values);
    // The language's titles came with the script; a title the user chose replaces them.
    restoreIconTitles();
    // The window is the context of both connections, so they end with the window; each opens the
    // settings file anew and writes just that one value.
    QObject::connect(&m_preferences, &Preferences::languageChanged, &m_window, [this] {
        IniFile settings(m_folders.settingsFile());
        writeLanguageFile(settings, m_preferences.languageFile());
    });
    QObject::connect(&m_preferences, &Preferences::spellingChanged, &m_window, [this] {
        IniFile settings(m_folders.settingsFile());
        writeSpellingDictionary(settings, m_preferences.spellingDictionary());
    });
}

void WindowSettings::restoreIconTitles()
{
    for (int set = 0; set < IconSets::Count; ++set)
        m_iconSets.restoreTitle(set, m_storedIconTitles[set], captionsOfEveryScript(set));
}

// What each shipped script calls a rating set: a title stored by an older start in any
// language is that language's caption, not a title the user chose.
QStringList WindowSettings::captionsOfEveryScript(int set) const
{
    const QString folder = m_folders.program + QStringLiteral("LScripts/");
    const QString key = IconSets::groupName(set) + QStringLiteral(".Caption");
    QStringList captions;
    // Reads the caption of the set from the FormMain section of each script in LScripts; the
    // results are trimmed, and empty ones from scripts without that key are removed.
    for (const QString& script : listLines(ListFolder(m_folders.program + QStringLiteral("LScripts"))))
        captions.append(
            IniFile(folder + script).readString(QStringLiteral("FormMain"), key, QString()).trimmed());
    captions.removeAll(QString());
    return captions;
}

void WindowSettings::save()
{
    StoredSettings s = m_preferences.values();
    s.patternDate = DaySerial::fromDate(Clock::today());
    s.windowColor = ColorValue::fromColor(m_window.palette().color(QPalette::Window));
    for (int set = 0; set < 3; ++set)
        s.iconTitles[set] = m_iconSets.title(IconSets::Set(set));
    // A maximized window stores its geometry and a normal one its frame position with its size,
    // the position load later passes to move().
    const QRect bounds =
        m_window.isMaximized() ? m_window.geometry() : QRect(m_window.pos(), m_window.size());
    s.windowLeft = bounds.x();
    s.windowTop = bounds.y();
    s.windowHeight = bounds.height();
    s.windowWidth = bounds.width();
    s.windowMaximized = m_window.isMaximized();

    IniFile ini(m_folders.settingsFile());
    writeSettings(ini, s);
}
