#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class DiaryDatabase;

// The accounts in T_USERS. Names and questions are typed text and always enter the
// statements as bound values; names match exactly (case and blanks count).
class Accounts
{
public:
    // The row found for a name at login.
    struct Login
    {
        qint64 id = 0;
        QByteArray storedPassword; // the raw T_USERS.PW bytes; empty for NULL
    };

    // The row shown on the Users page.
    struct Properties
    {
        QString name;
        QString question;
    };

    explicit Accounts(DiaryDatabase& database) : m_database(database) {}

    int userCount();
    // The first account with exactly this name.
    std::optional<Login> findUser(const QString& name);
    bool nameExists(const QString& name);
    // True when an account other than the one with key userId carries the name.
    bool nameBelongsToAnother(const QString& name, qint64 userId);

    // Inserts the account with the hash form of the password; returns its id.
    qint64 createUser(const QString& name, const QString& password);
    void setQuestion(qint64 userId, const QString& question);
    // The stored question of the named account (empty for NULL); nothing when no account has the name.
    std::optional<QString> questionOf(const QString& name);
    // Replaces a legacy StoredPassword by the hash form of the password that just matched it.
    void upgradeLegacyPassword(qint64 userId, const QString& password);

    Properties fillUser(qint64 userId);
    // The names of all other accounts, in the order of the query's result.
    QStringList otherUserNames(qint64 userId);
    // A new password of an encrypted account wraps its key anew in the same transaction.
    void updateUser(qint64 userId, const QString& name, const QString& password, const QString& question);
    void updateUserKeepPassword(qint64 userId, const QString& name, const QString& question);
    // The user's entries, pictures, favourites, keys and account, in one transaction.
    void deleteUserData(qint64 userId);

    // Encryption (see AccountKeys). An encrypted account's data key is unlocked in the session
    // with the password that just matched; false when it does not open (the stored key is damaged).
    bool unlockEntries(qint64 userId, const QString& password);
    // Wipes the session's key (logout).
    void lockEntries();
    bool isEncrypted(qint64 userId);
    // True when the typed password is the account's (asked again before encryption is turned on).
    bool passwordMatches(qint64 userId, const QString& typed);
    // Turns encryption on (returns the recovery code to show once) or off; see EntryConversion.
    QString encrypt(qint64 userId, const QString& password, const std::function<void(int)>& progress);
    void decrypt(qint64 userId, const std::function<void(int)>& progress);
    // A forgotten password: the recovery code opens the account's key, which is then wrapped under
    // the new password. False when the code does not open it; nothing changes then.
    // The message that shows a new recovery code, the code on a line of its own.
    static QString recoveryCodeMessage(const QString& code);
    bool resetPasswordWithCode(qint64 userId, const QString& code, const QString& newPassword);

private:
    DiaryDatabase& m_database;
};
