/*
 * Reads what a language script says of its language and points Qt's built-in texts at it. Names
 * and codes come from the script's ini section, with the file name as fallback. ScriptForLocale
 * picks a script by those codes, and UseQtTranslationFor keeps at most one Qt translator
 * installed, through the static pointer that installedTranslator hands out.
 */
#include "common/ScriptLanguage.h"

#include "common/IniFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

const QString Section = QStringLiteral("Language");

QString readKey(const QString& scriptPath, const QString& key)
{
    // Surrounding blanks are dropped, so a key holding only blanks counts as missing.
    return IniFile(scriptPath, IniFile::Encoding::Cp1252OrUtf8).readString(Section, key, QString()).trimmed();
}

// The shipped scripts by file name, for copies made before they named their language.
QString codeOfFileName(const QString& scriptPath)
{
    static const QHash<QString, QString> codes{{QStringLiteral("english"), QStringLiteral("en")},
                                               {QStringLiteral("german"), QStringLiteral("de")},
                                               {QStringLiteral("french"), QStringLiteral("fr")},
                                               {QStringLiteral("spanish"), QStringLiteral("es")}};
    // "German.lng" gives "german" and so "de"; any other name gives an empty code.
    return codes.value(QFileInfo(scriptPath).completeBaseName().toLower());
}

QTranslator*& installedTranslator()
{
    // Shared by removal and installation, so a new translation replaces the one installed before.
    static QTranslator* translator = nullptr;
    return translator;
}

void removeQtTranslation()
{
    QTranslator*& translator = installedTranslator();
    if (!translator)
        return;
    QCoreApplication::removeTranslator(translator);
    delete translator;
    translator = nullptr;
}

} // namespace

QString ScriptLanguageName(const QString& scriptPath)
{
    const QString name = readKey(scriptPath, QStringLiteral("Name"));
    return name.isEmpty() ? QFileInfo(scriptPath).completeBaseName() : name;
}

QString ScriptLanguageCode(const QString& scriptPath)
{
    // Lower-cased, so "DE" in a script matches the locale's "de".
    const QString code = readKey(scriptPath, QStringLiteral("Code")).toLower();
    return code.isEmpty() ? codeOfFileName(scriptPath) : code;
}

QString ScriptForLocale(const QString& folder, const QStringList& fileNames)
{
    // Empty for a language without a two-letter code, which then matches no script.
    const QString wanted = QLocale::languageToCode(QLocale().language(), QLocale::ISO639Part1);
    // The first match in the list's order wins.
    for (const QString& fileName : fileNames) {
        if (!wanted.isEmpty() && ScriptLanguageCode(folder + fileName) == wanted)
            return fileName;
    }
    return {};
}

bool UseQtTranslationFor(const QString& scriptPath)
{
    // Removed first, so each early return below leaves Qt in English rather than in the previous
    // script's language.
    removeQtTranslation();
    const QString code = scriptPath.isEmpty() ? QString() : ScriptLanguageCode(scriptPath);
    if (code.isEmpty() || code == QLatin1String("en") || !QCoreApplication::instance())
        return false;
    auto* translator = new QTranslator;
    // Looks for "qtbase_de" (for German) in the translations folder of the Qt in use.
    if (!translator->load(QStringLiteral("qtbase_") + code,
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installedTranslator() = translator;
    return true;
}
