#pragma once

#include "storage/EntryCipher.h"

#include <QHash>
#include <QString>
#include <functional>
#include <optional>

class DiaryDatabase;

// The wrapped data keys of the encrypted accounts, in T_ACCOUNTKEYS (a table of its own, which
// older installations ignore; it is made when the first account turns encryption on). An account
// is encrypted exactly while it has a row there. Each account's data key is stored twice, wrapped
// (XChaCha20-Poly1305, bound to the account) by a key derived from its password with Argon2id and by
// a key derived from its recovery code; the derivation's parameters are stored beside each, so that
// they can be raised later without making old rows unreadable.
namespace AccountKeys {

enum class Kind { Password = 1, RecoveryCode = 2 };

bool isEncrypted(DiaryDatabase& database, qint64 owner);
// The encrypted accounts and the fingerprints of their keys.
QHash<qint64, QByteArray> encryptedAccounts(DiaryDatabase& database);

// The account's data key, unwrapped with the password or the recovery code; nothing when it does
// not open (a wrong password or code, or an account that is not encrypted).
std::optional<DataKey> unwrap(DiaryDatabase& database, qint64 owner, Kind kind, const QString& secret);

// Stores the key wrapped under the password (a new password: the entries stay as they are).
void wrapWithPassword(DiaryDatabase& database, qint64 owner, const DataKey& key, const QString& password);
// Makes a new recovery code, stores the key wrapped under it and returns the code to show once.
QString wrapWithNewRecoveryCode(DiaryDatabase& database, qint64 owner, const DataKey& key);
// The code as typed: letters in either case, with or without blanks and dashes.
QString normalisedRecoveryCode(const QString& typed);

void removeKeys(DiaryDatabase& database, qint64 owner);

// Runs `work` in one write transaction: on a failure nothing of it stays.
void inTransaction(DiaryDatabase& database, const std::function<void()>& work);

} // namespace AccountKeys

// Turning an account's encryption on and off: every row of the account is converted in one
// transaction, so that the diary holds either the old form or the new one, whatever happens.
// `progress` receives the share done in percent as it grows.
namespace EntryConversion {

using Progress = std::function<void(int percent)>;

// Seals the account's rows under a new data key wrapped with the password, unlocks the key in the
// session and returns the new recovery code.
QString encrypt(DiaryDatabase& database, qint64 owner, const QString& password, const Progress& progress);
// Opens every row of the (unlocked) account back into the stored form it had before and removes its
// keys. A row that does not open stops the conversion with the diary unchanged.
void decrypt(DiaryDatabase& database, qint64 owner, const Progress& progress);

} // namespace EntryConversion
