#include "common/WholeFile.h"

#include "common/AppError.h"
#include "common/MessageText.h"
#include "common/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The new file's name while it is written: "<name>.XXXXXX.part" in the target's folder, so that a
// kill leaves a name the next start recognises as a leftover.
QString partTemplate(const QString& path)
{
    return path + QStringLiteral(".XXXXXX.part");
}

bool flushToDisk(QFileDevice& file)
{
    return file.flush() && ::fsync(file.handle()) == 0;
}

} // namespace

bool mayReplace(const QString& path)
{
    struct stat status
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return errno == ENOENT;
    return S_ISREG(status.st_mode);
}

QString refusalToReplace(const QString& path)
{
    if (mayReplace(path))
        return {};
    return FillPlaceholder(Message(QStringLiteral("NotAPlainFile")), QDir::toNativeSeparators(path));
}

bool writeByRename(const QString& path, QFileDevice::Permissions rights,
                   const std::function<bool(QFileDevice& file)>& fill)
{
    if (path.isEmpty() || !mayReplace(path))
        return false;
    QTemporaryFile file(partTemplate(path));
    if (!file.open())
        return false;
    if (!fill(file) || !flushToDisk(file))
        return false;
    // A file system without rights (a memory stick) refuses the change, and that is no failure.
    (void)file.setPermissions(rights);
    // Checked again just before the rename: rename() replaces a link planted meanwhile rather than
    // follow it, but a folder or device put there is not the program's to replace.
    if (!mayReplace(path))
        return false;
    if (::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        return false;
    file.setAutoRemove(false);
    return true;
}

bool writeWholeFile(const QString& path, const QByteArray& bytes)
{
    return writeByRename(path, PrivateFiles::rightsFor(path),
                         [&bytes](QFileDevice& file) { return file.write(bytes) == bytes.size(); });
}

void writeWholeFileOrFail(const QString& path, const QByteArray& bytes)
{
    if (const QString refusal = refusalToReplace(path); !refusal.isEmpty())
        throw AppError(refusal);
    if (!writeWholeFile(path, bytes))
        throw AppError(FillPlaceholder(Message(QStringLiteral("Unable to write to %s")), path));
}
