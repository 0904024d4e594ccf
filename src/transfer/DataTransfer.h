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

// What a restore from `folder` would put in the place of the open diary, checked before anything
// changes: a diary.bak or diary.db there that is no undamaged diary (a damaged file, a folder, a
// link) is refused with AppError.
struct Restore
{
    QString backup;   // the folder's diary.bak: the pending restore the next start puts in place
    QString database; // the folder's diary.db: replaces the open diary at once
    bool replacesDiary() const { return !backup.isEmpty() || !database.isEmpty(); }
    // The file the diary is replaced by, for the question before it.
    QString replacement() const { return database.isEmpty() ? backup : database; }
};
Restore examineRestore(const QString& dataFolder, const QString& folder);

// Every file of `folder` into the data folder, after examineRestore() and the user's yes. Its
// diary.bak is copied as a snapshot and becomes the pending restore; its diary.db replaces the open
// diary at once, which is kept first as the one copy keepReplacedDiary() makes. Returns that
// copy's path, empty when the open diary was not replaced.
QString restoreBackup(DiaryDatabase& database, const QString& dataFolder, const Restore& restore,
                      const QString& folder);

// Keeps the open diary as the day's "diary-before-restore-<date>.db" in the data folder before it is
// replaced; copies of earlier restores are removed. Returns the copy's path.
QString keepReplacedDiary(DiaryDatabase& database, const QString& dataFolder);

// The folder "Kelvana" below `chosen`, where the portable copy lives.
QString portableFolder(const QString& chosen);

// A runnable copy on a medium: the program file, the settings and the custom frame picture each
// time, the resource folders only when the medium lacks them, and the database last. A step that
// fails raises AppError naming the file; what it wrote part-way is removed, and this copy's
// database is then not on the medium.
void copyToMedia(DiaryDatabase& database, const AppFolders& folders, const QString& programFile,
                 const QString& chosen);

// The medium's "Kelvana/diary.db" below `chosen`; empty when there is none.
QString mediaDiary(const QString& chosen);

// The medium's diary `file` in place of the open one, which is kept first (keepReplacedDiary).
// Returns the kept copy's path.
QString copyFromMedia(DiaryDatabase& database, const QString& dataFolder, const QString& file);

} // namespace DataTransfer
