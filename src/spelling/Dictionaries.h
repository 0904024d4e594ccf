#pragma once

#include <QString>
#include <QStringList>

// The Hunspell dictionaries installed on the computer: pairs NAME.aff and NAME.dic in one
// folder (Debian's hunspell-* packages put them in /usr/share/hunspell).
namespace Dictionaries {

// The folder the dictionaries are read from; tests point it at a folder of their own.
QString folder();
void setFolder(const QString& path);

// The names (en_US, de_DE, fr) of the complete dictionaries in `path`, sorted.
QStringList installedIn(const QString& path);
QString affixFile(const QString& path, const QString& name);
QString wordFile(const QString& path, const QString& name);

// The dictionary for a language code (ISO 639-1: en, de, fr, es): the language's main
// country first (en_US, de_DE, fr_FR, es_ES), then its plain name (fr, es), then any of that
// language; empty when none is installed.
QString forLanguage(const QString& code, const QStringList& installed);

// The name shown for a dictionary: the language and country in their own words, with the name.
QString displayName(const QString& name);

} // namespace Dictionaries
