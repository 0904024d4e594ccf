#pragma once

#include "common/AppFolders.h"
#include "settings/SettingsFile.h"

class IconSets;
class Preferences;
class QWidget;

// Keeps diary.ini for the window: fills the preferences from it at start (the first start asks
// for the language), writes the language at the moment it is chosen, and writes the rest back
// at a real close. It knows the window's own bounds and the rating titles, and no page.
class WindowSettings
{
public:
    WindowSettings(const AppFolders& folders, QWidget& window, Preferences& preferences, IconSets& iconSets);

    // A damaged icon file is reported and the start goes on.
    void load();
    // Raises "Unable to write to ..." when the file cannot be written.
    void save();

    // The automatic frame pictures of the program folder, in listing order.
    QStringList patternPictures() const;
    // The picture the frame shows for the preferences' frame mode; empty for none.
    QString framePicture() const;

private:
    QStringList captionsOfEveryScript(int set) const;
    void restoreIconTitles();
    QString patternFolder() const;
    QString customPatternPath() const;

    AppFolders m_folders;
    QWidget& m_window;
    Preferences& m_preferences;
    IconSets& m_iconSets;
    std::array<QString, 3> m_storedIconTitles;
};
