#include "transfer/DataTransfer.h"

#include "common/AppError.h"
#include "common/MessageText.h"
#include "common/WholeFile.h"
#include "storage/BackupCheck.h"
#include "storage/DiaryDatabase.h"
#include "storage/Startup.h"
#include "transfer/FileOps.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString DatabaseName = QStringLiteral("diary.db");
const QString BackupName = QStringLiteral("diary.bak");

QString withSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// The engine's journals beside a database and what a write ended part-way left: a copy takes a
// database only as a whole snapshot, never these.
bool isSideFile(const QString& name)
{
    for (const char* ending : {"-journal", "-wal", "-shm", ".part"}) {
        if (name.endsWith(QLatin1String(ending)))
            return true;
    }
    return false;
}

// The running program's own files: the lock of the single copy and the engine's journals
// belong to this run, not to the user's data.
bool belongsToTheRun(const QString& name)
{
    return name == QLatin1String("diary.lock") || name.startsWith(DatabaseName + QLatin1Char('-')) ||
           isSideFile(name);
}

// The diary a restore replaced stays in the data folder for the user to fetch back; copied
// into every backup and back again, it would double each backup's size.
bool isKeptDiary(const QString& name)
{
    return QDir::match(QLatin1String(Startup::KeptDatabasePattern), name);
}

bool travels(const QString& name)
{
    return name != DatabaseName && name != BackupName && !belongsToTheRun(name) && !isKeptDiary(name);
}

QStringList filesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
}

bool sameFolder(const QString& a, const QString& b)
{
    return QFileInfo(a).canonicalFilePath() == QFileInfo(b).canonicalFilePath();
}

// Copying the data folder onto itself would turn the diary into a pending restore of itself.
void refuseDataFolder(const QString& dataFolder, const QString& folder)
{
    if (sameFolder(dataFolder, folder))
        throw AppError(Message(QStringLiteral("DataFolderChosen")));
}

void refuseUnlessDiary(const QString& file)
{
    const BackupCheck::Verdict verdict = BackupCheck::examine(file);
    if (verdict != BackupCheck::Verdict::Diary)
        throw AppError(
            FillPlaceholder(Message(QStringLiteral("NotADiaryFile")), QDir::toNativeSeparators(file)) +
            QLatin1Char(' ') + BackupCheck::reason(verdict));
}

[[noreturn]] void failToWrite(const QString& target)
{
    throw AppError(
        FillPlaceholder(Message(QStringLiteral("Unable to write to %s")), QDir::toNativeSeparators(target)));
}

void copyOrFail(const QString& source, const QString& target)
{
    if (const QString refusal = refusalToReplace(target); !refusal.isEmpty())
        throw AppError(refusal);
    if (!CopyOneFile(source, target, false))
        failToWrite(target);
}

// A name present in `folder` as anything at all: a file, a folder, a link.
bool present(const QString& folder, const QString& name)
{
    const QFileInfo entry(withSlash(folder) + name);
    return entry.exists() || entry.isSymLink();
}

// A resource folder arrives whole or not at all: it is filled under a temporary name and renamed
// when every file is in it, so that a medium that ran full holds no half folder that the next
// copy would take for a whole one.
void copyFolderIfMissing(const QString& from, const QString& to)
{
    if (QFileInfo::exists(to))
        return;
    QDir partial(to + QStringLiteral(".part"));
    partial.removeRecursively();
    if (!QDir().mkpath(partial.path()))
        failToWrite(to);
    for (const QString& name : filesOf(from)) {
        if (!CopyOneFile(withSlash(from) + name, partial.filePath(name), false)) {
            partial.removeRecursively();
            failToWrite(withSlash(to) + name);
        }
    }
    if (!QDir().rename(partial.path(), to)) {
        partial.removeRecursively();
        failToWrite(to);
    }
}

// The program's part of the portable copy: everything but the diary.
void copyProgramFiles(const AppFolders& folders, const QString& programFile, const QString& target)
{
    copyOrFail(programFile, target + QFileInfo(programFile).fileName());
    if (QFileInfo::exists(folders.settingsFile()))
        copyOrFail(folders.settingsFile(), target + QStringLiteral("diary.ini"));
    const QString customPattern = folders.data + QStringLiteral("CustomPattern.jpg");
    if (QFileInfo::exists(customPattern))
        copyOrFail(customPattern, target + QStringLiteral("CustomPattern.jpg"));
    for (const char* folder : {"Help", "LScripts", "Texts", "Pattern"}) {
        if (QFileInfo::exists(folders.program + QLatin1String(folder)))
            copyFolderIfMissing(folders.program + QLatin1String(folder), target + QLatin1String(folder));
    }
}

} // namespace

namespace DataTransfer {

void saveBackup(DiaryDatabase& database, const QString& dataFolder, const QString& folder)
{
    refuseDataFolder(dataFolder, folder);
    QStringList names = filesOf(dataFolder);
    names.removeIf([](const QString& name) { return !travels(name); });
    Startup::removeLeftovers(folder, names + QStringList{BackupName});
    for (const QString& name : names)
        copyOrFail(withSlash(dataFolder) + name, withSlash(folder) + name);
    database.saveCopyTo(withSlash(folder) + BackupName);
}

Restore examineRestore(const QString& dataFolder, const QString& folder)
{
    refuseDataFolder(dataFolder, folder);
    Restore restore;
    const QString source = withSlash(folder);
    // A diary.bak or diary.db that is a folder or a link is no backup to pass over in silence.
    if (present(folder, BackupName)) {
        refuseUnlessDiary(source + BackupName);
        restore.backup = source + BackupName;
    }
    if (present(folder, DatabaseName)) {
        refuseUnlessDiary(source + DatabaseName);
        restore.database = source + DatabaseName;
    }
    return restore;
}

QString keepReplacedDiary(DiaryDatabase& database, const QString& dataFolder)
{
    const QString kept = Startup::keptDatabasePath(dataFolder);
    database.saveCopyTo(kept);
    Startup::removeEarlierKeptDatabases(dataFolder, kept);
    return kept;
}

QString restoreBackup(DiaryDatabase& database, const QString& dataFolder, const Restore& restore,
                      const QString& folder)
{
    for (const QString& name : filesOf(folder)) {
        if (travels(name))
            copyOrFail(withSlash(folder) + name, withSlash(dataFolder) + name);
    }
    if (!restore.backup.isEmpty())
        DiaryDatabase::copySnapshot(restore.backup, withSlash(dataFolder) + BackupName);
    if (restore.database.isEmpty())
        return {};
    const QString kept = keepReplacedDiary(database, dataFolder);
    database.replaceContentFrom(restore.database);
    return kept;
}

QString portableFolder(const QString& chosen)
{
    return withSlash(chosen) + QStringLiteral("Kelvana/");
}

void copyToMedia(DiaryDatabase& database, const AppFolders& folders, const QString& programFile,
                 const QString& chosen)
{
    const QString target = portableFolder(chosen);
    if (!QDir().mkpath(target))
        failToWrite(target);
    Startup::removeLeftovers(target);
    // The diary comes last: a medium that runs full part-way never holds this copy's diary
    // beside a program that did not arrive, and an earlier copy's diary stays whole.
    copyProgramFiles(folders, programFile, target);
    database.saveCopyTo(target + DatabaseName);
}

QString mediaDiary(const QString& chosen)
{
    const QString file = portableFolder(chosen) + DatabaseName;
    return QFileInfo(file).isFile() || QFileInfo(file).isSymLink() ? file : QString();
}

QString copyFromMedia(DiaryDatabase& database, const QString& dataFolder, const QString& file)
{
    refuseUnlessDiary(file);
    const QString kept = keepReplacedDiary(database, dataFolder);
    database.replaceContentFrom(file);
    return kept;
}

} // namespace DataTransfer
