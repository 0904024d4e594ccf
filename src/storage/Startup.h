#pragma once

#include "storage/BackupCheck.h"

#include <QString>
#include <QStringList>

// Where the program's resources and the diary's data live, decided once at start.
namespace Startup {

// The data sub-folder appended to a documents folder.
inline constexpr const char* DataSubFolder = "Morbrook/Kelvana/";

// The folder holding LScripts, Help, Texts and Pattern: the executable's folder when
// they are beside it (build tree, portable copy), else share/kelvana of the install prefix.
QString programFolder(const QString& executableFolder);

// The order of choice: a diary.db beside the program wins; then one in the user's
// documents folder; in every other case the common data folder. Ends in "/".
QString resolveDataFolder(const QString& programFolder, const QString& userDocuments,
                          const QString& commonDocuments);

// The user's and the common documents folder as the desktop reports them.
// Raises AppError "SHGetPathFromIDList failed : invalid pidl" when there is none.
QString userDocumentsFolder();
QString commonDocumentsFolder();

// The three folders the start looks at; tests give their own.
struct Folders
{
    QString program;
    QString userDocuments;
    QString commonDocuments;

    // The running program's folders as the desktop reports them.
    static Folders ofThisProgram();
};

// Makes the data private before anything is read or written there: every file and folder the
// program creates from now on is its user's alone, and the data folder and the program's files in
// it that are open to others are narrowed. Where the file system has no rights to change (a
// portable copy on a memory stick) nothing changes and the start goes on.
void keepDataPrivate(const QString& dataFolder);

// What became of a diary.bak found at start.
struct PendingRestore
{
    enum class Result {
        NonePending,
        Restored, // diary.bak is diary.db now
        Refused,  // diary.bak is no diary: everything stays as it was
        NotMoved, // the files could not be renamed: everything stays as it was
    };
    Result result = Result::NonePending;
    BackupCheck::Verdict verdict = BackupCheck::Verdict::Diary; // why it was refused
    QString backup;
    QString keptDatabase; // where the replaced diary.db was kept; empty when there was none

    // The warning for the user, in the active language; empty when there is nothing to tell.
    QString message() const;
};

// The name pattern of the diaries that restores replaced; backups and restores leave them out.
inline constexpr const char* KeptDatabasePattern = "diary-before-restore-*";
// Where a restore completed today keeps the diary it replaces: "diary-before-restore-2026-12-15.db".
QString keptDatabasePath(const QString& dataFolder);

// Removes what writes ended part-way left in `folder` (a backup or portable copy killed while it
// was written): files named "*.part", "*.part-journal" and the like; in a folder of the user's
// (a backup folder, which may hold other programs' partial downloads) only those of the file
// names `ofNames`. Only the names are removed, never what a link under such a name points to.
void removeLeftovers(const QString& folder, const QStringList& ofNames = {});

// Removes the copies of earlier restores, with their journals, all but `latest`: every later
// backup would carry them along.
void removeEarlierKeptDatabases(const QString& dataFolder, const QString& latest);

// A restore left diary.bak: when it is a diary, it replaces diary.db, which is kept beside it
// under keptDatabasePath() rather than deleted. Only the latest such copy is kept: the ones of
// earlier restores are removed once the new one is in place. Anything else (a link, a folder, the
// diary itself under a second name, no undamaged diary) leaves every file untouched and is
// reported. Leftovers of writes ended part-way are removed first.
PendingRestore completePendingRestore(const QString& dataFolder);

} // namespace Startup
