#pragma once

#include <QString>

// Whether a file may stand in for diary.db: a pending restore replaces the diary with it, so
// anything else named diary.bak (a copy of the user's own, an empty or damaged file) must be
// recognised before the diary is given up for it.
namespace BackupCheck {

enum class Verdict {
    Diary,        // an undamaged SQLite database with the diary's entries and users
    NotAFile,     // a folder, or nothing at all
    Empty,        // no bytes
    Unreadable,   // the program may not read it
    NotADatabase, // not an SQLite database
    Damaged,      // an SQLite database that fails its integrity check
    NotADiary,    // a database without the tables and columns of a diary
};

// Reads the file without changing it.
Verdict examine(const QString& path);
// Why a file was refused, in the user's words (empty for Diary).
QString reason(Verdict verdict);

} // namespace BackupCheck
