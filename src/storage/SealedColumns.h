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
namespace SealedColumns {

// Raises AppError when the engine refuses them.
void registerFunctions(sqlite3* connection, Keyring& keyring);

} // namespace SealedColumns
