/*
 * Finds Hunspell dictionaries in a folder, where a name counts only when both its .aff and .dic
 * files can be read. The folder is one process-wide value, taken on first use from
 * KELVANA_DICTIONARIES or the system folder and replaced by setFolder. forLanguage picks an
 * installed name for a language code, and displayName labels a name for a list.
 */
#include "spelling/Dictionaries.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace {

QString& folderInUse()
{
    // KELVANA_DICTIONARIES points a run at other dictionaries (or at none).
    static QString path = qEnvironmentVariable("KELVANA_DICTIONARIES", QStringLiteral("/usr/share/hunspell"));
    return path;
}

} // namespace

namespace Dictionaries {

QString folder()
{
    return folderInUse();
}

void setFolder(const QString& path)
{
    folderInUse() = path;
}

QString affixFile(const QString& path, const QString& name)
{
    return QDir(path).filePath(name + QStringLiteral(".aff"));
}

QString wordFile(const QString& path, const QString& name)
{
    return QDir(path).filePath(name + QStringLiteral(".dic"));
}

QStringList installedIn(const QString& path)
{
    QStringList names;
    const QDir dir(path);
    for (const QFileInfo& affix :
         dir.entryInfoList({QStringLiteral("*.aff")}, QDir::Files | QDir::Readable)) {
        // Debian links variants of a language to one file; each name is still a choice.
        const QString name = affix.completeBaseName();
        if (QFileInfo(wordFile(path, name)).isReadable())
            names.append(name);
    }
    names.sort();
    return names;
}

QString forLanguage(const QString& code, const QStringList& installed)
{
    if (code.isEmpty())
        return {};
    const QString main =
        code == QStringLiteral("en") ? QStringLiteral("en_US") : code + QLatin1Char('_') + code.toUpper();
    for (const QString& candidate : {main, code})
        if (installed.contains(candidate))
            return candidate;
    for (const QString& name : installed)
        if (name.startsWith(code + QLatin1Char('_')))
            return name;
    return {};
}

QString displayName(const QString& name)
{
    const QLocale locale(name);
    // A name that QLocale cannot parse comes back as the C locale and is shown unchanged.
    if (locale.language() == QLocale::C)
        return name;
    QString language = locale.nativeLanguageName();
    // Example: de_DE gives "Deutsch (Deutschland) - de_DE", and a bare "de" gives "Deutsch - de".
    if (!language.isEmpty())
        language[0] = language.at(0).toUpper();
    if (name.contains(QLatin1Char('_')) && !locale.nativeTerritoryName().isEmpty())
        language += QStringLiteral(" (") + locale.nativeTerritoryName() + QLatin1Char(')');
    return language + QStringLiteral(" - ") + name;
}

} // namespace Dictionaries
