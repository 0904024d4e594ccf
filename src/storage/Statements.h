#pragma once

#include <QPair>
#include <QString>
#include <QStringList>

// Every statement the program sends to diary.db, in one place. Values enter only as
// decimal integers (days, row keys), the current user's id, or "?" markers whose values
// are bound in marker order. Typed text (user names, picture titles) is always bound.
// userId is the logged-in user's T_USERS.ID.
namespace Statements {

// Start-up
QString synchronousPragma();
QString tempStorePragma();
QString tableExists(const QString& tableName);
QStringList createSchema();     // the five tables and the T_DBINFO row, in order
QStringList schemaTableNames(); // the five tables, in lower case
// (table, statement): the five tables in the same order, each made only when it is missing. SQLite
// keeps the text of a table from its name on, so the stored schema is the same as createSchema()'s.
QList<QPair<QString, QString>> createMissingTables();
QString insertSchemaVersion(); // the T_DBINFO row, for a T_DBINFO made new
// A write transaction that takes the lock at once, so that what is looked at inside it stays so.
QString beginWrite();
QString commit();
QString rollback();
// A pending restore's file: the integrity check, and queries that prepare only on a file
// holding the columns the program reads from entries and users.
QString integrityCheck();
QStringList diaryTablesProbe();
// (table, statement): indexes for the per-user lookups, made when their table exists.
QList<QPair<QString, QString>> lookupIndexes();

// Accounts: names and questions are bound values.
QString countUsers();
QString userByName();                  // binds: name
QString userIdByName();                // binds: name
QString insertUser();                  // binds: name, stored password
QString updateQuestion(qint64 userId); // binds: question
QString questionByName();              // binds: name
QString updatePassword(qint64 userId); // binds: stored password
QString userById(qint64 userId);
QString allUsers();
QString updateUser(qint64 userId);             // binds: name, stored password, question
QString updateUserKeepPassword(qint64 userId); // binds: name, question
QString deleteUserDiary(qint64 userId);
QString deleteUserPictures(qint64 userId);
QString deleteUserBookmarks(qint64 userId);
QString deleteUser(qint64 userId);

// Day entry
QString entryOfDay(qint64 daySerial, qint64 userId);
QString insertDiaryEntry(); // binds: day, title, scrambled body, user id, mood, weather, health, colour
QString
updateDiaryEntry(qint64 entryKey); // binds: title, scrambled body, user id, mood, weather, health, colour
QString deleteDiaryEntry(qint64 entryKey);

// Picture of the day
QString pictureOfDay(qint64 daySerial, qint64 userId);
QString insertPicture();                  // binds: day, JPEG bytes, user id
QString updatePicture(qint64 pictureKey); // binds: day, JPEG bytes, user id
QString pictureTitle(qint64 pictureKey);
QString updatePictureTitle(qint64 pictureKey); // binds: title
QString pictureData(qint64 pictureKey);
QString deletePicture(qint64 pictureKey);

// Month entries and favourites
QString monthEntries(qint64 firstSerial, qint64 lastSerial, qint64 userId);
QString entryDate(qint64 entryKey);
QString favourites(qint64 userId);
QString bookmarkById(qint64 entryKey);
QString insertBookmark(); // binds: entry key, user id
QString deleteBookmark(qint64 entryKey);

// Calendar marks
QString monthMarks(qint64 firstSerial, qint64 lastSerial, qint64 userId);

// Search, period list and report
QString searchDay(qint64 daySerial, qint64 userId);
QString periodEntries(qint64 startSerial, qint64 endSerial, qint64 userId);
QString dayRatings(qint64 daySerial, qint64 userId);
QString dayContent(qint64 daySerial, qint64 userId);
QString reportEntries(qint64 startSerial, qint64 endSerial, qint64 userId);
// The entries of whole years for the text search, in no particular order: ordering them by day
// would make the engine sort every body of the span.
QString searchSpan(qint64 firstSerial, qint64 lastSerial, qint64 userId);
// The same with the title and the body as stored, for a reader that opens them on its own threads
// (see ColumnOpener).
QString searchSpanStored(qint64 firstSerial, qint64 lastSerial, qint64 userId);
// The period list's rows with their ratings, which the list keeps instead of asking for
// them again whenever a picture is painted.
QString periodEntriesWithRatings(qint64 startSerial, qint64 endSerial, qint64 userId);

// Insight: the entries of a span with their ratings, colours, titles and bodies, in no particular
// order; the days of the span that have a picture of the day; every day written up to a day.
QString insightSpan(qint64 firstSerial, qint64 lastSerial, qint64 userId);
QString pictureDaysSpan(qint64 firstSerial, qint64 lastSerial, qint64 userId);
QString writtenDaysUpTo(qint64 lastSerial, qint64 userId);

// Encryption: the wrapped keys in T_ACCOUNTKEYS (made with the first encrypted account), and the
// conversion of an account's rows. The encrypted columns of the statements above are read and
// written through the engine functions of SealedColumns.
QString secureDelete(bool on);
QString createAccountKeysTable();
QString accountKey(qint64 userId, int kind);
QString storeAccountKey(); // binds: user id, kind, algorithm, version, ops limit, mem limit, salt, wrapped,
                           // fingerprint
QString encryptedAccounts();
QString deleteAccountKeys(qint64 userId);
QString daySpanOf(qint64 userId);
QString sealDays(qint64 userId, qint64 firstSerial, qint64 lastSerial);
QString unsealDays(qint64 userId, qint64 firstSerial, qint64 lastSerial);
QString sealPictures(qint64 userId);
QString unsealPictures(qint64 userId);

} // namespace Statements
