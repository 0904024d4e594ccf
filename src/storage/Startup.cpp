#include "storage/Startup.h"

#include "common/AppError.h"
#include "common/Clock.h"
#include "common/MessageText.h"
#include "common/PrivateFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

QString withTrailingSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Some desktops report the documents path with doubled separators; the data folder
// must not carry them into every file path.
QString dataFolderUnder(QString documents)
{
    documents.replace(QStringLiteral("//"), QStringLiteral("/"));
    return withTrailingSlash(documents) + QLatin1String(Startup::DataSubFolder);
}

bool holdsDiary(const QString& folder)
{
    return QFile::exists(folder + QStringLiteral("diary.db"));
}

// The files the program writes in the data folder. In a portable copy the data folder is the
// program's own, so the program file and its resources beside them are left as they are.
const QStringList DataFileNames = {
    QStringLiteral("diary.db"),
    QStringLiteral("diary.db-journal"),
    QStringLiteral("diary.bak"),
    QStringLiteral("diary.ini"),
    QLatin1String(Startup::KeptDatabasePattern),
    QStringLiteral("PicOfDay.jpg"),
    QStringLiteral("TempDoc.RTF"),
    QStringLiteral("DiaryDay.rtf"),
    QStringLiteral("DiaryReport.rtf"),
    QStringLiteral("CustomPattern.jpg"),
    QStringLiteral("Unreadable day *"),
    QStringLiteral("ICONS?.DAT"),
};

// What a write that was ended part-way leaves: the new file under its temporary name, and the
// engine's journal of a database being copied.
const QStringList LeftoverPatterns = {QStringLiteral("*.part"), QStringLiteral("*.part-journal"),
                                      QStringLiteral("*.part-wal"), QStringLiteral("*.part-shm")};

// A database left by a crash has its unfinished changes in the journal beside it, which SQLite
// would otherwise play into whichever file takes the database's name.
QString journalOf(const QString& database)
{
    return database + QStringLiteral("-journal");
}

// Moves the database and its journal as one; either both move or neither.
bool moveDatabase(const QString& from, const QString& to)
{
    if (QFileInfo::exists(from) && !QFile::rename(from, to))
        return false;
    if (!QFileInfo::exists(journalOf(from)) || QFile::rename(journalOf(from), journalOf(to)))
        return true;
    QFile::rename(to, from);
    return false;
}

// A free name for the replaced diary while the earlier copy of the same day still exists.
QString freeKeptName(const QString& dataFolder)
{
    const QString wanted = Startup::keptDatabasePath(dataFolder);
    QString name = wanted;
    for (int counter = 2; QFileInfo::exists(name) || QFileInfo::exists(journalOf(name)); ++counter)
        name = wanted.chopped(3) + QLatin1Char('-') + QString::number(counter) + QStringLiteral(".db");
    return name;
}

} // namespace

namespace Startup {

void removeEarlierKeptDatabases(const QString& dataFolder, const QString& latest)
{
    const QDir folder(dataFolder);
    const QStringList names = folder.entryList({QLatin1String(Startup::KeptDatabasePattern)},
                                               QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        const QString path = folder.filePath(name);
        if (path != latest && path != journalOf(latest))
            QFile::remove(path);
    }
}

} // namespace Startup

namespace {

QString standardFolder(QStandardPaths::StandardLocation location)
{
    const QString folder = QStandardPaths::writableLocation(location);
    if (folder.isEmpty())
        throw AppError(QStringLiteral("SHGetPathFromIDList failed : invalid pidl"));
    return folder;
}

} // namespace

namespace Startup {

QString programFolder(const QString& executableFolder)
{
    const QString folder = withTrailingSlash(executableFolder);
    if (QDir(folder + QStringLiteral("LScripts")).exists())
        return folder;
    return withTrailingSlash(QDir::cleanPath(folder + QStringLiteral("../share/kelvana")));
}

QString resolveDataFolder(const QString& programFolder, const QString& userDocuments,
                          const QString& commonDocuments)
{
    QString folder = withTrailingSlash(programFolder);
    if (!holdsDiary(folder))
        folder = dataFolderUnder(userDocuments);
    if (!holdsDiary(folder))
        folder = dataFolderUnder(commonDocuments);
    return withTrailingSlash(folder);
}

QString keptDatabasePath(const QString& dataFolder)
{
    return withTrailingSlash(dataFolder) + QStringLiteral("diary-before-restore-") +
           Clock::today().toString(Qt::ISODate) + QStringLiteral(".db");
}

QString userDocumentsFolder()
{
    return standardFolder(QStandardPaths::DocumentsLocation);
}
QString commonDocumentsFolder()
{
    return standardFolder(QStandardPaths::GenericDataLocation);
}

void keepDataPrivate(const QString& dataFolder)
{
    PrivateFiles::restrictNewFiles();
    PrivateFiles::narrow(dataFolder);
    const QDir folder(dataFolder);
    for (const QString& name : folder.entryList(DataFileNames, QDir::Files | QDir::Hidden | QDir::System))
        PrivateFiles::narrow(folder.filePath(name));
}

void removeLeftovers(const QString& folder, const QStringList& ofNames)
{
    const QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList(
        LeftoverPatterns, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // "<name>.part" of a database copy, "<name>.XXXXXX.part" of any other file, with the journals.
    static const QRegularExpression leftover(
        QStringLiteral("^(.*?)(\\.[A-Za-z0-9]{6})?\\.part(-journal|-wal|-shm)?$"));
    for (const QFileInfo& entry : entries) {
        const QRegularExpressionMatch match = leftover.match(entry.fileName());
        const bool ours = ofNames.isEmpty() || (match.hasMatch() && ofNames.contains(match.captured(1)));
        // A link under such a name is removed as a link, its target stays; a folder is no leftover.
        if (ours && (entry.isSymLink() || entry.isFile()))
            QFile::remove(entry.filePath());
    }
}

PendingRestore completePendingRestore(const QString& dataFolder)
{
    removeLeftovers(dataFolder);
    PendingRestore restore;
    restore.backup = dataFolder + QStringLiteral("diary.bak");
    if (!QFileInfo::exists(restore.backup) && !QFileInfo(restore.backup).isSymLink())
        return restore;
    const QString database = dataFolder + QStringLiteral("diary.db");
    restore.verdict = BackupCheck::examine(restore.backup, database);
    if (restore.verdict != BackupCheck::Verdict::Diary) {
        restore.result = PendingRestore::Result::Refused;
        return restore;
    }
    const bool hadDatabase = QFileInfo::exists(database) || QFileInfo::exists(journalOf(database));
    QString kept = freeKeptName(dataFolder);
    restore.result = PendingRestore::Result::NotMoved;
    if (!moveDatabase(database, kept))
        return restore;
    if (!QFile::rename(restore.backup, database)) {
        moveDatabase(kept, database);
        return restore;
    }
    restore.result = PendingRestore::Result::Restored;
    if (!hadDatabase)
        return restore;
    removeEarlierKeptDatabases(dataFolder, kept);
    // With the earlier copy gone, the latest takes the name the user was told of.
    if (const QString told = keptDatabasePath(dataFolder); kept != told && moveDatabase(kept, told))
        kept = told;
    restore.keptDatabase = kept;
    return restore;
}

QString PendingRestore::message() const
{
    const QString file = QDir::toNativeSeparators(backup);
    switch (result) {
    case Result::Refused:
        return FillPlaceholder(Message(QStringLiteral("RestoreRefused")), file) + QStringLiteral("\n\n") +
               BackupCheck::reason(verdict);
    case Result::NotMoved:
        return FillPlaceholder(Message(QStringLiteral("RestoreNotMoved")), file);
    case Result::NonePending:
    case Result::Restored:
        break;
    }
    return {};
}

Folders Folders::ofThisProgram()
{
    return {programFolder(QCoreApplication::applicationDirPath()), userDocumentsFolder(),
            commonDocumentsFolder()};
}

} // namespace Startup
