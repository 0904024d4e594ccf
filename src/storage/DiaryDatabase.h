#pragma once

#include "storage/EntryCipher.h"
#include "storage/RowSet.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
class SqliteStatement;

// A value bound to a "?" marker by runWithValues: integers as 64-bit integers, text as
// its Windows-1252 bytes with their exact length, pictures as blobs.
class BoundValue
{
public:
    enum class Kind { Integer, Text, StoredText, Blob };

    static BoundValue integer(qint64 value) { return BoundValue(Kind::Integer, value, {}, {}); }
    static BoundValue text(const QString& value) { return BoundValue(Kind::Text, 0, value, {}); }
    // Text whose Windows-1252 bytes are already at hand (a scrambled body: plain ASCII), bound as
    // they are: a large body then goes in without two conversions and copies.
    static BoundValue storedText(const QByteArray& bytes)
    {
        return BoundValue(Kind::StoredText, 0, {}, bytes);
    }
    static BoundValue blob(const QByteArray& bytes) { return BoundValue(Kind::Blob, 0, {}, bytes); }

    Kind kind() const { return m_kind; }
    qint64 integerValue() const { return m_integer; }
    const QString& textValue() const { return m_text; }
    // The bytes of a blob or of a stored text.
    const QByteArray& blobValue() const { return m_blob; }

private:
    BoundValue(Kind kind, qint64 integer, QString text, QByteArray blob)
        : m_kind(kind), m_integer(integer), m_text(std::move(text)), m_blob(std::move(blob))
    {
    }

    Kind m_kind;
    qint64 m_integer;
    QString m_text;
    QByteArray m_blob;
};

// One row of a query streamed by DiaryDatabase::forEachStreamedRow, read straight from the engine
// without copies; valid only during the call that receives it. Columns count from 0.
class StreamedRow
{
public:
    explicit StreamedRow(sqlite3_stmt* handle) : m_handle(handle) {}

    // An integer column as RowSet reads it; NULL reads 0.
    qint64 integerAt(int column) const;
    // The Windows-1252 bytes of a text column as RowSet::bytesOf gives them (up to a NUL byte);
    // NULL reads empty.
    QByteArrayView textAt(int column) const;
    // A column's bytes as stored: a blob (an encrypted value) whole, text as textAt reads it.
    QByteArrayView storedAt(int column) const;

private:
    sqlite3_stmt* m_handle;
};

// The one connection to diary.db. Statement texts and text values travel as
// Windows-1252 bytes, unconverted; only the file path is UTF-8. Every failure raises
// AppError with the texts the user sees. Only the making of the tables runs in an explicit
// transaction. A statement waits a few seconds for another program's lock before it fails.
class DiaryDatabase
{
public:
    // Opens (creating the folder and the file when needed), runs the two pragmas, and
    // makes whichever of the five tables is missing, all of them or none.
    static std::unique_ptr<DiaryDatabase> open(const QString& path);
    ~DiaryDatabase();

    DiaryDatabase(const DiaryDatabase&) = delete;
    DiaryDatabase& operator=(const DiaryDatabase&) = delete;

    const QString& path() const { return m_path; }
    // The session's keys: which accounts are encrypted, and the logged-in account's data key,
    // with which the statements read and write its encrypted columns (see SealedColumns).
    Keyring& keyring() { return m_keyring; }
    // Closes the connection at the end of the program; the object must not be used after it.
    void close();

    // Writes a consistent copy of the open database to `file` (SQLite's online backup), under a
    // temporary name that takes the final one only when the copy is whole. An earlier file of
    // that name is replaced; a link or anything else than an ordinary file under that name is
    // refused. Raises AppError "Unable to write to %s" with the engine's reason.
    void saveCopyTo(const QString& file);
    // The same for the diary database `from`, which need not be open: the copy is a snapshot of
    // the database alone, without the journal files that may lie beside it.
    static void copySnapshot(const QString& from, const QString& to);
    // Replaces the content of the open database by that of the diary database `file`, in one
    // transaction: the connection stays open and the diary is either the old or the new one.
    // A file that is no undamaged diary is refused (AppError) and nothing changes.
    void replaceContentFrom(const QString& file);

    bool tableExists(const QString& tableName);
    void runStatement(const QString& statement);
    void runWithValues(const QString& statement, const std::vector<BoundValue>& values);
    RowSet fetchRows(const QString& statement);
    // A query whose "?" markers take the values in marker order: typed text (a user name)
    // always enters this way, never inside the statement text.
    RowSet fetchRows(const QString& statement, const std::vector<BoundValue>& values);
    // Hands the rows of a query to `row` one at a time, each as a RowSet of that row alone, so
    // that a query over decades of bodies never holds more than one of them.
    void forEachRow(const QString& statement, const std::function<void(const RowSet& row)>& row);
    // The same without building a RowSet per row, for a query over the bodies of many years.
    void forEachStreamedRow(const QString& statement, const std::function<void(const StreamedRow& row)>& row);

private:
    DiaryDatabase(sqlite3* connection, QString path);
    void prepareSchema();
    bool hasAllTables();
    void createMissingTables();
    void rollBack();
    void addLookupIndexes();
    void readEncryptedAccounts();
    void bindValues(SqliteStatement& prepared, const QString& statement,
                    const std::vector<BoundValue>& values);
    static void bindBlob(sqlite3_stmt* handle, int index, const QByteArray& bytes);
    RowSet readRows(SqliteStatement& prepared, const QString& statement);

    sqlite3* m_connection;
    QString m_path;
    Keyring m_keyring;
};

// A text in single quotes with every inner single quote doubled.
QString SqlQuote(const QString& text);
