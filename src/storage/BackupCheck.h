#pragma once

#include <QDate>
#include <QString>

// Whether a file may stand in for diary.db: a pending restore replaces the diary with it, so
// anything else named diary.bak (a copy of the user's own, an empty or damaged file) must be
// recognised before the diary is given up for it.
namespace BackupCheck {

enum class Verdict {
    Diary,        // an undamaged SQLite database with the diary's entries and users
    NotAFile,     // a folder, a device, or nothing at all
    Link,         // a symbolic link: a restore would put the link, not a diary, in the diary's place
    TheDiary,     // the diary itself under a second name
    Empty,        // no bytes
    Unreadable,   // the program may not read it
    NotADatabase, // not an SQLite database
    Damaged,      // an SQLite database that fails its integrity check
    NotADiary,    // a database without the tables and columns of a diary
};

// Reads the file without changing it.
Verdict examine(const QString& path);
// The same, and also refusing the diary `diary` itself under another name (a hard link).
Verdict examine(const QString& path, const QString& diary);
// Why a file was refused, in the user's words (empty for Diary).
QString reason(Verdict verdict);

// The newest day with an entry in the diary database at `path`, of any user; a null date when it
// holds no entry or cannot be read. Reads the file without changing it.
QDate newestEntry(const QString& path);

} // namespace BackupCheck
