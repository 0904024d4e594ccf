#include "storage/Startup.h"

#include "common/AppError.h"

#include <QDir>
#include <QFile>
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

QString userDocumentsFolder()
{
    return standardFolder(QStandardPaths::DocumentsLocation);
}
QString commonDocumentsFolder()
{
    return standardFolder(QStandardPaths::GenericDataLocation);
}

void completePendingRestore(const QString& dataFolder)
{
    const QString backup = dataFolder + QStringLiteral("diary.bak");
    if (!QFile::exists(backup))
        return;
    const QString database = dataFolder + QStringLiteral("diary.db");
    QFile::remove(database);
    QFile::rename(backup, database);
}

} // namespace Startup
