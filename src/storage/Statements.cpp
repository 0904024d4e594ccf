/*
 * Builds the text of the SQL statements the program sends to diary.db; nothing here runs a
 * statement, each function only returns text. Integers enter the text through number(), and the
 * date clauses are put together by dayAndUser() and spanAndUser(). Encrypted columns are wrapped
 * in kv_open when read and kv_seal when written, each with its column tag, the row's owner and its
 * day. The table list schemaTables() feeds createSchema(), schemaTableNames() and
 * createMissingTables(), so all three keep one order. convertDays() and convertPictures() run
 * kv_seal or kv_unseal over an account's rows in place.
 */
#include "storage/Statements.h"

#include "storage/DiaryDatabase.h"

namespace {

// The only path by which integers reach statement text: the decimal form of the value, with a sign
// when negative, e.g. -5 gives "-5".
QString number(qint64 value)
{
    return QString::number(value);
}

// Completes a clause that ends in "date=": day 45000 and user 3 give "45000 AND userid=3", so the
// whole reads "date=45000 AND userid=3".
QString dayAndUser(qint64 daySerial, qint64 userId)
{
    return number(daySerial) + QStringLiteral(" AND userid=") + number(userId);
}

// Completes a clause that ends in "BETWEEN": 10, 40 and user 2 give "10 AND 40 AND userid=2".
// BETWEEN includes both ends, and when first is greater than last no row matches.
QString spanAndUser(qint64 first, qint64 last, qint64 userId)
{
    return number(first) + QStringLiteral(" AND ") + number(last) + QStringLiteral(" AND userid=") +
           number(userId);
}

// An encrypted column read in the clear (see SealedColumns); `day` names the row's day.
QString opened(const QString& column, int tag, const QString& day = QStringLiteral("date"),
               const QString& owner = QStringLiteral("userid"))
{
    // The multi-argument arg() fills %1 to %5 in a single pass. section() drops a table alias from
    // the result name, so "a.title" is returned as "title". Example: opened("title", 1) gives
    // "kv_open(title, userid, date, 1) AS title".
    return QStringLiteral("kv_open(%1, %2, %3, %4) AS %5")
        .arg(column, owner, day, number(tag), column.section(u'.', -1));
}

QString sealedValue(const QString& value, const QString& owner, const QString& day, int tag)
{
    // Takes the same owner, day and tag order as kv_open in opened(), so a value written here is
    // read back with the same three inputs. Example: "kv_seal(?2, ?4, ?1, 1)".
    return QStringLiteral("kv_seal(%1, %2, %3, %4)").arg(value, owner, day, number(tag));
}

// The column tags of EntryCipher::Column.
enum Tag { Title = 1, Content, Mood, Weather, Health, DayColor, PictureData, PictureTitle };

// A day's row, every encrypted column opened, with a flag for a row that does not open and its
// stored body as it is, for keeping when the day is written over.
QString openedDayColumns()
{
    // kv_damaged gets the owner, the day, and then each encrypted column followed by its tag.
    // CAST(content AS BLOB) returns the stored body as bytes with no opening applied.
    return QStringLiteral("id, date, ") + opened(QStringLiteral("title"), Title) + QStringLiteral(", ") +
           opened(QStringLiteral("content"), Content) + QStringLiteral(", userid, ") +
           opened(QStringLiteral("mood"), Mood) + QStringLiteral(", ") +
           opened(QStringLiteral("weather"), Weather) + QStringLiteral(", ") +
           opened(QStringLiteral("health"), Health) + QStringLiteral(", ") +
           opened(QStringLiteral("daycolor"), DayColor) +
           QStringLiteral(", kv_damaged(userid, date, title, 1, content, 2, mood, 3, weather, 4, health, 5, "
                          "daycolor, 6) AS damaged, CAST(content AS BLOB) AS storedcontent");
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
    // Lower-casing both sides makes the match ignore case: "T_Diary" finds the table created as
    // [T_DIARY]. The query returns that table's CREATE text, and no row when the table is missing.
    return QStringLiteral("select [sql] from sqlite_master where [type] = 'table' and lower(name) = ") +
           quoted + QStringLiteral(" ");
}

namespace {

// The tables of a diary, in the order a new one gets them.
QList<QPair<QString, QString>> schemaTables()
{
    // The names are lower case and the CREATE texts upper case. T_DBINFO comes last, so the
    // version row that createSchema() appends can only run once its table exists.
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
    // Appended after every table so that the INSERT runs after T_DBINFO has been created.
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
    // A transaction opened here must be ended by commit() or rollback() on the same connection.
    // While it lasts, other writers are held off from the start instead of only at the first
    // write.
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
    // SQLite answers with one row reading "ok" when it finds no problem, and with rows that
    // describe each problem otherwise.
    return QStringLiteral("PRAGMA integrity_check");
}

QStringList diaryTablesProbe()
{
    // LIMIT 0 reads no data: a statement prepares only when the table and every named column
    // exist, so preparing them is the test.
    return {
        QStringLiteral(
            "SELECT id, date, title, content, userid, mood, weather, health, daycolor FROM t_diary "
            "LIMIT 0"),
        QStringLiteral("SELECT id, name, pw, question FROM t_users LIMIT 0"),
    };
}

QList<QPair<QString, QString>> lookupIndexes()
{
    // The (USERID, DATE) index fits the "date=... AND userid=" and BETWEEN lookups. IF NOT EXISTS
    // lets these statements run again on a database that already has the indexes.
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
    // ID is a NOT NULL primary key, so count(ID) equals the number of rows; the result column is
    // named num.
    return QStringLiteral("SELECT count(ID) AS num FROM t_users");
}
QString userByName()
{
    // The column has no declared collation, so SQLite compares the bound name byte by byte and
    // letter case matters.
    return QStringLiteral("SELECT id, name, pw FROM t_users WHERE name=?");
}
QString userIdByName()
{
    return QStringLiteral("SELECT id FROM t_users WHERE name=?");
}
QString insertUser()
{
    // QUESTION stays NULL until updateQuestion() sets it.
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
    // SELECT * returns the table's columns in declared order: id, name, pw, question.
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
    // Leaves PW as it is, for edits that do not change the password.
    return QStringLiteral("UPDATE t_users SET name=?,question=? WHERE id=") + number(userId);
}

QString deleteUserDiary(qint64 userId)
{
    // This statement, deleteUserPictures(), deleteUserBookmarks() and deleteUser() each clear one
    // table for an account. Rows in t_accountkeys are removed by deleteAccountKeys().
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
    // Nothing in the schema makes (userid, date) unique, so the statement returns every row that
    // matches.
    return QStringLiteral("SELECT ") + openedDayColumns() + QStringLiteral(" FROM t_diary WHERE date=") +
           dayAndUser(daySerial, userId);
}

QString insertDiaryEntry()
{
    const QString owner = QStringLiteral("?4");
    const QString day = QStringLiteral("?1");
    // Numbered markers let ?4 (owner) and ?1 (day) appear inside every kv_seal without being bound
    // again. For example, the title becomes kv_seal(?2, ?4, ?1, 1).
    return QStringLiteral(
               "INSERT INTO t_diary(date,title,content,userid,mood,weather,health,daycolor) VALUES(?1, ") +
           sealedValue(QStringLiteral("?2"), owner, day, Title) + QStringLiteral(", ") +
           sealedValue(QStringLiteral("?3"), owner, day, Content) + QStringLiteral(", ?4, ") +
           sealedValue(QStringLiteral("?5"), owner, day, Mood) + QStringLiteral(", ") +
           sealedValue(QStringLiteral("?6"), owner, day, Weather) + QStringLiteral(", ") +
           sealedValue(QStringLiteral("?7"), owner, day, Health) + QStringLiteral(", ") +
           sealedValue(QStringLiteral("?8"), owner, day, DayColor) + QStringLiteral(")");
}

QString updateDiaryEntry(qint64 entryKey)
{
    const QString owner = QStringLiteral("?3");
    const QString day = QStringLiteral("date");
    // DATE is not changed here, so each value is sealed with the row's stored date, the same day
    // that kv_open reads later. The owner is the newly bound ?3.
    return QStringLiteral("UPDATE t_diary SET title=") +
           sealedValue(QStringLiteral("?1"), owner, day, Title) + QStringLiteral(", content=") +
           sealedValue(QStringLiteral("?2"), owner, day, Content) + QStringLiteral(", userid=?3, mood=") +
           sealedValue(QStringLiteral("?4"), owner, day, Mood) + QStringLiteral(", weather=") +
           sealedValue(QStringLiteral("?5"), owner, day, Weather) + QStringLiteral(", health=") +
           sealedValue(QStringLiteral("?6"), owner, day, Health) + QStringLiteral(", daycolor=") +
           sealedValue(QStringLiteral("?7"), owner, day, DayColor) + QStringLiteral(" WHERE ID=") +
           number(entryKey);
}

QString deleteDiaryEntry(qint64 entryKey)
{
    return QStringLiteral("DELETE FROM t_diary WHERE id=") + number(entryKey);
}

QString pictureOfDay(qint64 daySerial, qint64 userId)
{
    // KEY has text affinity: the bound day reads back as its decimal digits, so compare with those quoted.
    return QStringLiteral("SELECT id, ") +
           opened(QStringLiteral("title"), PictureTitle, QStringLiteral("key")) + QStringLiteral(", ") +
           opened(QStringLiteral("data"), PictureData, QStringLiteral("key")) +
           QStringLiteral(", userid, key FROM t_pics WHERE key=") + SqlQuote(number(daySerial)) +
           QStringLiteral(" AND userid=") + number(userId);
}

QString insertPicture()
{
    // TITLE is not written here; it stays NULL until updatePictureTitle(). The data is sealed with
    // owner ?3 and day ?1, the values bound into USERID and KEY.
    return QStringLiteral("INSERT INTO t_pics(key, data, userid) values (?1, ") +
           sealedValue(QStringLiteral("?2"), QStringLiteral("?3"), QStringLiteral("?1"), PictureData) +
           QStringLiteral(", ?3)");
}

QString updatePicture(qint64 pictureKey)
{
    return QStringLiteral("UPDATE t_pics SET key=?1, data=") +
           sealedValue(QStringLiteral("?2"), QStringLiteral("?3"), QStringLiteral("?1"), PictureData) +
           QStringLiteral(", userid=?3 WHERE id=") + number(pictureKey);
}

QString pictureTitle(qint64 pictureKey)
{
    return QStringLiteral("SELECT ") + opened(QStringLiteral("title"), PictureTitle, QStringLiteral("key")) +
           QStringLiteral(" FROM t_pics WHERE id=") + number(pictureKey);
}

QString updatePictureTitle(qint64 pictureKey)
{
    // A single unnumbered marker. The owner and the day come from the row's own USERID and KEY
    // columns, the same ones kv_open reads.
    return QStringLiteral("UPDATE t_pics SET title=") +
           sealedValue(QStringLiteral("?"), QStringLiteral("userid"), QStringLiteral("key"), PictureTitle) +
           QStringLiteral(" WHERE id=") + number(pictureKey);
}

QString pictureData(qint64 pictureKey)
{
    return QStringLiteral("SELECT ") + opened(QStringLiteral("data"), PictureData, QStringLiteral("key")) +
           QStringLiteral(" FROM t_pics WHERE id=") + number(pictureKey);
}
QString deletePicture(qint64 pictureKey)
{
    return QStringLiteral("DELETE FROM t_pics WHERE id=") + number(pictureKey);
}

QString monthEntries(qint64 firstSerial, qint64 lastSerial, qint64 userId)
{
    return QStringLiteral("SELECT id, date, ") + opened(QStringLiteral("title"), Title) +
           QStringLiteral(" FROM t_diary WHERE date BETWEEN ") +
           spanAndUser(firstSerial, lastSerial, userId) + QStringLiteral(" ORDER BY date");
}

QString entryDate(qint64 entryKey)
{
    // DATE is stored unsealed, so it is read directly.
    return QStringLiteral("SELECT date FROM t_diary WHERE id = ") + number(entryKey);
}

QString favourites(qint64 userId)
{
    // Joins on the bookmark's ID, which insertBookmark() fills with the entry key; ENTRY_ID is not
    // used. The "a." columns give kv_open the diary row's owner and day.
    return QStringLiteral("SELECT ") +
           opened(QStringLiteral("a.title"), Title, QStringLiteral("a.date"), QStringLiteral("a.userid")) +
           QStringLiteral(", b.id FROM t_diary a, t_bookmarks b WHERE a.id = b.id AND a.userid=") +
           number(userId);
}

QString bookmarkById(qint64 entryKey)
{
    // A returned row means the entry is bookmarked.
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
    // Only the day and its opened colour; no ORDER BY, so the caller gets rows in no fixed order.
    return QStringLiteral("SELECT date, ") + opened(QStringLiteral("daycolor"), DayColor) +
           QStringLiteral(" FROM t_diary WHERE date BETWEEN ") + spanAndUser(firstSerial, lastSerial, userId);
}

QString searchDay(qint64 daySerial, qint64 userId)
{
    return QStringLiteral("SELECT id, ") + opened(QStringLiteral("title"), Title) + QStringLiteral(", ") +
           opened(QStringLiteral("content"), Content) + QStringLiteral(" FROM t_diary WHERE date=") +
           dayAndUser(daySerial, userId);
}

QString periodEntries(qint64 startSerial, qint64 endSerial, qint64 userId)
{
    return QStringLiteral("SELECT date, ") + opened(QStringLiteral("title"), Title) + QStringLiteral(", ") +
           opened(QStringLiteral("content"), Content) + QStringLiteral(" FROM t_diary WHERE date BETWEEN ") +
           spanAndUser(startSerial, endSerial, userId) + QStringLiteral(" ORDER BY date");
}

QString dayRatings(qint64 daySerial, qint64 userId)
{
    return QStringLiteral("SELECT ") + opened(QStringLiteral("mood"), Mood) + QStringLiteral(", ") +
           opened(QStringLiteral("weather"), Weather) + QStringLiteral(", ") +
           opened(QStringLiteral("health"), Health) + QStringLiteral(" FROM t_diary WHERE date=") +
           dayAndUser(daySerial, userId);
}

QString dayContent(qint64 daySerial, qint64 userId)
{
    return QStringLiteral("SELECT ") + opened(QStringLiteral("content"), Content) +
           QStringLiteral(" FROM t_diary WHERE date=") + dayAndUser(daySerial, userId);
}

QString reportEntries(qint64 startSerial, qint64 endSerial, qint64 userId)
{
    // In WHERE, SQLite resolves "content" to the table's column before it considers the result
    // alias, so the test is on the stored value, not the opened one.
    return QStringLiteral("SELECT date, ") + opened(QStringLiteral("title"), Title) + QStringLiteral(", ") +
           opened(QStringLiteral("content"), Content) + QStringLiteral(", ") +
           opened(QStringLiteral("mood"), Mood) + QStringLiteral(", ") +
           opened(QStringLiteral("weather"), Weather) + QStringLiteral(", ") +
           opened(QStringLiteral("health"), Health) + QStringLiteral(" FROM t_diary WHERE date BETWEEN ") +
           spanAndUser(startSerial, endSerial, userId) +
           QStringLiteral(" AND content IS NOT NULL ORDER BY date");
}

QString searchSpan(qint64 firstSerial, qint64 lastSerial, qint64 userId)
{
    return QStringLiteral("SELECT id, date, ") + opened(QStringLiteral("title"), Title) +
           QStringLiteral(", ") + opened(QStringLiteral("content"), Content) +
           QStringLiteral(" FROM t_diary WHERE date BETWEEN ") + spanAndUser(firstSerial, lastSerial, userId);
}

QString searchSpanStored(qint64 firstSerial, qint64 lastSerial, qint64 userId)
{
    // The title and the content come back as stored, with no kv_open applied.
    return QStringLiteral("SELECT id, date, title, content FROM t_diary WHERE date BETWEEN ") +
           spanAndUser(firstSerial, lastSerial, userId);
}

QString periodEntriesWithRatings(qint64 startSerial, qint64 endSerial, qint64 userId)
{
    // Adding id to the ORDER BY gives rows of the same day a fixed order.
    return QStringLiteral("SELECT id, date, ") + opened(QStringLiteral("title"), Title) +
           QStringLiteral(", ") + opened(QStringLiteral("content"), Content) + QStringLiteral(", ") +
           opened(QStringLiteral("mood"), Mood) + QStringLiteral(", ") +
           opened(QStringLiteral("weather"), Weather) + QStringLiteral(", ") +
           opened(QStringLiteral("health"), Health) + QStringLiteral(" FROM t_diary WHERE date BETWEEN ") +
           spanAndUser(startSerial, endSerial, userId) + QStringLiteral(" ORDER BY date, id");
}

QString insightSpan(qint64 firstSerial, qint64 lastSerial, qint64 userId)
{
    return QStringLiteral("SELECT id, date, ") + opened(QStringLiteral("title"), Title) +
           QStringLiteral(", ") + opened(QStringLiteral("content"), Content) + QStringLiteral(", ") +
           opened(QStringLiteral("mood"), Mood) + QStringLiteral(", ") +
           opened(QStringLiteral("weather"), Weather) + QStringLiteral(", ") +
           opened(QStringLiteral("health"), Health) + QStringLiteral(", ") +
           opened(QStringLiteral("daycolor"), DayColor) +
           QStringLiteral(" FROM t_diary WHERE date BETWEEN ") + spanAndUser(firstSerial, lastSerial, userId);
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
    // There is no lower bound: every written day of the user up to lastSerial is returned.
    return QStringLiteral("SELECT date FROM t_diary WHERE date <= ") + number(lastSerial) +
           QStringLiteral(" AND userid=") + number(userId);
}

QString secureDelete(bool on)
{
    // With ON, SQLite overwrites the content it deletes with zeros instead of leaving it in free
    // pages.
    return on ? QStringLiteral("PRAGMA secure_delete=ON") : QStringLiteral("PRAGMA secure_delete=OFF");
}

QString createAccountKeysTable()
{
    // The (USERID, KIND) primary key allows one row per kind for each user, which
    // storeAccountKey() depends on to replace a row.
    return QStringLiteral(
        "CREATE TABLE IF NOT EXISTS [T_ACCOUNTKEYS] ([USERID] INTEGER NOT NULL, [KIND] INTEGER NOT NULL, "
        "[ALGORITHM] INTEGER NOT NULL, [VERSION] INTEGER NOT NULL, [OPSLIMIT] INTEGER, [MEMLIMIT] INTEGER, "
        "[SALT] BLOB, [WRAPPED] BLOB, [FINGERPRINT] BLOB, PRIMARY KEY ([USERID], [KIND]))");
}

QString accountKey(qint64 userId, int kind)
{
    // FINGERPRINT is not selected here; encryptedAccounts() returns it.
    return QStringLiteral("SELECT algorithm, version, opslimit, memlimit, salt, wrapped FROM t_accountkeys "
                          "WHERE userid=") +
           number(userId) + QStringLiteral(" AND kind=") + number(kind);
}

QString storeAccountKey()
{
    // When a row with the same (userid, kind) exists, OR REPLACE deletes it and inserts the new
    // row in its place.
    return QStringLiteral(
        "INSERT OR REPLACE INTO t_accountkeys(userid, kind, algorithm, version, opslimit, memlimit, "
        "salt, wrapped, fingerprint) VALUES (?,?,?,?,?,?,?,?,?)");
}

QString encryptedAccounts()
{
    // Only rows of kind 1, so the primary key allows at most one per user.
    return QStringLiteral("SELECT userid, fingerprint FROM t_accountkeys WHERE kind=1");
}

QString deleteAccountKeys(qint64 userId)
{
    return QStringLiteral("DELETE FROM t_accountkeys WHERE userid=") + number(userId);
}

QString daySpanOf(qint64 userId)
{
    // For a user with no entries, the result is still one row, with first and last both NULL.
    return QStringLiteral("SELECT MIN(date) AS first, MAX(date) AS last FROM t_diary WHERE userid=") +
           number(userId);
}

namespace {

QString convertDays(const QString& function, qint64 userId, qint64 first, qint64 last)
{
    QStringList columns;
    // Lists the same six columns and tags that the day statements seal and open.
    const QList<QPair<QString, int>> encrypted = {
        {QStringLiteral("title"), Title},   {QStringLiteral("content"), Content},
        {QStringLiteral("mood"), Mood},     {QStringLiteral("weather"), Weather},
        {QStringLiteral("health"), Health}, {QStringLiteral("daycolor"), DayColor}};
    for (const auto& [column, tag] : encrypted)
        columns << QStringLiteral("%1=%2(%1, userid, date, %3)").arg(column, function, number(tag));
    return QStringLiteral("UPDATE t_diary SET ") + columns.join(QStringLiteral(", ")) +
           QStringLiteral(" WHERE date BETWEEN ") + spanAndUser(first, last, userId);
}

QString convertPictures(const QString& function, qint64 userId)
{
    // Covers every picture of the user with no day span, using KEY as the day for both the title
    // and the data.
    return QStringLiteral(
               "UPDATE t_pics SET title=%1(title, userid, key, %2), data=%1(data, userid, key, %3) "
               "WHERE userid=")
               .arg(function, number(PictureTitle), number(PictureData)) +
           number(userId);
}

} // namespace

QString sealDays(qint64 userId, qint64 firstSerial, qint64 lastSerial)
{
    // Sealing and unsealing share the one template in convertDays(), so they always touch the same
    // columns and span.
    return convertDays(QStringLiteral("kv_seal"), userId, firstSerial, lastSerial);
}

QString unsealDays(qint64 userId, qint64 firstSerial, qint64 lastSerial)
{
    return convertDays(QStringLiteral("kv_unseal"), userId, firstSerial, lastSerial);
}

QString sealPictures(qint64 userId)
{
    return convertPictures(QStringLiteral("kv_seal"), userId);
}

QString unsealPictures(qint64 userId)
{
    return convertPictures(QStringLiteral("kv_unseal"), userId);
}

} // namespace Statements
