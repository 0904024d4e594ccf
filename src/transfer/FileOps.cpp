#include "transfer/FileOps.h"

#include "common/WholeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

constexpr qint64 CopyBlockSize = 64 * 1024;

bool copyContents(QFile& in, QFileDevice& out)
{
    QByteArray block(CopyBlockSize, Qt::Uninitialized);
    for (;;) {
        const qint64 count = in.read(block.data(), block.size());
        if (count < 0)
            return false;
        if (count == 0)
            return true;
        if (out.write(block.constData(), count) != count)
            return false;
    }
}

QString joinLines(const QStringList& names)
{
    return names.join(QStringLiteral("\r\n"));
}

// Desktop entry values: a backslash and the control characters are escaped.
QString escapedValue(const QString& text)
{
    QString escaped;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            escaped += QStringLiteral("\\\\");
            break;
        case '\n':
            escaped += QStringLiteral("\\n");
            break;
        case '\r':
            escaped += QStringLiteral("\\r");
            break;
        case '\t':
            escaped += QStringLiteral("\\t");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// One quoted argument of an Exec line: inside the quotes '"', '`', '$' and '\' take a
// backslash, and a percent sign is doubled so it is not read as a field code.
QString quotedArgument(const QString& argument)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
        if (c == u'%')
            quoted += u'%';
    }
    return quoted + u'"';
}

} // namespace

bool CopyOneFile(const QString& source, const QString& target, bool failIfExists)
{
    const QFileInfo sourceInfo(source);
    if (!sourceInfo.isFile() ||
        (failIfExists && (QFileInfo::exists(target) || QFileInfo(target).isSymLink())))
        return false;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // The copy keeps the source's time and permissions, as the desktop's own copy does, but
    // stays writable for its owner so that the next copy can replace it.
    return writeByRename(target, sourceInfo.permissions() | QFileDevice::WriteOwner, [&](QFileDevice& out) {
        return copyContents(in, out) && out.flush() &&
               out.setFileTime(sourceInfo.lastModified(), QFileDevice::FileModificationTime);
    });
}

QString ListFolder(const QString& folder)
{
    return ListFiles(folder, QStringLiteral("*"));
}

QString ListFiles(const QString& folder, const QString& pattern)
{
    if (folder.isEmpty())
        return QString();
    // As on the desktop the program comes from, "*.*" also takes names without a dot.
    const QString filter = pattern == QStringLiteral("*.*") ? QStringLiteral("*") : pattern;
    const QDir dir(folder, filter, QDir::Unsorted,
                   QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    return joinLines(dir.entryList());
}

QString AutostartEntryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::ConfigLocation) +
           QStringLiteral("/autostart/kelvana.desktop");
}

QString AutostartEntryText(const QString& programFile, const QString& programFolder)
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Kelvana\n"
                          "Exec=") +
           escapedValue(quotedArgument(programFile)) + QStringLiteral("\nPath=") +
           escapedValue(programFolder) + QStringLiteral("\nIcon=kelvana\nTerminal=false\n");
}

void EnableAutostart(const QString& programFolder)
{
    const QString path = AutostartEntryPath();
    if (QFileInfo::exists(path) || !QDir().mkpath(QFileInfo(path).path()))
        return;
    const QString text = AutostartEntryText(QCoreApplication::applicationFilePath(), programFolder);
    (void)writeWholeFile(path, text.toUtf8());
}

void DisableAutostart()
{
    QFile::remove(AutostartEntryPath());
}
