/*
 * Seals and opens single values as envelopes: seal copies the value and a trailing type byte into
 * the output buffer and encrypts them in place with XChaCha20-Poly1305 under a random nonce, after
 * a header of magic bytes and that nonce. The associated data binds the result to owner, day and
 * column. open and openInto check the header, verify and decrypt, then split off the type byte.
 * DataKey keeps its bytes in memory from sodium_malloc. Keyring holds at most one unlocked key and
 * the fingerprints of encrypted accounts, and wipes the key when the diary no longer matches it.
 */
#include "storage/EntryCipher.h"

#include <sodium.h>

#include <array>
#include <cstring>
#include <new>

namespace {

// NUL, "KV", then the format's version.
constexpr std::array<unsigned char, 4> Magic = {0x00, 'K', 'V', 0x01};
constexpr qsizetype NonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr qsizetype TagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;
// With libsodium's 24-byte nonce and 16-byte tag, the header is 28 bytes; sealedSize(10) = 28 + 10
// + 1 + 16 = 55, and openedSize(55) = 10.
constexpr qsizetype HeaderBytes = qsizetype(Magic.size()) + NonceBytes;
// The value's type follows the value inside the ciphertext.
constexpr qsizetype TypeBytes = 1;

void initialiseSodium()
{
    // The static runs sodium_init once per process; a failure is kept, so every later call throws
    // again.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::bad_alloc();
}

void putNumber(unsigned char* into, qint64 value)
{
    // Little-endian byte by byte, so the associated data is the same on any host.
    for (int index = 0; index < 8; ++index)
        into[index] = static_cast<unsigned char>(quint64(value) >> (8 * index));
}

// Account, day, column and the format's version: what an envelope is bound to.
std::array<unsigned char, 18> associatedData(const EntryCipher::Binding& binding)
{
    std::array<unsigned char, 18> data{};
    putNumber(data.data(), binding.owner);
    putNumber(data.data() + 8, binding.day);
    data[16] = static_cast<unsigned char>(binding.column);
    // The version byte is authenticated too: an envelope opens only under the same version it was
    // sealed with.
    data[17] = Magic.back();
    return data;
}

} // namespace

DataKey::DataKey()
{
    initialiseSodium();
    m_bytes.reset(static_cast<unsigned char*>(sodium_malloc(Bytes)));
    if (!m_bytes)
        throw std::bad_alloc();
}

void DataKey::Free::operator()(unsigned char* bytes) const
{
    sodium_free(bytes); // wipes the memory before it gives it back
}

DataKey DataKey::random()
{
    return filledBy([](unsigned char* bytes) { randombytes_buf(bytes, Bytes); });
}

QByteArray DataKey::fingerprint() const
{
    static const QByteArray label = QByteArrayLiteral("Kelvana data key fingerprint");
    QByteArray print(16, Qt::Uninitialized);
    crypto_generichash(reinterpret_cast<unsigned char*>(print.data()), std::size_t(print.size()),
                       reinterpret_cast<const unsigned char*>(label.constData()), std::size_t(label.size()),
                       bytes(), Bytes);
    return print;
}

namespace EntryCipher {

bool isSealed(const void* data, qsizetype size)
{
    // An empty value still carries its type byte, so the shortest envelope is 28 + 1 + 16 = 45
    // bytes.
    return size >= HeaderBytes + TypeBytes + TagBytes && std::memcmp(data, Magic.data(), Magic.size()) == 0;
}

qsizetype sealedSize(qsizetype plainSize)
{
    return HeaderBytes + plainSize + TypeBytes + TagBytes;
}

qsizetype openedSize(qsizetype sealedSize)
{
    return sealedSize - HeaderBytes - TypeBytes - TagBytes;
}

QByteArray seal(const DataKey& key, const Binding& binding, ValueType type, QByteArrayView plain)
{
    initialiseSodium();
    QByteArray sealed(sealedSize(plain.size()), Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(sealed.data());
    std::memcpy(out, Magic.data(), Magic.size());
    unsigned char* nonce = out + Magic.size();
    randombytes_buf(nonce, NonceBytes);
    // The value and its type are sealed as one message; the type byte is put behind the value
    // in the output buffer first, so that nothing else holds the value in the clear.
    unsigned char* body = out + HeaderBytes;
    // An empty view may have no data pointer, so nothing is copied and only the type byte is
    // sealed.
    if (!plain.isEmpty())
        std::memcpy(body, plain.data(), std::size_t(plain.size()));
    body[plain.size()] = type;
    const auto data = associatedData(binding);
    unsigned long long written = 0;
    // Encryption runs in place over value and type, and the tag fills the last 16 bytes of the
    // buffer.
    crypto_aead_xchacha20poly1305_ietf_encrypt(body, &written, body, std::size_t(plain.size() + TypeBytes),
                                               data.data(), data.size(), nullptr, nonce, key.bytes());
    return sealed;
}

bool openInto(const DataKey& key, const Binding& binding, QByteArrayView sealed, unsigned char* plain,
              ValueType& type)
{
    if (!isSealed(sealed))
        return false;
    const auto* in = reinterpret_cast<const unsigned char*>(sealed.data());
    const auto data = associatedData(binding);
    unsigned long long opened = 0;
    // Decryption writes value plus type byte, so `plain` needs openedSize + 1 bytes. A wrong key,
    // binding or changed byte fails the tag check.
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(plain, &opened, nullptr, in + HeaderBytes,
                                                   std::size_t(sealed.size() - HeaderBytes), data.data(),
                                                   data.size(), in + Magic.size(), key.bytes()) != 0)
        return false;
    // The type is the last opened byte, just past the value.
    type = plain[openedSize(sealed.size())];
    return true;
}

std::optional<QByteArray> open(const DataKey& key, const Binding& binding, QByteArrayView sealed)
{
    if (!isSealed(sealed))
        return std::nullopt;
    // One byte more for the value's type, which the opened value leaves out.
    QByteArray plain(openedSize(sealed.size()) + TypeBytes, Qt::Uninitialized);
    ValueType type = 0;
    if (!openInto(key, binding, sealed, reinterpret_cast<unsigned char*>(plain.data()), type))
        return std::nullopt;
    // The type byte is dropped.
    plain.chop(TypeBytes);
    return plain;
}

} // namespace EntryCipher

void Keyring::unlock(qint64 owner, DataKey key)
{
    m_owner = owner;
    m_key.emplace(std::move(key));
}

void Keyring::lock()
{
    m_key.reset();
    m_owner = 0;
}

const DataKey* Keyring::keyOf(qint64 owner) const
{
    return m_key && owner == m_owner ? &*m_key : nullptr;
}

void Keyring::setSealedOwners(QHash<qint64, QByteArray> fingerprints)
{
    m_sealedOwners = std::move(fingerprints);
    // An account missing from the map reads an empty fingerprint, which never equals the 16-byte
    // one, so its key is wiped too.
    if (m_key && m_sealedOwners.value(m_owner) != m_key->fingerprint())
        lock();
}

void Keyring::markSealed(qint64 owner, const QByteArray& fingerprint)
{
    m_sealedOwners.insert(owner, fingerprint);
}

void Keyring::markPlain(qint64 owner)
{
    m_sealedOwners.remove(owner);
    // Only the unlocked account's key is wiped; other accounts leave it alone.
    if (owner == m_owner)
        lock();
}
