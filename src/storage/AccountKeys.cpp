/*
 * Protects each account's data key by wrapping it twice: once with a key derived from the password
 * by Argon2id, once with a key derived from a random recovery code by keyed BLAKE2b. Both wraps
 * are stored in t_accountkeys with their algorithm, limits, salt and the data key's fingerprint.
 * unwrap reverses either one, and a wrong secret, a damaged row or a row moved to another owner or
 * kind gives no key. EntryConversion turns an account's days, pictures and draft between plain and
 * sealed within one write transaction, and keeps the keyring's plain or sealed mark in step with
 * the outcome.
 */
#include "storage/AccountKeys.h"

#include "common/AppError.h"
#include "common/MessageText.h"
#include "storage/DiaryDatabase.h"
#include "storage/DraftFile.h"
#include "storage/Statements.h"

#include <QFileInfo>
#include <sodium.h>

#include <array>

namespace {

using AccountKeys::Kind;

// These are the values of each row's algorithm column, and deriveKey knows no others.
enum Algorithm { Argon2id = 1, Blake2b = 2 };
// unwrap refuses rows of any other version.
constexpr int WrapVersion = 1;
// Argon2id for the password: together with the check of the password's hash, a login stays well
// under a sixth of a second on a small machine. Stored with each row, so they can be raised.
constexpr qint64 PasswordOpsLimit = 2;
constexpr qint64 PasswordMemLimit = 32 * 1024 * 1024;
constexpr int SaltBytes = crypto_pwhash_SALTBYTES;
constexpr int NonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
// Twenty characters of Crockford's base32: 100 random bits, which no guessing reaches, so a fast
// keyed hash derives its key.
constexpr char CodeAlphabet[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
// Written as four groups of five joined by dashes, such as XXXXX-XXXXX-XXXXX-XXXXX.
constexpr int CodeCharacters = 20;
constexpr int CodeGroup = 5;

struct StoredWrap
{
    int algorithm = 0;
    int version = 0;
    qint64 opsLimit = 0;
    qint64 memLimit = 0;
    QByteArray salt;
    QByteArray wrapped;
};

// Nine bytes are bound into the encryption as associated data: the owner in little-endian order,
// then the kind's byte. Owner 258, for example, gives 02 01 followed by six zero bytes. A wrap
// copied to another owner's row, or from one kind's row to another, then fails to decrypt.
std::array<unsigned char, 9> wrapBinding(qint64 owner, Kind kind)
{
    std::array<unsigned char, 9> data{};
    for (int index = 0; index < 8; ++index)
        data[std::size_t(index)] = static_cast<unsigned char>(quint64(owner) >> (8 * index));
    data[8] = static_cast<unsigned char>(kind);
    return data;
}

// Gives no key for a salt of the wrong length, an unknown algorithm, or a derivation that fails.
std::optional<DataKey> deriveKey(const StoredWrap& wrap, const QString& secret)
{
    if (wrap.salt.size() != SaltBytes)
        return std::nullopt;
    const QByteArray bytes = secret.toUtf8();
    const auto* salt = reinterpret_cast<const unsigned char*>(wrap.salt.constData());
    bool derived = false;
    DataKey key = DataKey::filledBy([&](unsigned char* out) {
        // Argon2id runs with the row's own ops and memory limits, so rows written with other
        // limits still open.
        if (wrap.algorithm == Argon2id)
            derived = crypto_pwhash(out, DataKey::Bytes, bytes.constData(), std::size_t(bytes.size()), salt,
                                    static_cast<unsigned long long>(wrap.opsLimit),
                                    std::size_t(wrap.memLimit), crypto_pwhash_ALG_ARGON2ID13) == 0;
        else if (wrap.algorithm == Blake2b)
            derived = crypto_generichash(out, DataKey::Bytes,
                                         reinterpret_cast<const unsigned char*>(bytes.constData()),
                                         std::size_t(bytes.size()), salt, SaltBytes) == 0;
    });
    if (!derived)
        return std::nullopt;
    return key;
}

std::optional<StoredWrap> storedWrap(DiaryDatabase& database, qint64 owner, Kind kind)
{
    // A database with no encrypted account yet has no such table, which counts the same as having
    // no row.
    if (!database.tableExists(QStringLiteral("t_accountkeys")))
        return std::nullopt;
    const RowSet row = database.fetchRows(Statements::accountKey(owner, int(kind)));
    if (row.atEnd())
        return std::nullopt;
    // The numbers are read as text. A value that is not numeric reads as 0 and later fails the
    // algorithm or version check.
    return StoredWrap{row.textOf(QStringLiteral("algorithm")).toInt(),
                      row.textOf(QStringLiteral("version")).toInt(),
                      row.textOf(QStringLiteral("opslimit")).toLongLong(),
                      row.textOf(QStringLiteral("memlimit")).toLongLong(),
                      row.bytesOf(QStringLiteral("salt")),
                      row.bytesOf(QStringLiteral("wrapped"))};
}

void storeWrap(DiaryDatabase& database, qint64 owner, Kind kind, StoredWrap wrap, const DataKey& key,
               const QString& secret)
{
    // Each wrap gets the current version and a fresh random salt, so wrapping again with the same
    // secret gives different bytes.
    wrap.version = WrapVersion;
    wrap.salt = QByteArray(SaltBytes, Qt::Uninitialized);
    randombytes_buf(wrap.salt.data(), SaltBytes);
    const std::optional<DataKey> wrapping = deriveKey(wrap, secret);
    if (!wrapping)
        throw std::bad_alloc(); // Argon2id fails only when its memory cannot be had
    // The wrapped value holds the 24-byte nonce, then the encrypted key and its 16-byte tag;
    // unwrap insists on exactly this length.
    wrap.wrapped = QByteArray(NonceBytes + DataKey::Bytes + crypto_aead_xchacha20poly1305_ietf_ABYTES,
                              Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(wrap.wrapped.data());
    // XChaCha20's 24-byte nonce is drawn at random for each wrap and stored in front of the
    // ciphertext.
    randombytes_buf(out, NonceBytes);
    const auto binding = wrapBinding(owner, kind);
    crypto_aead_xchacha20poly1305_ietf_encrypt(out + NonceBytes, nullptr, key.bytes(), DataKey::Bytes,
                                               binding.data(), binding.size(), nullptr, out,
                                               wrapping->bytes());
    // The table is created on the first wrap; this statement runs on every store.
    database.runStatement(Statements::createAccountKeysTable());
    // The fingerprint stored beside the wrap lets encryptedAccounts list accounts without any
    // secret.
    database.runWithValues(Statements::storeAccountKey(),
                           {BoundValue::integer(owner), BoundValue::integer(int(kind)),
                            BoundValue::integer(wrap.algorithm), BoundValue::integer(wrap.version),
                            BoundValue::integer(wrap.opsLimit), BoundValue::integer(wrap.memLimit),
                            BoundValue::blob(wrap.salt), BoundValue::blob(wrap.wrapped),
                            BoundValue::blob(key.fingerprint())});
}

QString newRecoveryCode()
{
    QString code;
    for (int index = 0; index < CodeCharacters; ++index) {
        if (index > 0 && index % CodeGroup == 0)
            code += QLatin1Char('-');
        // randombytes_uniform(32) gives each of the 32 alphabet characters the same chance.
        code += QLatin1Char(CodeAlphabet[randombytes_uniform(32)]);
    }
    return code;
}

} // namespace

namespace AccountKeys {

bool isEncrypted(DiaryDatabase& database, qint64 owner)
{
    // An account counts as encrypted exactly when it has a password row.
    return storedWrap(database, owner, Kind::Password).has_value();
}

QHash<qint64, QByteArray> encryptedAccounts(DiaryDatabase& database)
{
    QHash<qint64, QByteArray> accounts;
    if (!database.tableExists(QStringLiteral("t_accountkeys")))
        return accounts;
    for (RowSet rows = database.fetchRows(Statements::encryptedAccounts()); !rows.atEnd(); rows.moveNext())
        accounts.insert(rows.textOf(QStringLiteral("userid")).toLongLong(),
                        rows.bytesOf(QStringLiteral("fingerprint")));
    return accounts;
}

std::optional<DataKey> unwrap(DiaryDatabase& database, qint64 owner, Kind kind, const QString& secret)
{
    const std::optional<StoredWrap> wrap = storedWrap(database, owner, kind);
    // A row of another version, or whose wrapped value has the wrong length, is refused before any
    // costly derivation.
    if (!wrap || wrap->version != WrapVersion ||
        wrap->wrapped.size() != NonceBytes + DataKey::Bytes + crypto_aead_xchacha20poly1305_ietf_ABYTES)
        return std::nullopt;
    const std::optional<DataKey> wrapping =
        deriveKey(*wrap, kind == Kind::RecoveryCode ? normalisedRecoveryCode(secret) : secret);
    if (!wrapping)
        return std::nullopt;
    const auto* in = reinterpret_cast<const unsigned char*>(wrap->wrapped.constData());
    const auto binding = wrapBinding(owner, kind);
    bool opened = false;
    DataKey key = DataKey::filledBy([&](unsigned char* out) {
        // Decryption checks the tag over both the ciphertext and the binding, so a wrong secret, a
        // changed byte, or a row of another owner or kind all fail here.
        opened = crypto_aead_xchacha20poly1305_ietf_decrypt(
                     out, nullptr, nullptr, in + NonceBytes, std::size_t(wrap->wrapped.size() - NonceBytes),
                     binding.data(), binding.size(), in, wrapping->bytes()) == 0;
    });
    if (!opened)
        return std::nullopt;
    return key;
}

void wrapWithPassword(DiaryDatabase& database, qint64 owner, const DataKey& key, const QString& password)
{
    storeWrap(database, owner, Kind::Password,
              StoredWrap{Argon2id, 0, PasswordOpsLimit, PasswordMemLimit, {}, {}}, key, password);
}

QString wrapWithNewRecoveryCode(DiaryDatabase& database, qint64 owner, const DataKey& key)
{
    const QString code = newRecoveryCode();
    // The code is normalised before the derivation, which here only strips the dashes
    // newRecoveryCode put in.
    storeWrap(database, owner, Kind::RecoveryCode, StoredWrap{Blake2b, 0, 0, 0, {}, {}}, key,
              normalisedRecoveryCode(code));
    return code;
}

QString normalisedRecoveryCode(const QString& typed)
{
    QString code;
    for (const QChar character : typed.toUpper()) {
        if (character == u'O')
            code += QLatin1Char('0');
        else if (character == u'I' || character == u'L')
            code += QLatin1Char('1');
        else if (character != u'-' && !character.isSpace())
            code += character;
    }
    return code;
}

void removeKeys(DiaryDatabase& database, qint64 owner)
{
    // Without the table there is nothing to delete, and the statement is skipped.
    if (database.tableExists(QStringLiteral("t_accountkeys")))
        database.runStatement(Statements::deleteAccountKeys(owner));
}

// Runs `work` between beginWrite and commit; any exception rolls the transaction back and is
// raised again unchanged.
void inTransaction(DiaryDatabase& database, const std::function<void()>& work)
{
    database.runStatement(Statements::beginWrite());
    try {
        work();
        database.runStatement(Statements::commit());
    } catch (...) {
        try {
            database.runStatement(Statements::rollback());
        } catch (const AppError&) {
            // the engine has already rolled back (a full disk)
        }
        throw;
    }
}

} // namespace AccountKeys

namespace {

// The account's days, a year of them at a time, sealed or opened by `convertSpan`; then its pictures.
void convertRows(DiaryDatabase& database, qint64 owner, bool seal, const EntryConversion::Progress& progress)
{
    // daySpanOf gives the first and last day numbers. Both are null for an account with no days,
    // and then only the pictures are converted.
    const RowSet span = database.fetchRows(Statements::daySpanOf(owner));
    const qint64 first = span.textOf(QStringLiteral("first")).toLongLong();
    const qint64 last = span.textOf(QStringLiteral("last")).toLongLong();
    constexpr qint64 DaysPerStep = 366;
    // At least 1, so the percentage below never divides by zero.
    const qint64 days = qMax<qint64>(1, last - first + 1);
    int shown = -1;
    for (qint64 from = first; !span.isNull(QStringLiteral("first")) && from <= last; from += DaysPerStep) {
        database.runStatement(seal ? Statements::sealDays(owner, from, from + DaysPerStep - 1)
                                   : Statements::unsealDays(owner, from, from + DaysPerStep - 1));
        // Progress is reported only when it rises and is capped at 95, leaving the rest for
        // pictures and the draft. With first 0 and last 999, the steps report 34, 69 and then 95
        // in place of 104.
        const int percent = int((from - first + DaysPerStep) * 95 / days);
        if (progress && percent > shown)
            progress(shown = qMin(95, percent));
    }
    database.runStatement(seal ? Statements::sealPictures(owner) : Statements::unsealPictures(owner));
}

// A draft of the day being written is kept beside the diary: it takes the account's new form too.
void convertDraft(DiaryDatabase& database, qint64 owner, const DataKey* from, const DataKey* to)
{
    const QString folder = QFileInfo(database.path()).absolutePath() + QLatin1Char('/');
    // The draft is read with the old key, where null means plain, and written with the new one.
    const DraftFile old(folder, owner, from);
    if (!old.exists())
        return;
    // A draft that cannot be read, or a copy that cannot be written, both end with the old draft
    // removed.
    const std::optional<DayDraft> draft = old.read();
    if (!draft || !DraftFile(folder, owner, to).write(*draft))
        (void)old.remove(); // a draft never stays in a form that does not match its account
}

} // namespace

namespace EntryConversion {

QString encrypt(DiaryDatabase& database, qint64 owner, const QString& password, const Progress& progress)
{
    Keyring& keyring = database.keyring();
    DataKey key = DataKey::random();
    // The fingerprint is taken before the key is moved into the keyring.
    const QByteArray fingerprint = key.fingerprint();
    QString code;
    // The key goes into the keyring first and is read back from it inside the transaction. The
    // sealed mark is set before any row changes.
    keyring.unlock(owner, std::move(key));
    keyring.markSealed(owner, fingerprint);
    try {
        AccountKeys::inTransaction(database, [&] {
            const DataKey& unlocked = *keyring.keyOf(owner);
            AccountKeys::wrapWithPassword(database, owner, unlocked, password);
            // The password row, the recovery row and the sealed rows commit together, or none of
            // them do.
            code = AccountKeys::wrapWithNewRecoveryCode(database, owner, unlocked);
            convertRows(database, owner, true, progress);
        });
    } catch (...) {
        // The rows have rolled back to plain, so the keyring's mark goes back to plain as well
        // before the exception reaches the caller.
        keyring.markPlain(owner);
        throw;
    }
    // The draft is converted only after the commit, from plain to the new key.
    convertDraft(database, owner, nullptr, keyring.keyOf(owner));
    if (progress)
        progress(100);
    // Only the wrap derived from the code is stored; the code itself is handed back here.
    return code;
}

void decrypt(DiaryDatabase& database, qint64 owner, const Progress& progress)
{
    // Decrypting needs the unlocked key; a locked account raises EntriesLocked.
    if (!database.keyring().keyOf(owner))
        throw AppError(Message(QStringLiteral("EntriesLocked")));
    try {
        AccountKeys::inTransaction(database, [&] {
            // Rows are opened and the key rows deleted in one transaction, so a failure leaves the
            // account sealed and its keys in place.
            convertRows(database, owner, false, progress);
            AccountKeys::removeKeys(database, owner);
        });
    } catch (const AppError& failure) {
        // Only AppError is raised again under DecryptionFailed with its message; other exceptions
        // pass through unchanged.
        throw AppError(FillPlaceholder(Message(QStringLiteral("DecryptionFailed")), failure.message()));
    }
    convertDraft(database, owner, database.keyring().keyOf(owner), nullptr);
    if (progress)
        progress(100);
    // The account is marked plain only after the draft step, which still reads the key from the
    // keyring.
    database.keyring().markPlain(owner);
}

} // namespace EntryConversion
