#include "common/PrivateFiles.h"

#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace {

constexpr QFileDevice::Permissions OwnerRights =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions OthersRights = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                  QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                  QFileDevice::WriteOther | QFileDevice::ExeOther;

} // namespace

namespace PrivateFiles {

void restrictNewFiles()
{
    ::umask(S_IRWXG | S_IRWXO);
}

void narrow(const QString& path)
{
    const QFileInfo info(path);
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

} // namespace PrivateFiles
