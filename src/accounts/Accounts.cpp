/*
 * Carries out account reads and writes on the diary database through Statements, always passing
 * typed text as bound values. Encryption is handed to AccountKeys and EntryConversion, and the
 * session's unlocked data key is held in the database's keyring. Writes that change a password
 * together with its wrapped key, and the removal of a user, run inside AccountKeys::inTransaction.
 */
#include "accounts/Accounts.h"

#include "accounts/PasswordHash.h"
#include "common/AppError.h"
#include "common/MessageText.h"
#include "storage/AccountKeys.h"
#include "storage/DiaryDatabase.h"
#include "storage/Statements.h"

namespace {

BoundValue text(const QString& value)
{
    return BoundValue::text(value);
}

// The id column is read as text; toLongLong turns text that is not a number into 0.
qint64 idOf(const RowSet& rows)
{
    return rows.textOf(QStringLiteral("id")).toLongLong();
}

} // namespace

int Accounts::userCount()
{
    // The count query returns a single row whose num column holds the total.
    return m_database.fetchRows(Statements::countUsers()).textOf(QStringLiteral("num")).toInt();
}

std::optional<Accounts::Login> Accounts::findUser(const QString& name)
{
    const RowSet rows = m_database.fetchRows(Statements::userByName(), {text(name)});
    if (rows.atEnd())
        return std::nullopt;
    // Only the first row is used when more than one row matches the name.
    return Login{idOf(rows), rows.bytesOf(QStringLiteral("pw"))};
}

bool Accounts::nameExists(const QString& name)
{
    return !m_database.fetchRows(Statements::userIdByName(), {text(name)}).atEnd();
}

bool Accounts::nameBelongsToAnother(const QString& name, qint64 userId)
{
    // Older databases may already hold a name twice, so every row is looked at.
    for (RowSet rows = m_database.fetchRows(Statements::userIdByName(), {text(name)}); !rows.atEnd();
         rows.moveNext()) {
        if (idOf(rows) != userId)
            return true;
    }
    return false;
}

qint64 Accounts::createUser(const QString& name, const QString& password)
{
    // The id is read back with a lookup by name right after the insert; the first row found
    // supplies it.
    m_database.runWithValues(Statements::insertUser(), {text(name), text(PasswordHash::hashForm(password))});
    return idOf(m_database.fetchRows(Statements::userIdByName(), {text(name)}));
}

void Accounts::setQuestion(qint64 userId, const QString& question)
{
    m_database.runWithValues(Statements::updateQuestion(userId), {text(question)});
}

std::optional<QString> Accounts::questionOf(const QString& name)
{
    const RowSet rows = m_database.fetchRows(Statements::questionByName(), {text(name)});
    if (rows.atEnd())
        return std::nullopt;
    return rows.textOf(QStringLiteral("question"));
}

void Accounts::upgradeLegacyPassword(qint64 userId, const QString& password)
{
    m_database.runWithValues(Statements::updatePassword(userId), {text(PasswordHash::hashForm(password))});
}

Accounts::Properties Accounts::fillUser(qint64 userId)
{
    const RowSet rows = m_database.fetchRows(Statements::userById(userId));
    return Properties{rows.textOf(QStringLiteral("name")), rows.textOf(QStringLiteral("question"))};
}

QStringList Accounts::otherUserNames(qint64 userId)
{
    QStringList names;
    for (RowSet rows = m_database.fetchRows(Statements::allUsers()); !rows.atEnd(); rows.moveNext()) {
        if (idOf(rows) != userId)
            names.append(rows.textOf(QStringLiteral("name")));
    }
    return names;
}

void Accounts::updateUser(qint64 userId, const QString& name, const QString& password,
                          const QString& question)
{
    // The hash is computed before the transaction starts, so the slow Argon2id work stays outside
    // it.
    const QString hashed = PasswordHash::hashForm(password);
    const DataKey* key = m_database.keyring().keyOf(userId);
    // An encrypted account whose key is not unlocked in this session cannot have its key
    // rewrapped, so nothing is written and EntriesLocked is thrown instead.
    if (isEncrypted(userId) && !key)
        throw AppError(Message(QStringLiteral("EntriesLocked")));
    // The new password hash and the key wrapped under that password are stored together, so the
    // stored hash and the wrapped key always belong to the same password.
    AccountKeys::inTransaction(m_database, [&] {
        m_database.runWithValues(Statements::updateUser(userId), {text(name), text(hashed), text(question)});
        if (isEncrypted(userId))
            AccountKeys::wrapWithPassword(m_database, userId, *key, password);
    });
}

void Accounts::updateUserKeepPassword(qint64 userId, const QString& name, const QString& question)
{
    m_database.runWithValues(Statements::updateUserKeepPassword(userId), {text(name), text(question)});
}

void Accounts::deleteUserData(qint64 userId)
{
    // All of the user's rows, keys and the account itself are removed in one transaction.
    AccountKeys::inTransaction(m_database, [&] {
        m_database.runStatement(Statements::deleteUserDiary(userId));
        m_database.runStatement(Statements::deleteUserPictures(userId));
        m_database.runStatement(Statements::deleteUserBookmarks(userId));
        AccountKeys::removeKeys(m_database, userId);
        m_database.runStatement(Statements::deleteUser(userId));
    });
    // The keyring forgets the user only once inTransaction has returned.
    m_database.keyring().markPlain(userId);
}

bool Accounts::unlockEntries(qint64 userId, const QString& password)
{
    Keyring& keyring = m_database.keyring();
    // Locking first drops any key still held from an earlier user, even when this call then
    // returns early or fails.
    keyring.lock();
    if (!isEncrypted(userId))
        return true;
    std::optional<DataKey> key =
        AccountKeys::unwrap(m_database, userId, AccountKeys::Kind::Password, password);
    if (!key)
        return false;
    keyring.unlock(userId, std::move(*key));
    return true;
}

void Accounts::lockEntries()
{
    m_database.keyring().lock();
}

bool Accounts::passwordMatches(qint64 userId, const QString& typed)
{
    const RowSet rows = m_database.fetchRows(Statements::userById(userId));
    // A missing account yields false without calling matches.
    return !rows.atEnd() && PasswordHash::matches(typed, rows.bytesOf(QStringLiteral("pw")));
}

bool Accounts::isEncrypted(qint64 userId)
{
    return AccountKeys::isEncrypted(m_database, userId);
}

QString Accounts::encrypt(qint64 userId, const QString& password, const std::function<void(int)>& progress)
{
    return EntryConversion::encrypt(m_database, userId, password, progress);
}

void Accounts::decrypt(qint64 userId, const std::function<void(int)>& progress)
{
    EntryConversion::decrypt(m_database, userId, progress);
}

// With a message such as "Your code: X Keep it safe", filling X gives "Your code: \n\nCODE\n\n
// Keep it safe"; the two replacements then strip the blanks next to the line breaks.
QString Accounts::recoveryCodeMessage(const QString& code)
{
    // The code stands on a line of its own; the blanks around its place in the text go.
    return FillPlaceholder(Message(QStringLiteral("RecoveryCodeShown")),
                           QStringLiteral("\n\n") + code + QStringLiteral("\n\n"))
        .replace(QStringLiteral(" \n"), QStringLiteral("\n"))
        .replace(QStringLiteral("\n "), QStringLiteral("\n"));
}

bool Accounts::resetPasswordWithCode(qint64 userId, const QString& code, const QString& newPassword)
{
    const std::optional<DataKey> key =
        AccountKeys::unwrap(m_database, userId, AccountKeys::Kind::RecoveryCode, code);
    // A code that does not unwrap the key returns false before anything is written.
    if (!key)
        return false;
    const QString hashed = PasswordHash::hashForm(newPassword);
    AccountKeys::inTransaction(m_database, [&] {
        m_database.runWithValues(Statements::updatePassword(userId), {text(hashed)});
        AccountKeys::wrapWithPassword(m_database, userId, *key, newPassword);
    });
    return true;
}
