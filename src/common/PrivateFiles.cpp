/*
 * Keeps the program's files to their owner: a process-wide umask for files made later, narrow for
 * rights already given away, rightsFor for files about to be replaced, and one temporary work
 * folder per run. The umask acts only on later creations, so narrow covers what already exists.
 */
#include "common/PrivateFiles.h"

#include "common/AppError.h"
#include "common/MessageText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>
#include <sys/stat.h>

namespace {

constexpr QFileDevice::Permissions OwnerRights =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions OthersRights = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                  QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                  QFileDevice::WriteOther | QFileDevice::ExeOther;

} // namespace

namespace PrivateFiles {

// Mask 077: a file asked for with 0666 is made 0600, and a folder asked for with 0777 is made
// 0700.
void restrictNewFiles()
{
    ::umask(S_IRWXG | S_IRWXO);
}

void narrow(const QString& path)
{
    const QFileInfo info(path);
    // A file at 0600 is left untouched; one at 0644 becomes 0600, with the owner's own bits kept
    // as they were.
    if (!info.exists() || (info.permissions() & OthersRights) == 0)
        return;
    (void)QFile::setPermissions(path, info.permissions() & OwnerRights);
}

QFileDevice::Permissions rightsFor(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    return info.permissions() & OwnerRights;
}

QString workFolder()
{
    // Destroyed at the end of the program, which removes the folder and what is left in it.
    static std::unique_ptr<QTemporaryDir> folder;
    // Made again when the earlier folder is no longer valid; otherwise every call returns the same
    // path.
    if (!folder || !folder->isValid()) {
        QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (runtime.isEmpty())
            runtime = QDir::tempPath();
        // QTemporaryDir replaces the six X with random characters.
        folder = std::make_unique<QTemporaryDir>(runtime + QStringLiteral("/kelvana-XXXXXX"));
        if (!folder->isValid())
            throw AppError(FillPlaceholder(Message(QStringLiteral("Unable to write to %s")), runtime));
        (void)QFile::setPermissions(folder->path(), OwnerRights);
    }
    return folder->path() + QLatin1Char('/');
}

} // namespace PrivateFiles
