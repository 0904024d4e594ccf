#pragma once

#include <QString>
#include <QStringList>

// The language script that every message text is read from; empty for the built-in texts.
// The program has one active language at a time; Language sets it.
QString ActiveLanguageScript();
void SetActiveLanguageScript(const QString& path);

// A user-visible text from the active language script, parsed once into a table (again when the
// file changes; see IniFile). A missing script, section
// or key gives the default; a key present with an empty value gives empty text.
QString MessageText(const QString& section, const QString& key, const QString& defaultText);
// The same with the key itself as the default ("Captions" / "Day").
QString MessageText(const QString& section, const QString& key);

// Section "Messages" with the built-in English text of the message catalogue as the
// default. Unknown keys fall back to the key itself.
QString Message(const QString& key);
// The built-in English text of a catalogue key (empty for unknown keys).
QString BuiltInMessage(const QString& key);
// Every key of the catalogue; a complete language script has all of them.
QStringList MessageKeys();
// Fills the one "%s" of a translated text as printf would ("%%" is a percent sign); a text
// without "%s" is shown without the argument, and any other placeholder stays as written.
QString FillPlaceholder(const QString& text, const QString& argument);
// The same for several "%s", filled in order; placeholders beyond the arguments stay as written.
QString FillPlaceholders(const QString& text, const QStringList& arguments);
