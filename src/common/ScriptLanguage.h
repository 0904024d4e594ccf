#pragma once

#include <QString>
#include <QStringList>

// What a language script says of its own language: section "Language", "Name" (the
// language's own name, "Deutsch") and "Code" (ISO 639-1, "de"). Older scripts lack the
// section; the four shipped ones are then known by their file names.

// The script's own name for its language; without one, the file name without ".lng".
QString ScriptLanguageName(const QString& scriptPath);
// The two-letter code of the script's language; empty when the script does not say and
// its file name is none of the shipped ones.
QString ScriptLanguageCode(const QString& scriptPath);

// The script, of fileNames in folder, whose language is the locale's (QLocale()); empty when
// none is.
QString ScriptForLocale(const QString& folder, const QStringList& fileNames);

// Qt's own texts (the buttons and labels of the file, colour, font and print dialogs) follow
// the script: loads Qt's translation for its language and replaces the one loaded before. A
// script in English, in a language Qt has no translation for, or none at all, leaves Qt in
// English. Returns whether a translation is in use.
bool UseQtTranslationFor(const QString& scriptPath);
