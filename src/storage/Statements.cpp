#include "storage/Statements.h"

#include "storage/DiaryDatabase.h"

namespace {

QString number(qint64 value)
{
    return QString::number(value);
}

QString dayAndUser(qint64 daySerial, qint64 userId)
{
    return number(daySerial) + QStringLiteral(" AND userid=") + number(userId);
}

QString spanAndUser(qint64 first, qint64 last, qint64 userId)
{
    return number(first) + QStringLiteral(" AND ") + number(last) + QStringLiteral(" AND userid=") +
           number(userId);
}

} // namespace

namespace Statements {

QString synchronousPragma()
{
    return QStringLiteral("PRAGMA SYNCHRONOUS=NORMAL;");
}
QString tempStorePragma()
{
    return QStringLiteral("PRAGMA temp_store = MEMORY;");
}

QString tableExists(const QString& tableName)
{
    // The name is the program's own; quoting it only keeps the statement well-formed.
    const QString quoted = SqlQuote(tableName.toLower());
    return QStringLiteral("select [sql] from sqlite_master where [type] = 'table' and lower(name) = ") +
           quoted + QStringLiteral(" ");
}

namespace {

// The tables of a diary, in the order a new one gets them.
QList<QPair<QString, QString>> schemaTables()
{
    return {
        {QStringLiteral("t_diary"),
         QStringLiteral("CREATE TABLE [T_DIARY] ([ID] INTEGER  PRIMARY KEY NOT NULL, [DATE] INTEGER  NULL, "
                        "[TITLE] VARCHAR(100)  NULL, [CONTENT] TEXT  NULL, [USERID] INTEGER  NULL, "
                        "[MOOD] INTEGER  NULL, [WEATHER] INTEGER  NULL,  [HEALTH] INTEGER  NULL, "
                        "[DAYCOLOR] INTEGER  NULL)")},
        {QStringLiteral("t_pics"),
         QStringLiteral(
             "CREATE TABLE [T_PICS] ([ID] INTEGER  PRIMARY KEY NOT NULL, [TITLE] VARCHAR(20)  NULL, "
             "[DATA] BLOB  NULL, [USERID] INTEGER  NULL, [KEY] VARCHAR(5)  NULL)")},
        {QStringLiteral("t_users"),
         QStringLiteral(
             "CREATE TABLE [T_USERS] ([ID] INTEGER  PRIMARY KEY NOT NULL, [NAME] VARCHAR(20)  NULL,"
             "[PW] VARCHAR(50)  NULL, [QUESTION] TEXT  NULL)")},
        {QStringLiteral("t_bookmarks"),
         QStringLiteral("CREATE TABLE [T_BOOKMARKS] ([ID] INTEGER  PRIMARY KEY NOT NULL, [ENTRY_ID] INTEGER  "
                        "NULL,[USERID] INTEGER  NULL)")},
        {QStringLiteral("t_dbinfo"), QStringLiteral("CREATE TABLE [T_DBINFO] ([SCHEMAVERSION] INTEGER)")},
    };
}

} // namespace

QStringList createSchema()
{
    QStringList statements;
    for (const auto& [table, statement] : schemaTables())
        statements.append(statement);
    statements.append(insertSchemaVersion());
    return statements;
}

QStringList schemaTableNames()
{
    QStringList names;
    for (const auto& [table, statement] : schemaTables())
        names.append(table);
    return names;
}

QList<QPair<QString, QString>> createMissingTables()
{
    QList<QPair<QString, QString>> statements = schemaTables();
    for (auto& [table, statement] : statements)
        statement.replace(QStringLiteral("CREATE TABLE ["), QStringLiteral("CREATE TABLE IF NOT EXISTS ["));
    return statements;
}

QString insertSchemaVersion()
{
    return QStringLiteral("INSERT INTO T_DBINFO (SCHEMAVERSION) VALUES (1)");
}

QString beginWrite()
{
    return QStringLiteral("BEGIN IMMEDIATE");
}
QString commit()
{
    return QStringLiteral("COMMIT");
}
QString rollback()
{
    return QStringLiteral("ROLLBACK");
}

QString integrityCheck()
{
    return QStringLiteral("PRAGMA integrity_check");
}

QStringList diaryTablesProbe()
{
    return {
        QStringLiteral(
            "SELECT id, date, title, content, userid, mood, weather, health, daycolor FROM t_diary "
            "LIMIT 0"),
        QStringLiteral("SELECT id, name, pw, question FROM t_users LIMIT 0"),
    };
}

QList<QPair<QString, QString>> lookupIndexes()
{
    return {
        {QStringLiteral("t_diary"),
         QStringLiteral("CREATE INDEX IF NOT EXISTS [IX_DIARY_USER_DATE] ON [T_DIARY] ([USERID], [DATE])")},
        {QStringLiteral("t_pics"),
         QStringLiteral("CREATE INDEX IF NOT EXISTS [IX_PICS_USER_KEY] ON [T_PICS] ([USERID], [KEY])")},
        {QStringLiteral("t_bookmarks"),
         QStringLiteral("CREATE INDEX IF NOT EXISTS [IX_BOOKMARKS_USER] ON [T_BOOKMARKS] ([USERID])")},
    };
}

QString countUsers()
{
    return QStringLiteral("SELECT count(ID) AS num FROM t_users");
}
QString userByName()
{
    return QStringLiteral("SELECT id, name, pw FROM t_users WHERE name=?");
}
QString userIdByName()
{
    return QStringLiteral("SELECT id FROM t_users WHERE name=?");
}
QString insertUser()
{
    return QStringLiteral("INSERT INTO t_users(name,pw) VALUES (?, ?)");
}

QString updateQuestion(qint64 userId)
{
    return QStringLiteral("UPDATE t_users SET question=? WHERE id=") + number(userId);
}

QString questionByName()
{
    return QStringLiteral("SELECT question FROM t_users WHERE name=?");
}

QString updatePassword(qint64 userId)
{
    return QStringLiteral("UPDATE t_users SET pw=? WHERE id=") + number(userId);
}

QString userById(qint64 userId)
{
    return QStringLiteral("SELECT * FROM t_users WHERE id=") + number(userId);
}
QString allUsers()
{
    return QStringLiteral("SELECT * FROM t_users");
}

QString updateUser(qint64 userId)
{
    return QStringLiteral("UPDATE t_users SET name=?,pw=?,question=? WHERE id=") + number(userId);
}

QString updateUserKeepPassword(qint64 userId)
{
    return QStringLiteral("UPDATE t_users SET name=?,question=? WHERE id=") + number(userId);
}

QString deleteUserDiary(qint64 userId)
{
    return QStringLiteral("DELETE from t_diary WHERE userid=") + number(userId);
}
QString deleteUserPictures(qint64 userId)
{
    return QStringLiteral("DELETE from t_pics WHERE userid=") + number(userId);
}

QString deleteUserBookmarks(qint64 userId)
{
    return QStringLiteral("DELETE from t_bookmarks WHERE userid=") + number(userId);
}

QString deleteUser(qint64 userId)
{
    return QStringLiteral("DELETE from t_users WHERE id=") + number(userId);
}

QString entryOfDay(qint64 daySerial, qint64 userId)
{
    return QStringLiteral("SELECT * FROM t_diary WHERE date=") + dayAndUser(daySerial, userId);
}

QString insertDiaryEntry()
{
    return QStringLiteral("INSERT INTO t_diary(date,title,content,userid,mood,weather,health,daycolor) "
                          "VALUES(?,?,?,?,?,?,?,?)");
}

QString updateDiaryEntry(qint64 entryKey)
{
    return QStringLiteral(
               "UPDATE t_diary SET title=?,content=?,userid=?,mood=?,weather=?,health=?,daycolor=? "
               "WHERE ID=") +
           number(entryKey);
}

QString deleteDiaryEntry(qint64 entryKey)
{
    return QStringLiteral("DELETE FROM t_diary WHERE id=") + number(entryKey);
}

QString pictureOfDay(qint64 daySerial, qint64 userId)
{
    // KEY has text affinity: the bound day reads back as its decimal digits, so compare with those quoted.
    return QStringLiteral("SELECT * FROM t_pics WHERE key=") + SqlQuote(number(daySerial)) +
           QStringLiteral(" AND userid=") + number(userId);
}

QString insertPicture()
{
    return QStringLiteral("INSERT INTO t_pics(key, data, userid) values (?,?,?)");
}

QString updatePicture(qint64 pictureKey)
{
    return QStringLiteral("UPDATE t_pics SET key=?, data=?, userid=? WHERE id=") + number(pictureKey);
}

QString pictureTitle(qint64 pictureKey)
{
    return QStringLiteral("SELECT title FROM t_pics WHERE id=") + number(pictureKey);
}

QString updatePictureTitle(qint64 pictureKey)
{
    return QStringLiteral("UPDATE t_pics SET title=? WHERE id=") + number(pictureKey);
}

QString pictureData(qint64 pictureKey)
{
    return QStringLiteral("SELECT data FROM t_pics WHERE id=") + number(pictureKey);
}
QString deletePicture(qint64 pictureKey)
{
    return QStringLiteral("DELETE FROM t_pics WHERE id=") + number(pictureKey);
}

QString monthEntries(qint64 firstSerial, qint64 lastSerial, qint64 userId)
{
    return QStringLiteral("SELECT id, date, title FROM t_diary WHERE date BETWEEN ") +
           spanAndUser(firstSerial, lastSerial, userId) + QStringLiteral(" ORDER BY date");
}

QString entryDate(qint64 entryKey)
{
    return QStringLiteral("SELECT date FROM t_diary WHERE id = ") + number(entryKey);
}

QString favourites(qint64 userId)
{
    return QStringLiteral(
               "SELECT a.title, b.id FROM t_diary a, t_bookmarks b WHERE a.id = b.id AND a.userid=") +
           number(userId);
}

QString bookmarkById(qint64 entryKey)
{
    return QStringLiteral("SELECT id FROM t_bookmarks WHERE id=") + number(entryKey);
}
QString insertBookmark()
{
    return QStringLiteral("INSERT INTO t_bookmarks(id, userid) values (?,?)");
}
QString deleteBookmark(qint64 entryKey)
{
    return QStringLiteral("DELETE FROM t_bookmarks WHERE id=") + number(entryKey);
}

QString monthMarks(qint64 firstSerial, qint64 lastSerial, qint64 userId)
{
    return QStringLiteral("SELECT date, daycolor FROM t_diary WHERE date BETWEEN ") +
           spanAndUser(firstSerial, lastSerial, userId);
}

QString searchDay(qint64 daySerial, qint64 userId)
{
    return QStringLiteral("SELECT id, title, content FROM t_diary WHERE date=") +
           dayAndUser(daySerial, userId);
}

QString periodEntries(qint64 startSerial, qint64 endSerial, qint64 userId)
{
    return QStringLiteral("SELECT date, title, content FROM t_diary WHERE date BETWEEN ") +
           spanAndUser(startSerial, endSerial, userId) + QStringLiteral(" ORDER BY date");
}

QString dayRatings(qint64 daySerial, qint64 userId)
{
    return QStringLiteral("SELECT mood,weather,health FROM t_diary WHERE date=") +
           dayAndUser(daySerial, userId);
}

QString dayContent(qint64 daySerial, qint64 userId)
{
    return QStringLiteral("SELECT content FROM t_diary WHERE date=") + dayAndUser(daySerial, userId);
}

QString reportEntries(qint64 startSerial, qint64 endSerial, qint64 userId)
{
    return QStringLiteral(
               "SELECT date, title, content, mood, weather, health FROM t_diary WHERE date BETWEEN ") +
           spanAndUser(startSerial, endSerial, userId) +
           QStringLiteral(" AND content IS NOT NULL ORDER BY date");
}

QString searchSpan(qint64 firstSerial, qint64 lastSerial, qint64 userId)
{
    return QStringLiteral("SELECT id, date, title, content FROM t_diary WHERE date BETWEEN ") +
           spanAndUser(firstSerial, lastSerial, userId);
}

QString periodEntriesWithRatings(qint64 startSerial, qint64 endSerial, qint64 userId)
{
    return QStringLiteral(
               "SELECT id, date, title, content, mood, weather, health FROM t_diary WHERE date BETWEEN ") +
           spanAndUser(startSerial, endSerial, userId) + QStringLiteral(" ORDER BY date, id");
}

QString insightSpan(qint64 firstSerial, qint64 lastSerial, qint64 userId)
{
    return QStringLiteral("SELECT id, date, title, content, mood, weather, health, daycolor FROM t_diary "
                          "WHERE date BETWEEN ") +
           spanAndUser(firstSerial, lastSerial, userId);
}

QString pictureDaysSpan(qint64 firstSerial, qint64 lastSerial, qint64 userId)
{
    // KEY holds the day as decimal text; only a picture with data counts.
    return QStringLiteral("SELECT CAST(key AS INTEGER) FROM t_pics WHERE userid=") + number(userId) +
           QStringLiteral(" AND length(data) > 0 AND CAST(key AS INTEGER) BETWEEN ") + number(firstSerial) +
           QStringLiteral(" AND ") + number(lastSerial);
}

QString writtenDaysUpTo(qint64 lastSerial, qint64 userId)
{
    return QStringLiteral("SELECT date FROM t_diary WHERE date <= ") + number(lastSerial) +
           QStringLiteral(" AND userid=") + number(userId);
}

} // namespace Statements
