#pragma once

#include <QString>
#include <QStringList>

// The few values that are process-wide in this program: where the program and its
// data live, who is logged in, which language script is active, and the month names.
// Everything else is owned by the main window and handed to the pages.
namespace Globals {

// Folder of the program's resources (LScripts, Help, Texts, Pattern); ends in "/".
QString programFolder();
void setProgramFolder(const QString& folder);

// Folder of diary.db, diary.ini and the work files; ends in "/". Resolved once at start.
QString dataFolder();
void setDataFolder(const QString& folder);

// Decimal text of the logged-in user's T_USERS.ID; kept after logout.
QString currentUserId();
void setCurrentUserId(const QString& id);

// Full path of the active language script, empty until the settings are loaded.
QString languageScript();
void setLanguageScript(const QString& path);

// The twelve month names, built in English and replaced from the language script.
QStringList& monthNames();
QStringList builtInMonthNames();

// Puts every value back to its start state (used between tests).
void reset();

} // namespace Globals
