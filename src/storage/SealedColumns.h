#pragma once

struct sqlite3;
class Keyring;

// The engine's functions that seal and open the encrypted columns, so that every statement of the
// program reads and writes an encrypted account's rows in the clear while the file holds only
// envelopes (see EntryCipher). Values of accounts that are not encrypted pass through unchanged,
// byte for byte.
//
//   kv_seal(value, owner, day, column)    the envelope of a value of an encrypted account; NULL,
//                                         empty values and envelopes stay as they are
//   kv_open(value, owner, day, column)    the value of an envelope; NULL when it does not open
//                                         (damaged, moved, or the account is not logged in)
//   kv_unseal(value, owner, day, column)  the same, but an envelope that does not open fails
//                                         the statement (turning encryption off)
//   kv_damaged(owner, day, value, column, ...)  1 when one of the values does not open
#include "storage/EntryCipher.h"

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

// Opens encrypted columns that a query hands over as stored, for readers that open them on
// threads of their own (the text search reads a century of bodies on two threads). The key must
// stay unlocked while it is used: the account's key is wiped only at a logout or the end.
class ColumnOpener
{
public:
    ColumnOpener(const Keyring& keyring, qint64 owner) : m_key(keyring.keyOf(owner)), m_owner(owner) {}

    // The value in the clear: `stored` itself when it is no envelope, else opened into `buffer`
    // (reused from row to row); nothing when it does not open.
    std::optional<QByteArrayView> open(QByteArrayView stored, qint64 day, EntryCipher::Column column,
                                       QByteArray& buffer) const;

private:
    const DataKey* m_key;
    qint64 m_owner;
};

namespace SealedColumns {

// Raises AppError when the engine refuses them.
void registerFunctions(sqlite3* connection, Keyring& keyring);

} // namespace SealedColumns
