#pragma once

#include "common/AppFolders.h"

#include <QString>

class DiaryDatabase;

// Backup, restore and the portable copy: the files of the data folder copied to and from a
// folder the user chose. The database never travels as a plain file copy: it goes out as a
// consistent snapshot and comes in by replacing the open diary's content in one transaction,
// so the data folder never holds a damaged or half-copied diary. Other files are copied best
// effort. Failures that matter raise AppError with the user's text, before anything changed
// where that is possible.
namespace DataTransfer {

// Every file of the data folder into `folder`, the database as "diary.bak"; the diaries that
// earlier restores replaced stay behind.
void saveBackup(DiaryDatabase& database, const QString& dataFolder, const QString& folder);

// Every file of `folder` into the data folder. Its "diary.bak" becomes the pending restore
// that the next start puts in place; a "diary.db" there replaces the open diary at once.
// Both must be undamaged diaries, or nothing is copied. True when a restore is pending.
bool restoreBackup(DiaryDatabase& database, const QString& dataFolder, const QString& folder);

// The folder "Kelvana" below `chosen`, where the portable copy lives.
QString portableFolder(const QString& chosen);

// A runnable copy on a medium: database, settings, the program file and the custom frame
// picture each time; the resource folders only when the medium lacks them.
void copyToMedia(DiaryDatabase& database, const AppFolders& folders, const QString& programFile,
                 const QString& chosen);

// The medium's database in place of the open one; false (nothing changed) when the medium has
// no "Kelvana/diary.db".
bool copyFromMedia(DiaryDatabase& database, const QString& chosen);

} // namespace DataTransfer
