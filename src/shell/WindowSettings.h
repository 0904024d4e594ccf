#pragma once

#include "common/AppFolders.h"
#include "settings/SettingsFile.h"

class DiaryPage;
class FramePattern;
class HelpPage;
class IconSets;
class Language;
class AboutPage;
class LoginPage;
class OptionsPage;
class QWidget;
class SideMenu;
class TrayIcon;

// Moves the settings of diary.ini into the window and its pages at start, and back into
// the file at a real close.
class WindowSettings
{
public:
    // What the settings reach: the main window and the parts that show a setting.
    struct Targets
    {
        QWidget* window = nullptr;
        LoginPage* loginPage = nullptr;
        DiaryPage* diaryPage = nullptr;
        OptionsPage* optionsPage = nullptr;
        HelpPage* helpPage = nullptr;
        SideMenu* sideMenu = nullptr;
        TrayIcon* trayIcon = nullptr;
        FramePattern* framePattern = nullptr;
        IconSets* iconSets = nullptr;
        Language* language = nullptr;
        AboutPage* aboutPage = nullptr;
    };

    WindowSettings(const AppFolders& folders, const Targets& targets);

    // The start: the first start asks for the language; a damaged icon file is reported
    // and the start goes on.
    void load();
    // Raises "Unable to write to ..." when the file cannot be written.
    void save();

private:
    void applyFramePattern(const QStringList& patternPictures);
    void applyLanguage();
    QStringList captionsOfEveryScript(int set) const;
    void applyWindowGeometry();
    void applyDefaultBodyFont();
    QString patternFolder() const;
    QString customPatternPath() const;

    AppFolders m_folders;
    Targets m_to;
    StoredSettings m_settings;
};
