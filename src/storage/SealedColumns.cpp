/*
 * Registers four SQL functions on an SQLite connection, each of which gets the Keyring as user
 * data. They seal an encrypted account's values into EntryCipher envelopes as they are written,
 * and open them again as they are read. Each seal and open is given a binding of owner, day and
 * column, built from the SQL arguments. An opened value comes back in the SQLite type that
 * openInto reports, and text and blob buffers pass to SQLite, which frees them. ColumnOpener opens
 * envelopes in the same way for code that holds the stored bytes outside SQL.
 */
#include "storage/SealedColumns.h"

#include "common/AppError.h"
#include "storage/EntryCipher.h"

#include <sqlite3.h>

#include <cstring>

namespace {

using EntryCipher::Binding;
using EntryCipher::Column;

// The user data is the Keyring pointer given at registration, and it is used on every call, so the
// Keyring must outlive every statement that calls these functions.
Keyring& keyringOf(sqlite3_context* context)
{
    return *static_cast<Keyring*>(sqlite3_user_data(context));
}

Binding bindingOf(sqlite3_value* owner, sqlite3_value* day, sqlite3_value* column)
{
    // A picture's day is its KEY, decimal text: it reads as the same number as an entry's DATE.
    return Binding{sqlite3_value_int64(owner), sqlite3_value_int64(day),
                   static_cast<Column>(sqlite3_value_int(column))};
}

// Only a blob that EntryCipher recognises counts as an envelope; a text value never does, whatever
// its bytes.
bool holdsEnvelope(sqlite3_value* value)
{
    return sqlite3_value_type(value) == SQLITE_BLOB &&
           EntryCipher::isSealed(sqlite3_value_blob(value), sqlite3_value_bytes(value));
}

// The bytes a value is sealed as: integers and reals as their eight bytes, text and blobs as they are.
QByteArray plainBytes(sqlite3_value* value, int type)
{
    // Integers and reals are copied in native byte order, and setOpenedResult reads them back the
    // same way.
    if (type == SQLITE_INTEGER) {
        const sqlite3_int64 number = sqlite3_value_int64(value);
        return QByteArray(reinterpret_cast<const char*>(&number), sizeof number);
    }
    if (type == SQLITE_FLOAT) {
        const double number = sqlite3_value_double(value);
        return QByteArray(reinterpret_cast<const char*>(&number), sizeof number);
    }
    // Reading the text before its byte count makes the count measure the UTF-8 form.
    const void* data =
        type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_value_text(value)) : sqlite3_value_blob(value);
    // fromRawData does not copy, so the result points into the SQLite value and is only used while
    // that value stays unchanged, as sealFunction does at once.
    return QByteArray::fromRawData(static_cast<const char*>(data), sqlite3_value_bytes(value));
}

// A zero-length text or blob counts as empty, but an integer 0 does not, so it gets sealed.
bool isEmptyValue(sqlite3_value* value, int type)
{
    return type == SQLITE_NULL ||
           ((type == SQLITE_TEXT || type == SQLITE_BLOB) && sqlite3_value_bytes(value) == 0);
}

void sealFunction(sqlite3_context* context, int, sqlite3_value** arguments)
{
    sqlite3_value* value = arguments[0];
    const Binding binding = bindingOf(arguments[1], arguments[2], arguments[3]);
    const Keyring& keyring = keyringOf(context);
    const int type = sqlite3_value_type(value);
    // The value comes back untouched in three cases: its owner is not sealed, it is NULL or empty,
    // or it already holds an envelope, so sealing twice still leaves a single envelope.
    if (!keyring.isSealedOwner(binding.owner) || isEmptyValue(value, type) || holdsEnvelope(value)) {
        sqlite3_result_value(context, value);
        return;
    }
    const DataKey* key = keyring.keyOf(binding.owner);
    if (!key) {
        // Never store an encrypted account's value in the clear.
        sqlite3_result_error(context, "the account's entries are locked", -1);
        return;
    }
    const QByteArray sealed =
        EntryCipher::seal(*key, binding, EntryCipher::ValueType(type), plainBytes(value, type));
    // SQLITE_TRANSIENT makes SQLite copy the bytes before `sealed` is destroyed.
    sqlite3_result_blob64(context, sealed.constData(), sqlite3_uint64(sealed.size()), SQLITE_TRANSIENT);
}

// The opened value as the engine's result, in the type it had when it was sealed.
void setOpenedResult(sqlite3_context* context, unsigned char* plain, qsizetype size, int type)
{
    switch (type) {
    case SQLITE_INTEGER: {
        sqlite3_int64 number = 0;
        // At most eight bytes are copied, so a shorter plaintext leaves the remaining bytes of the
        // number zero.
        std::memcpy(&number, plain, qMin<std::size_t>(sizeof number, std::size_t(size)));
        // The buffer is freed here because only text and blob results hand it to SQLite.
        sqlite3_free(plain);
        sqlite3_result_int64(context, number);
        return;
    }
    case SQLITE_FLOAT: {
        double number = 0;
        std::memcpy(&number, plain, qMin<std::size_t>(sizeof number, std::size_t(size)));
        sqlite3_free(plain);
        sqlite3_result_double(context, number);
        return;
    }
    case SQLITE_TEXT:
        // The opened bytes go to the engine as they are: no copy of a large body.
        sqlite3_result_text64(context, reinterpret_cast<const char*>(plain), sqlite3_uint64(size),
                              sqlite3_free, SQLITE_UTF8);
        return;
    default:
        // Blobs, and any other type code, come back as a blob that SQLite frees with sqlite3_free.
        sqlite3_result_blob64(context, plain, sqlite3_uint64(size), sqlite3_free);
        return;
    }
}

// Opens an envelope as the result; false (and no result) when it does not open.
bool openAsResult(sqlite3_context* context, sqlite3_value* value, const Binding& binding)
{
    const DataKey* key = keyringOf(context).keyOf(binding.owner);
    if (!key)
        return false;
    const QByteArrayView sealed(static_cast<const char*>(sqlite3_value_blob(value)),
                                sqlite3_value_bytes(value));
    const qsizetype size = EntryCipher::openedSize(sealed.size());
    auto* plain = static_cast<unsigned char*>(sqlite3_malloc64(sqlite3_uint64(size + 1)));
    if (!plain) {
        sqlite3_result_error_nomem(context);
        // This returns true after the out-of-memory result, so the caller does not overwrite that
        // error with NULL or its own message.
        return true;
    }
    EntryCipher::ValueType type = 0;
    if (!EntryCipher::openInto(*key, binding, sealed, plain, type)) {
        sqlite3_free(plain);
        return false;
    }
    setOpenedResult(context, plain, size, type);
    return true;
}

// A value that is not an envelope, including every value of an account that is not sealed, comes
// back unchanged. An envelope that fails to open, or whose owner has no key in the keyring, reads
// as NULL.
void openFunction(sqlite3_context* context, int, sqlite3_value** arguments)
{
    sqlite3_value* value = arguments[0];
    if (!holdsEnvelope(value)) {
        sqlite3_result_value(context, value);
        return;
    }
    if (!openAsResult(context, value, bindingOf(arguments[1], arguments[2], arguments[3])))
        sqlite3_result_null(context);
}

void unsealFunction(sqlite3_context* context, int, sqlite3_value** arguments)
{
    sqlite3_value* value = arguments[0];
    if (!holdsEnvelope(value)) {
        sqlite3_result_value(context, value);
        return;
    }
    if (!openAsResult(context, value, bindingOf(arguments[1], arguments[2], arguments[3])))
        sqlite3_result_error(context, "an encrypted entry is damaged", -1);
}

// A value that is not an envelope always counts as opening; for an envelope, all that matters is
// whether open yields a value.
bool opens(const Keyring& keyring, sqlite3_value* value, const Binding& binding)
{
    if (!holdsEnvelope(value))
        return true;
    const DataKey* key = keyring.keyOf(binding.owner);
    const QByteArrayView sealed(static_cast<const char*>(sqlite3_value_blob(value)),
                                sqlite3_value_bytes(value));
    return key && EntryCipher::open(*key, binding, sealed).has_value();
}

void damagedFunction(sqlite3_context* context, int count, sqlite3_value** arguments)
{
    const Keyring& keyring = keyringOf(context);
    // The arguments are owner and day, then pairs of value and column. With six arguments the
    // pairs (2,3) and (4,5) are checked. With five, only (2,3) is checked, because the unpaired
    // last argument fails index + 1 < count.
    for (int index = 2; index + 1 < count; index += 2) {
        if (!opens(keyring, arguments[index], bindingOf(arguments[0], arguments[1], arguments[index + 1]))) {
            sqlite3_result_int(context, 1);
            return;
        }
    }
    sqlite3_result_int(context, 0);
}

} // namespace

// m_key is read when the opener is built, so an opener made while the account has no key never
// opens an envelope. The buffer only grows, so later rows reuse the room a large body made. The
// returned view points into `buffer` and holds only until the buffer is next written.
std::optional<QByteArrayView> ColumnOpener::open(QByteArrayView stored, qint64 day,
                                                 EntryCipher::Column column, QByteArray& buffer) const
{
    if (!EntryCipher::isSealed(stored))
        return stored;
    if (!m_key)
        return std::nullopt;
    const qsizetype size = EntryCipher::openedSize(stored.size());
    if (buffer.size() < size + 1)
        buffer.resize(size + 1);
    EntryCipher::ValueType type = 0;
    if (!EntryCipher::openInto(*m_key, EntryCipher::Binding{m_owner, day, column}, stored,
                               reinterpret_cast<unsigned char*>(buffer.data()), type))
        return std::nullopt;
    return QByteArrayView(buffer.constData(), size);
}

namespace SealedColumns {

void registerFunctions(sqlite3* connection, Keyring& keyring)
{
    struct Function
    {
        const char* name;
        int arguments;
        void (*call)(sqlite3_context*, int, sqlite3_value**);
    };
    static constexpr Function functions[] = {
        {"kv_seal", 4, sealFunction},
        {"kv_open", 4, openFunction},
        {"kv_unseal", 4, unsealFunction},
        {"kv_damaged", -1, damagedFunction},
    };
    // Only the program's own statements call them, never a view or trigger stored in a file.
    for (const Function& function : functions) {
        // The first refusal throws, and the functions registered before it stay registered.
        if (sqlite3_create_function_v2(connection, function.name, function.arguments,
                                       SQLITE_UTF8 | SQLITE_DIRECTONLY, &keyring, function.call, nullptr,
                                       nullptr, nullptr) != SQLITE_OK)
            throw AppError(QString::fromUtf8(sqlite3_errmsg(connection)));
    }
}

} // namespace SealedColumns
