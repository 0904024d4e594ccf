#pragma once

#include <QString>

// The small set of file and desktop operations that the settings, the backup, the portable
// copy and the autostart option share. Callers treat them as best effort.

// Copies source to target; an existing target is replaced unless failIfExists. The target
// is written under a temporary name and renamed, so it is never left half-written. A target
// that is a symbolic link or no ordinary file is refused (false) and left as it is.
bool CopyOneFile(const QString& source, const QString& target, bool failIfExists);

// Names (without folder) of every entry of folder, hidden ones included, "." and ".."
// left out, in the order the file system lists them, separated by CR LF. A missing
// folder gives empty text.
QString ListFolder(const QString& folder);
// The same for the entries whose names match a wildcard pattern such as "*.jpg",
// without regard to case.
QString ListFiles(const QString& folder, const QString& pattern);

// The desktop entry that starts the program when the user logs on:
// <config folder>/autostart/kelvana.desktop.
QString AutostartEntryPath();
// The entry's text: starts programFile in programFolder.
QString AutostartEntryText(const QString& programFile, const QString& programFolder);
// Writes the entry for the running program unless it exists already. Failures are silent.
void EnableAutostart(const QString& programFolder);
void DisableAutostart();
