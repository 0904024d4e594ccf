#include "accounts/Accounts.h"

#include "accounts/PasswordHash.h"
#include "storage/DiaryDatabase.h"
#include "storage/Statements.h"

namespace {

BoundValue text(const QString& value)
{
    return BoundValue::text(value);
}

qint64 idOf(const RowSet& rows)
{
    return rows.textOf(QStringLiteral("id")).toLongLong();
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
    m_database.runWithValues(Statements::updateUser(userId),
                             {text(name), text(PasswordHash::hashForm(password)), text(question)});
}

void Accounts::updateUserKeepPassword(qint64 userId, const QString& name, const QString& question)
{
    m_database.runWithValues(Statements::updateUserKeepPassword(userId), {text(name), text(question)});
}

void Accounts::deleteUserData(qint64 userId)
{
    m_database.runStatement(Statements::deleteUserDiary(userId));
    m_database.runStatement(Statements::deleteUserPictures(userId));
    m_database.runStatement(Statements::deleteUserBookmarks(userId));
    m_database.runStatement(Statements::deleteUser(userId));
}
