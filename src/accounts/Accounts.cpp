#include "accounts/Accounts.h"

#include "accounts/PasswordHash.h"
#include "storage/DiaryDatabase.h"
#include "storage/Statements.h"

namespace {

BoundValue text(const QString& value)
{
    return BoundValue::text(value);
}

qint64 keyOf(const QString& userKey)
{
    return userKey.toLongLong();
}

} // namespace

int Accounts::userCount()
{
    return m_database.fetchRows(Statements::countUsers()).textOf(QStringLiteral("num")).toInt();
}

std::optional<Accounts::Login> Accounts::findUser(const QString& name)
{
    const RowSet rows = m_database.fetchRows(Statements::userByName(), {text(name)});
    if (rows.atEnd())
        return std::nullopt;
    return Login{rows.textOf(QStringLiteral("id")), rows.bytesOf(QStringLiteral("pw"))};
}

bool Accounts::nameExists(const QString& name)
{
    return !m_database.fetchRows(Statements::userIdByName(), {text(name)}).atEnd();
}

bool Accounts::nameBelongsToAnother(const QString& name, const QString& userId)
{
    // Older databases may already hold a name twice, so every row is looked at.
    for (RowSet rows = m_database.fetchRows(Statements::userIdByName(), {text(name)}); !rows.atEnd();
         rows.moveNext()) {
        if (rows.textOf(QStringLiteral("id")) != userId)
            return true;
    }
    return false;
}

QString Accounts::createUser(const QString& name, const QString& password)
{
    m_database.runWithValues(Statements::insertUser(), {text(name), text(PasswordHash::hashForm(password))});
    return m_database.fetchRows(Statements::userIdByName(), {text(name)}).textOf(QStringLiteral("id"));
}

void Accounts::setQuestion(const QString& userId, const QString& question)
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

void Accounts::upgradeLegacyPassword(const QString& userId, const QString& password)
{
    m_database.runWithValues(Statements::updatePassword(userId), {text(PasswordHash::hashForm(password))});
}

Accounts::Properties Accounts::fillUser(const QString& userId)
{
    const RowSet rows = m_database.fetchRows(Statements::userById(userId));
    return Properties{rows.textOf(QStringLiteral("name")), rows.textOf(QStringLiteral("question"))};
}

QStringList Accounts::otherUserNames(const QString& userId)
{
    QStringList names;
    for (RowSet rows = m_database.fetchRows(Statements::allUsers()); !rows.atEnd(); rows.moveNext()) {
        if (rows.textOf(QStringLiteral("id")) != userId)
            names.append(rows.textOf(QStringLiteral("name")));
    }
    return names;
}

void Accounts::updateUser(const QString& userKey, const QString& name, const QString& password,
                          const QString& question)
{
    m_database.runWithValues(Statements::updateUser(keyOf(userKey)),
                             {text(name), text(PasswordHash::hashForm(password)), text(question)});
}

void Accounts::updateUserKeepPassword(const QString& userKey, const QString& name, const QString& question)
{
    m_database.runWithValues(Statements::updateUserKeepPassword(keyOf(userKey)),
                             {text(name), text(question)});
}

void Accounts::deleteUserData(const QString& userId)
{
    m_database.runStatement(Statements::deleteUserDiary(userId));
    m_database.runStatement(Statements::deleteUserPictures(userId));
    m_database.runStatement(Statements::deleteUserBookmarks(userId));
    m_database.runStatement(Statements::deleteUser(userId));
}
