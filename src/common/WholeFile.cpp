#include "common/WholeFile.h"

#include "common/AppError.h"
#include "common/MessageText.h"
#include "common/PrivateFiles.h"

#include <QSaveFile>

bool writeWholeFile(const QString& path, const QByteArray& bytes)
{
    if (path.isEmpty())
        return false;
    QSaveFile file(path);
    const QFileDevice::Permissions rights = PrivateFiles::rightsFor(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Whatever the program writes is its user's alone, a file that was open to others before too.
    file.setPermissions(rights);
    // QSaveFile::commit() of Qt 6.4 does not see a failed flush of its buffer (a full disk,
    // a file size limit) and would rename a cut-off file into place; flushing first reports it.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

void writeWholeFileOrFail(const QString& path, const QByteArray& bytes)
{
    if (!writeWholeFile(path, bytes))
        throw AppError(FillPlaceholder(Message(QStringLiteral("Unable to write to %s")), path));
}
