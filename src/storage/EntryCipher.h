#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QtGlobal>

#include <memory>
#include <optional>

// A 256-bit data key in locked memory (sodium_malloc: kept out of swap, guarded, wiped when
// freed). Only moved, never copied, so that exactly one copy of a key lives in the process.
class DataKey
{
public:
    static constexpr int Bytes = 32;

    static DataKey random();
    // A key whose bytes are filled by `fill` straight into the locked memory.
    template <typename Fill> static DataKey filledBy(Fill fill)
    {
        DataKey key;
        fill(key.writable());
        return key;
    }

    const unsigned char* bytes() const { return m_bytes.get(); }
    // A short fingerprint of the key (a keyed hash): tells two keys apart without revealing them.
    QByteArray fingerprint() const;

private:
    DataKey();
    unsigned char* writable() { return m_bytes.get(); }

    struct Free
    {
        void operator()(unsigned char* bytes) const;
    };
    std::unique_ptr<unsigned char, Free> m_bytes;
};

// The stored form of an encrypted value (an envelope). It is stored as a blob that starts with a
// NUL byte, which neither a stored title (text up to its first NUL), nor a scrambled body (base64),
// nor a picture (JPEG) can start with; then the format's version, a random nonce and the
// XChaCha20-Poly1305 ciphertext of the value followed by one byte naming the value's type. The
// associated data binds the envelope to its account, its day and its column: a value copied to
// another day, account or column does not open.
namespace EntryCipher {

enum class Column : quint8 {
    Title = 1,
    Content = 2,
    Mood = 3,
    Weather = 4,
    Health = 5,
    DayColor = 6,
    PictureData = 7,
    PictureTitle = 8,
    Draft = 9,
};

// The value's type as the engine keeps it (SQLITE_INTEGER … SQLITE_BLOB), restored when it opens.
using ValueType = quint8;

struct Binding
{
    qint64 owner = 0;
    qint64 day = 0;
    Column column = Column::Title;
};

bool isSealed(const void* data, qsizetype size);
inline bool isSealed(QByteArrayView bytes)
{
    return isSealed(bytes.data(), bytes.size());
}
// The size of the envelope of a value of `plainSize` bytes, and of the value in an envelope.
qsizetype sealedSize(qsizetype plainSize);
qsizetype openedSize(qsizetype sealedSize);

QByteArray seal(const DataKey& key, const Binding& binding, ValueType type, QByteArrayView plain);
// Opens an envelope into `plain`, which holds openedSize(sealed.size()) + 1 bytes: the value, then
// its type, which `type` receives too. False when the envelope was not made with this key and binding or was
// changed since.
bool openInto(const DataKey& key, const Binding& binding, QByteArrayView sealed, unsigned char* plain,
              ValueType& type);
std::optional<QByteArray> open(const DataKey& key, const Binding& binding, QByteArrayView sealed);

} // namespace EntryCipher

// The keys of the session: the logged-in account's data key while it is logged in, and which
// accounts keep their entries encrypted (with the fingerprint of their key).
class Keyring
{
public:
    void unlock(qint64 owner, DataKey key);
    // Wipes the key (logout, exit, a replaced diary whose key differs).
    void lock();
    const DataKey* keyOf(qint64 owner) const;
    bool isSealedOwner(qint64 owner) const { return m_sealedOwners.contains(owner); }
    // Which accounts are encrypted, as the diary says; a key that no longer belongs to its
    // account there is wiped.
    void setSealedOwners(QHash<qint64, QByteArray> fingerprints);
    void markSealed(qint64 owner, const QByteArray& fingerprint);
    void markPlain(qint64 owner);

private:
    QHash<qint64, QByteArray> m_sealedOwners;
    qint64 m_owner = 0;
    std::optional<DataKey> m_key;
};
