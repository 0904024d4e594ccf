#include "accounts/PasswordHash.h"

#include "common/Cp1252.h"
#include "storage/Scrambler.h"

#include "common/AppError.h"

#include <sodium.h>

#include <new>

namespace {

const QByteArray HashPrefix = QByteArrayLiteral("$argon2id$");

void initialiseSodium()
{
    // sodium_init is safe to call again, but once is enough; it fails only when the
    // system offers no source of randomness, and then no salt can be made.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::bad_alloc();
}

bool verifyHash(const QString& typed, const QByteArray& stored)
{
    initialiseSodium();
    const QByteArray bytes = typed.toUtf8();
    // QByteArray keeps a terminating zero after its data, as libsodium expects.
    return crypto_pwhash_str_verify(stored.constData(), bytes.constData(),
                                    static_cast<unsigned long long>(bytes.size())) == 0;
}

bool matchesLegacy(const QString& typed, const QByteArray& stored)
{
    if (stored.isEmpty())
        return typed.isEmpty();
    if (!Cp1252::canEncode(typed))
        return false;
    QByteArray plain;
    try {
        plain = Scrambler::unscramble(stored);
    } catch (const AppError&) {
        return false;
    }
    const QByteArray bytes = Cp1252::encode(typed);
    return plain.size() == bytes.size() &&
           sodium_memcmp(plain.constData(), bytes.constData(), std::size_t(bytes.size())) == 0;
}

} // namespace

namespace PasswordHash {

QString hashForm(const QString& password)
{
    initialiseSodium();
    const QByteArray bytes = password.toUtf8();
    char hashed[crypto_pwhash_STRBYTES];
    // Fails only when the memory for the hash cannot be had.
    if (crypto_pwhash_str(hashed, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::bad_alloc();
    return QString::fromLatin1(hashed);
}

bool isHashForm(const QByteArray& stored)
{
    return stored.startsWith(HashPrefix);
}

bool matches(const QString& typed, const QByteArray& stored)
{
    return isHashForm(stored) ? verifyHash(typed, stored) : matchesLegacy(typed, stored);
}

} // namespace PasswordHash
