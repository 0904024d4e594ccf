#pragma once

#include <QString>

// Access to an INI-format text file (diary.ini, the language scripts), single-byte
// Windows-1252. Every call opens the file afresh; nothing is cached.
//  - "[name]" opens a section; "key=value" sets a key; other lines are ignored.
//  - Section and key names match without regard to case; blanks around names and
//    values are ignored.
//  - A missing file, section or key yields the caller's default; a key present with an
//    empty value yields empty text. Text values are read up to 2047 characters.
//  - Integers are decimal or hexadecimal with "0x"; anything else yields the default.
//    Booleans are integers (non-zero is true), written as "1" or "0".
//  - Writing a key creates the file, section or key as needed and leaves every other
//    byte of the file as it was; added lines use the file's own line break (CRLF in a new
//    file). A line break inside a written value is stored as a blank, so that a value can
//    never add keys of its own. A failed write raises AppError "Unable to write to %s" and
//    leaves the old file whole.
class IniFile
{
public:
    explicit IniFile(QString path);

    const QString& path() const { return m_path; }

    QString readString(const QString& section, const QString& key, const QString& defaultValue) const;
    qint64 readInteger(const QString& section, const QString& key, qint64 defaultValue) const;
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;

    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, qint64 value);
    void writeBool(const QString& section, const QString& key, bool value);

private:
    QString m_path;
};
