#include "common/IniFile.h"

#include "common/AppError.h"
#include "common/Cp1252.h"
#include "common/MessageText.h"
#include "common/WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStringDecoder>

#include <algorithm>

#include <memory>
#include <optional>
#include <sys/stat.h>

// The file is scanned as bytes, not as decoded text, so that a write can splice the new
// value in and leave every other byte exactly as it was (unknown bytes, odd line breaks).
namespace {

constexpr qsizetype MaxTextLength = 2047;

struct Line
{
    qsizetype start = 0; // first byte
    qsizetype end = 0;   // one past the last byte before the line break
    qsizetype next = 0;  // first byte of the following line
};

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

QList<Line> splitLines(const QByteArray& bytes)
{
    QList<Line> lines;
    qsizetype start = 0;
    const qsizetype size = bytes.size();
    while (start < size) {
        qsizetype end = start;
        while (end < size && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        qsizetype next = end;
        if (next < size && bytes[next] == '\r')
            ++next;
        if (next < size && bytes[next] == '\n')
            ++next;
        lines.append({start, end, next});
        start = next;
    }
    return lines;
}

// [from, to) narrowed to leave out blanks at both ends.
std::pair<qsizetype, qsizetype> trimmedRange(const QByteArray& bytes, qsizetype from, qsizetype to)
{
    while (from < to && isBlank(bytes[from]))
        ++from;
    while (to > from && isBlank(bytes[to - 1]))
        --to;
    return {from, to};
}

QString decodedRange(const QByteArray& bytes, std::pair<qsizetype, qsizetype> range)
{
    return Cp1252::decode(bytes.mid(range.first, range.second - range.first));
}

const QByteArray Utf8Mark = QByteArrayLiteral("\xEF\xBB\xBF");

bool isUtf8Text(const QByteArray& bytes)
{
    if (bytes.startsWith(Utf8Mark))
        return true;
    const bool beyondAscii = std::any_of(bytes.begin(), bytes.end(), [](char c) { return c & 0x80; });
    if (!beyondAscii)
        return false;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

// A UTF-8 file is turned into the Windows-1252 bytes that the line scanner reads; letters
// that Windows-1252 lacks cannot be shown by the program's texts anyway.
QByteArray asCp1252(const QByteArray& bytes, IniFile::Encoding encoding)
{
    if (encoding != IniFile::Encoding::Cp1252OrUtf8 || !isUtf8Text(bytes))
        return bytes;
    QByteArray text = bytes.startsWith(Utf8Mark) ? bytes.mid(Utf8Mark.size()) : bytes;
    return Cp1252::encode(QString::fromUtf8(text));
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Where a key's value sits in the file, and where a missing key or section would go.
struct Location
{
    bool sectionFound = false;
    std::optional<std::pair<qsizetype, qsizetype>> value; // trimmed value bytes of the key
    qsizetype newKeyAt = -1;           // after the last non-blank line of the first matching section
    bool newKeyNeedsLineBreak = false; // that line is the file's last and has no line break
};

std::optional<QString> sectionName(const QByteArray& bytes, const Line& line)
{
    const auto [from, to] = trimmedRange(bytes, line.start, line.end);
    if (from == to || bytes[from] != '[')
        return std::nullopt;
    qsizetype close = bytes.indexOf(']', from + 1);
    if (close < 0 || close > to)
        close = to;
    return decodedRange(bytes, trimmedRange(bytes, from + 1, close));
}

Location locate(const QByteArray& bytes, const QString& section, const QString& key)
{
    Location location;
    bool inSection = false;
    bool inFirstSection = false;
    for (const Line& line : splitLines(bytes)) {
        if (const auto name = sectionName(bytes, line)) {
            inSection = sameName(*name, section);
            inFirstSection = inSection && !location.sectionFound;
            if (inSection && !location.sectionFound) {
                location.sectionFound = true;
                location.newKeyAt = line.next;
                location.newKeyNeedsLineBreak = line.next == line.end;
            }
            continue;
        }
        if (!inSection)
            continue;
        const auto [from, to] = trimmedRange(bytes, line.start, line.end);
        if (inFirstSection && from < to) {
            location.newKeyAt = line.next;
            location.newKeyNeedsLineBreak = line.next == line.end;
        }
        const qsizetype equals = bytes.indexOf('=', from);
        if (equals < 0 || equals >= to)
            continue;
        if (!location.value && sameName(decodedRange(bytes, trimmedRange(bytes, from, equals)), key))
            location.value = trimmedRange(bytes, equals + 1, line.end);
    }
    return location;
}

// What identifies one content of a file: a write by rename gives a new inode, a change in place a
// new time or size.
struct FileIdentity
{
    dev_t device = 0;
    ino_t inode = 0;
    qint64 seconds = 0;
    qint64 nanoseconds = 0;
    qint64 size = 0;
    bool operator==(const FileIdentity&) const = default;
};

// Only an ordinary file of at most MaxFileSize bytes is read: a name that leads to a device
// (/dev/zero), a pipe or a folder, or a file far larger than any settings file or language script,
// reads as a missing file.
std::optional<FileIdentity> readableFile(const QString& path)
{
    struct stat status
    {
    };
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &status) != 0 ||
        !S_ISREG(status.st_mode) || status.st_size > IniFile::MaxFileSize)
        return std::nullopt;
    return FileIdentity{status.st_dev, status.st_ino, qint64(status.st_mtim.tv_sec),
                        qint64(status.st_mtim.tv_nsec), qint64(status.st_size)};
}

std::optional<QByteArray> readAllBytes(const QString& path)
{
    if (!readableFile(path))
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The file may have grown since it was looked at: never more than the limit is read.
    QByteArray bytes = file.read(IniFile::MaxFileSize + 1);
    if (bytes.size() > IniFile::MaxFileSize)
        return std::nullopt;
    return bytes;
}

// Every key of every section, by lower-case names; the first of two equal keys wins, also across
// two sections of the same name.
using Table = QHash<QString, QHash<QString, QString>>;

Table parse(const QByteArray& bytes)
{
    Table table;
    QHash<QString, QString>* section = nullptr;
    for (const Line& line : splitLines(bytes)) {
        if (const auto name = sectionName(bytes, line)) {
            section = &table[name->toLower()];
            continue;
        }
        const auto [from, to] = trimmedRange(bytes, line.start, line.end);
        const qsizetype equals = bytes.indexOf('=', from);
        if (!section || equals < 0 || equals >= to)
            continue;
        const QString key = decodedRange(bytes, trimmedRange(bytes, from, equals)).toLower();
        if (!section->contains(key))
            section->insert(
                key, decodedRange(bytes, trimmedRange(bytes, equals + 1, line.end)).left(MaxTextLength));
    }
    return table;
}

// Language scripts are parsed once and read from the table until they change: a script is looked
// up for every text the program shows.
class TableCache
{
public:
    std::shared_ptr<const Table> tableOf(const QString& path, IniFile::Encoding encoding)
    {
        const std::optional<FileIdentity> identity = readableFile(path);
        if (!identity)
            return nullptr;
        // The settings file changes under the program's own hands, several times a second at
        // times: it is small and read afresh. Only language scripts are kept.
        if (encoding == IniFile::Encoding::Cp1252) {
            const auto read = readAllBytes(path);
            return read ? std::make_shared<const Table>(parse(*read)) : nullptr;
        }
        const QString& key = path;
        {
            QMutexLocker lock(&m_lock);
            const auto known = m_entries.constFind(key);
            if (known != m_entries.constEnd() && known->identity == *identity)
                return known->table;
        }
        const auto read = readAllBytes(path);
        if (!read)
            return nullptr;
        auto table = std::make_shared<const Table>(parse(asCp1252(*read, encoding)));
        QMutexLocker lock(&m_lock);
        if (m_entries.size() >= MaxFiles)
            m_entries.clear();
        m_entries.insert(key, {*identity, table});
        return table;
    }

private:
    static constexpr qsizetype MaxFiles = 32;
    struct Entry
    {
        FileIdentity identity;
        std::shared_ptr<const Table> table;
    };
    QMutex m_lock;
    QHash<QString, Entry> m_entries;
};

TableCache& tableCache()
{
    static TableCache cache;
    return cache;
}

// New lines follow the line break the file already uses, so a file keeps one style;
// a new file gets CRLF like the files older installations wrote.
QByteArray lineBreakOf(const QByteArray& bytes)
{
    const qsizetype at = bytes.indexOf('\n');
    const qsizetype cr = bytes.indexOf('\r');
    if (cr >= 0 && (at < 0 || cr < at))
        return (cr + 1 < bytes.size() && bytes[cr + 1] == '\n') ? QByteArrayLiteral("\r\n")
                                                                : QByteArrayLiteral("\r");
    if (at >= 0)
        return QByteArrayLiteral("\n");
    return QByteArrayLiteral("\r\n");
}

// A line break inside a value would end the line and start a key of its own.
QByteArray encodedValue(const QString& value)
{
    QString oneLine = value;
    oneLine.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return Cp1252::encode(oneLine);
}

QByteArray withKeySet(QByteArray bytes, const QString& section, const QString& key, const QString& value)
{
    const Location location = locate(bytes, section, key);
    const QByteArray newValue = encodedValue(value);
    if (location.value) {
        const auto [from, to] = *location.value;
        return bytes.replace(from, to - from, newValue);
    }
    const QByteArray eol = lineBreakOf(bytes);
    const QByteArray keyLine = Cp1252::encode(key) + '=' + newValue;
    if (location.sectionFound) {
        if (location.newKeyNeedsLineBreak)
            return bytes.insert(location.newKeyAt, eol + keyLine);
        return bytes.insert(location.newKeyAt, keyLine + eol);
    }
    if (!bytes.isEmpty() && !bytes.endsWith('\n') && !bytes.endsWith('\r'))
        bytes += eol;
    return bytes + '[' + Cp1252::encode(section) + ']' + eol + keyLine + eol;
}

[[noreturn]] void failWrite(const QString& path)
{
    throw AppError(FillPlaceholder(Message(QStringLiteral("Unable to write to %s")), path));
}

std::optional<qint64> parseInteger(const QString& text)
{
    bool ok = false;
    qint64 value = 0;
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        const QStringView digits = QStringView(text).mid(2);
        // toLongLong would also take a sign or a second "0x" here.
        if (digits.isEmpty() || digits.front() == QLatin1Char('+') || digits.front() == QLatin1Char('-'))
            return std::nullopt;
        value = digits.toLongLong(&ok, 16);
    } else {
        value = text.toLongLong(&ok, 10);
    }
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace

IniFile::IniFile(QString path, Encoding encoding) : m_path(std::move(path)), m_encoding(encoding) {}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const std::shared_ptr<const Table> table = tableCache().tableOf(m_path, m_encoding);
    if (!table)
        return defaultValue;
    const auto found = table->constFind(section.toLower());
    if (found == table->constEnd())
        return defaultValue;
    return found->value(key.toLower(), defaultValue);
}

QHash<QString, QString> IniFile::readSection(const QString& section) const
{
    const std::shared_ptr<const Table> table = tableCache().tableOf(m_path, m_encoding);
    return table ? table->value(section.toLower()) : QHash<QString, QString>();
}

qint64 IniFile::readInteger(const QString& section, const QString& key, qint64 defaultValue) const
{
    const QString text = readString(section, key, QString());
    return parseInteger(text).value_or(defaultValue);
}

bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const
{
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

// Values are stored in Windows-1252 so that older installations keep reading the file;
// a character outside it cannot be stored, so the fields that feed settings accept only
// what Cp1252::canEncode allows.
void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    // The file is replaced by a new one, never written through a link planted under its name.
    if (QFileInfo(m_path).isSymLink())
        throw AppError(refusalToReplace(m_path));
    QByteArray bytes;
    if (QFileInfo::exists(m_path)) {
        // A file that cannot be read back would be replaced by this one key: refuse.
        const auto existing = readAllBytes(m_path);
        if (!existing || !QFileInfo(m_path).isWritable())
            failWrite(m_path);
        bytes = *existing;
    }
    if (!writeWholeFile(m_path, withKeySet(bytes, section, key, value)))
        failWrite(m_path);
}

void IniFile::writeInteger(const QString& section, const QString& key, qint64 value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    writeInteger(section, key, value ? 1 : 0);
}
