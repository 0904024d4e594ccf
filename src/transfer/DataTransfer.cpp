#include "transfer/DataTransfer.h"

#include "common/AppError.h"
#include "common/MessageText.h"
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

// The running program's own files: the lock of the single copy and the engine's journals
// belong to this run, not to the user's data.
bool belongsToTheRun(const QString& name)
{
    return name == QLatin1String("diary.lock") || name.startsWith(DatabaseName + QLatin1Char('-')) ||
           name.endsWith(QLatin1String(".part"));
}

// The diary a restore replaced stays in the data folder for the user to fetch back; copied
// into every backup and back again, it would double each backup's size.
bool isKeptDiary(const QString& name)
{
    return QDir::match(QLatin1String(Startup::KeptDatabasePattern), name);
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

void copyOrFail(const QString& source, const QString& target)
{
    if (!CopyOneFile(source, target, false))
        throw AppError(FillPlaceholder(Message(QStringLiteral("Unable to write to %s")), target));
}

void copyFolderIfMissing(const QString& from, const QString& to)
{
    if (QFileInfo::exists(to) || !QDir().mkpath(to))
        return;
    for (const QString& name : filesOf(from))
        CopyOneFile(withSlash(from) + name, withSlash(to) + name, false);
}

} // namespace

namespace DataTransfer {

void saveBackup(DiaryDatabase& database, const QString& dataFolder, const QString& folder)
{
    refuseDataFolder(dataFolder, folder);
    for (const QString& name : filesOf(dataFolder)) {
        if (name != DatabaseName && !belongsToTheRun(name) && !isKeptDiary(name))
            CopyOneFile(withSlash(dataFolder) + name, withSlash(folder) + name, false);
    }
    database.saveCopyTo(withSlash(folder) + BackupName);
}

bool restoreBackup(DiaryDatabase& database, const QString& dataFolder, const QString& folder)
{
    refuseDataFolder(dataFolder, folder);
    const QString source = withSlash(folder);
    const QStringList names = filesOf(folder);
    const bool hasBackup = names.contains(BackupName);
    const bool hasDatabase = names.contains(DatabaseName);
    if (hasBackup)
        refuseUnlessDiary(source + BackupName);
    if (hasDatabase)
        refuseUnlessDiary(source + DatabaseName);
    if (hasBackup)
        copyOrFail(source + BackupName, withSlash(dataFolder) + BackupName);
    if (hasDatabase)
        database.replaceContentFrom(source + DatabaseName);
    for (const QString& name : names) {
        if (name != BackupName && name != DatabaseName && !belongsToTheRun(name) && !isKeptDiary(name))
            CopyOneFile(source + name, withSlash(dataFolder) + name, false);
    }
    return hasBackup;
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
        throw AppError(FillPlaceholder(Message(QStringLiteral("Unable to write to %s")), target));
    database.saveCopyTo(target + DatabaseName);
    CopyOneFile(folders.settingsFile(), target + QStringLiteral("diary.ini"), false);
    CopyOneFile(programFile, target + QFileInfo(programFile).fileName(), false);
    const QString customPattern = folders.data + QStringLiteral("CustomPattern.jpg");
    if (QFileInfo::exists(customPattern))
        CopyOneFile(customPattern, target + QStringLiteral("CustomPattern.jpg"), false);
    for (const char* folder : {"Help", "LScripts", "Texts", "Pattern"})
        copyFolderIfMissing(folders.program + QLatin1String(folder), target + QLatin1String(folder));
}

bool copyFromMedia(DiaryDatabase& database, const QString& chosen)
{
    const QString file = portableFolder(chosen) + DatabaseName;
    if (!QFileInfo(file).isFile())
        return false;
    database.replaceContentFrom(file);
    return true;
}

} // namespace DataTransfer
