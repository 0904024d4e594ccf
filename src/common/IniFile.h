#pragma once

#include <QHash>
#include <QString>

// Access to an INI-format text file (diary.ini, the language scripts), single-byte
// Windows-1252. A language script (Encoding::Cp1252OrUtf8) is parsed once into a table, which
// serves every read until the file changes (another inode, time or size); the settings file,
// which the program itself rewrites, is read afresh at every call. Only an ordinary file of at most
// MaxFileSize bytes is read: anything else (a device, a pipe, a folder, a huge file) reads as a missing file.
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
    // How the file's bytes become text. Language scripts may also come as UTF-8, as editors
    // on this desktop save them: a script that starts with the UTF-8 mark, or whose bytes are
    // UTF-8 with at least one letter beyond ASCII, is read as UTF-8. Nothing else is.
    enum class Encoding { Cp1252, Cp1252OrUtf8 };

    // Far above any settings file or language script (a few dozen kilobytes).
    static constexpr qint64 MaxFileSize = 4 * 1024 * 1024;

    explicit IniFile(QString path, Encoding encoding = Encoding::Cp1252);

    const QString& path() const { return m_path; }

    QString readString(const QString& section, const QString& key, const QString& defaultValue) const;
    qint64 readInteger(const QString& section, const QString& key, qint64 defaultValue) const;
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;
    // Every key of a section at once, by key name in lower case (names match without regard
    // to case); the first of two equal keys wins, as for readString.
    QHash<QString, QString> readSection(const QString& section) const;

    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, qint64 value);
    void writeBool(const QString& section, const QString& key, bool value);

private:
    QString m_path;
    Encoding m_encoding;
};
