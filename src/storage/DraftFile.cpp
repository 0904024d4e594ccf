#include "storage/DraftFile.h"

#include "common/DaySerial.h"
#include "storage/EntryCipher.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

#include <limits>

namespace {

const QByteArray FormatKey = "KelvanaDraft";
// A draft is one day: a file far beyond a day's largest body is not one.
constexpr qsizetype LargestDraft = 256 * 1024 * 1024;

void addLine(QByteArray& out, const char* key, const QByteArray& value)
{
    out += key;
    out += '=';
    out += value;
    out += '\n';
}

void addNumber(QByteArray& out, const char* key, qint64 value)
{
    addLine(out, key, QByteArray::number(value));
}

// The header's lines as key and value; nothing when a line is not "key=value".
std::optional<QHash<QByteArray, QByteArray>> readHeader(const QByteArray& header)
{
    QHash<QByteArray, QByteArray> values;
    for (const QByteArray& line : header.split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0)
            return std::nullopt;
        values.insert(line.left(equals), line.mid(equals + 1));
    }
    return values;
}

std::optional<qint64> numberOf(const QHash<QByteArray, QByteArray>& values, const QByteArray& key)
{
    bool ok = false;
    const qint64 value = values.value(key).toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<int> smallNumberOf(const QHash<QByteArray, QByteArray>& values, const QByteArray& key)
{
    const std::optional<qint64> value = numberOf(values, key);
    if (!value || *value < std::numeric_limits<qint32>::min() || *value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return int(*value);
}

// A day the calendar can show.
bool isCalendarDay(qint64 serial)
{
    if (serial < -1000000 || serial > 3000000)
        return false;
    const QDate date = DaySerial::toDate(serial);
    return date.isValid() && date.year() >= 1 && date.year() <= 9999;
}

} // namespace

DraftFile::DraftFile(const QString& dataFolder, qint64 userId, const DataKey* key, bool sealed)
    : m_path(dataFolder + QStringLiteral("draft-") + QString::number(userId) + QStringLiteral(".kdraft")),
      m_userId(userId), m_key(key), m_sealed(sealed || key != nullptr)
{
}

bool DraftFile::exists() const
{
    return QFileInfo(m_path).isSymLink() || QFileInfo::exists(m_path);
}

QByteArray DraftFile::encode(const DayDraft& draft)
{
    QByteArray out;
    addNumber(out, FormatKey.constData(), FormatVersion);
    addNumber(out, "day", draft.daySerial);
    addLine(out, "title", draft.title.toUtf8().toPercentEncoding());
    addNumber(out, "mood", draft.mood);
    addNumber(out, "weather", draft.weather);
    addNumber(out, "health", draft.health);
    addNumber(out, "daycolor", draft.dayColor);
    addNumber(out, "body", draft.body.size());
    out += '\n';
    out += draft.body;
    return out;
}

std::optional<DayDraft> DraftFile::decode(const QByteArray& bytes)
{
    const qsizetype headerEnd = bytes.indexOf("\n\n");
    if (headerEnd < 0)
        return std::nullopt;
    const std::optional<QHash<QByteArray, QByteArray>> header = readHeader(bytes.left(headerEnd));
    if (!header || numberOf(*header, FormatKey) != FormatVersion)
        return std::nullopt;
    const std::optional<qint64> day = numberOf(*header, "day");
    const std::optional<int> mood = smallNumberOf(*header, "mood");
    const std::optional<int> weather = smallNumberOf(*header, "weather");
    const std::optional<int> health = smallNumberOf(*header, "health");
    const std::optional<int> dayColor = smallNumberOf(*header, "daycolor");
    const std::optional<qint64> bodySize = numberOf(*header, "body");
    const QByteArray body = bytes.mid(headerEnd + 2);
    if (!day || !isCalendarDay(*day) || !mood || !weather || !health || !dayColor ||
        !header->contains("title") || bodySize != body.size())
        return std::nullopt;
    DayDraft draft;
    draft.daySerial = *day;
    draft.title = QString::fromUtf8(QByteArray::fromPercentEncoding(header->value("title")));
    draft.mood = *mood;
    draft.weather = *weather;
    draft.health = *health;
    draft.dayColor = *dayColor;
    draft.body = body;
    return draft;
}

bool DraftFile::write(const DayDraft& draft) const
{
    if (m_sealed && !m_key)
        return false;
    // QSaveFile writes through a link to its target: a link in the draft's place is taken
    // away first, so that the new file takes the link's name. The folder is its owner's
    // alone, so nobody else can plant a new one in between.
    const QFileInfo present(m_path);
    if (present.isSymLink()) {
        if (!QFile::remove(m_path))
            return false;
    } else if (present.exists() && !present.isFile()) {
        return false; // a folder or a device is not replaced
    }
    QSaveFile file(m_path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray bytes = sealed(encode(draft));
    // A failed flush (a full disk) must not let commit() rename a cut-off file into place.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

std::optional<DayDraft> DraftFile::read() const
{
    const QFileInfo info(m_path);
    if (info.isSymLink() || !info.isFile() || info.size() > LargestDraft)
        return std::nullopt;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (!EntryCipher::isSealed(bytes))
        return decode(bytes);
    if (!m_key)
        return std::nullopt;
    const std::optional<QByteArray> opened = EntryCipher::open(*m_key, binding(), bytes);
    return opened ? decode(*opened) : std::nullopt;
}

EntryCipher::Binding DraftFile::binding() const
{
    return EntryCipher::Binding{m_userId, 0, EntryCipher::Column::Draft};
}

QByteArray DraftFile::sealed(const QByteArray& encoded) const
{
    if (!m_key)
        return encoded;
    constexpr EntryCipher::ValueType Text = 3;
    return EntryCipher::seal(*m_key, binding(), Text, encoded);
}

bool DraftFile::remove() const
{
    // A link is removed itself; its target stays.
    return !exists() || QFile::remove(m_path);
}
