#include "storage/DiaryDatabase.h"

#include "common/AppError.h"
#include "common/Cp1252.h"
#include "common/MessageText.h"
#include "common/WholeFile.h"
#include "storage/AccountKeys.h"
#include "storage/BackupCheck.h"
#include "storage/SealedColumns.h"
#include "storage/SqliteStatement.h"
#include "storage/Statements.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>

namespace {

// Another copy of the program may hold the file's lock for the moment of a save: a statement
// waits this long for it before it reports the database as busy.
constexpr int BusyTimeoutMilliseconds = 5000;

QString engineMessage(sqlite3* connection)
{
    if (sqlite3_errcode(connection) == SQLITE_OK)
        return {};
    return QString::fromUtf8(sqlite3_errmsg(connection));
}

// " "statement" : engine message", left out when the engine has nothing to say.
QString detail(const QString& subject, const QString& message)
{
    if (message.isEmpty())
        return {};
    return QStringLiteral(" \"") + subject + QStringLiteral("\" : ") + message;
}

[[noreturn]] void fail(const QString& words, const QString& statement, sqlite3* connection)
{
    throw AppError(words + detail(statement, engineMessage(connection)));
}

[[noreturn]] void failToOpen(const QString& path, const QString& reason)
{
    throw AppError(QStringLiteral("Failed to open database \"") + path + QStringLiteral("\" : ") + reason);
}

// A file whose write permission is taken away must not be opened for writing, even by
// a user whom the system would let write anyway.
bool isReadOnlyFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    // WriteUser tells what this process may do, not how the file is marked.
    const auto writeBits = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return !info.isWritable() || (info.permissions() & writeBits) == 0;
}

enum class Use { Statement, Query };

SqliteStatement prepare(sqlite3* connection, const QString& statement, Use use)
{
    SqliteStatement prepared(connection, Cp1252::encode(statement));
    // A query that meets another program's lock reads the same whether the lock shows now or at the first
    // step.
    if (prepared.prepareFailed() && use == Use::Query && sqlite3_errcode(connection) == SQLITE_BUSY)
        throw AppError(QStringLiteral("Could not prepare SQL statement"));
    if (prepared.prepareFailed())
        fail(QStringLiteral("Error executing SQL"), statement, connection);
    if (prepared.isEmpty())
        throw AppError(QStringLiteral("Could not prepare SQL statement"));
    return prepared;
}

// The declared type decides the kind, compared exactly; an expression column takes the
// kind of its value in the first row.
RowSet::Kind columnKind(sqlite3_stmt* handle, int column, bool hasRow)
{
    if (const char* declared = sqlite3_column_decltype(handle, column)) {
        const QByteArray type(declared);
        if (type == "INTEGER" || type == "BOOLEAN")
            return RowSet::Kind::Integer;
        if (type == "NUMERIC" || type == "FLOAT" || type == "DOUBLE" || type == "REAL")
            return RowSet::Kind::Float;
        if (type == "BLOB")
            return RowSet::Kind::Blob;
        return RowSet::Kind::Text;
    }
    switch (hasRow ? sqlite3_column_type(handle, column) : SQLITE_NULL) {
    case SQLITE_INTEGER:
        return RowSet::Kind::Integer;
    case SQLITE_FLOAT:
        return RowSet::Kind::Float;
    case SQLITE_BLOB:
        return RowSet::Kind::Blob;
    default:
        return RowSet::Kind::Text;
    }
}

std::vector<RowSet::Column> readColumns(sqlite3_stmt* handle, bool hasRow)
{
    std::vector<RowSet::Column> columns(std::size_t(sqlite3_column_count(handle)));
    for (int column = 0; column < int(columns.size()); ++column) {
        columns[std::size_t(column)].name = Cp1252::decode(QByteArray(sqlite3_column_name(handle, column)));
        columns[std::size_t(column)].kind = columnKind(handle, column, hasRow);
    }
    return columns;
}

QByteArray columnBytes(sqlite3_stmt* handle, int column, const void* data)
{
    return QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(handle, column));
}

// Each value is read as its column's kind, as SQLite converts it.
RowSet::Value readValue(sqlite3_stmt* handle, int column, RowSet::Kind kind)
{
    using Type = RowSet::Value::Type;
    RowSet::Value value;
    if (sqlite3_column_type(handle, column) == SQLITE_NULL)
        return value;
    switch (kind) {
    case RowSet::Kind::Integer:
        value.type = Type::Integer;
        value.integer = sqlite3_column_int64(handle, column);
        break;
    case RowSet::Kind::Float:
        value.type = Type::Float;
        value.real = sqlite3_column_double(handle, column);
        break;
    case RowSet::Kind::Blob:
        value.type = Type::Blob;
        value.bytes = columnBytes(handle, column, sqlite3_column_blob(handle, column));
        break;
    case RowSet::Kind::Text:
        value.type = Type::Text;
        value.bytes = columnBytes(handle, column, sqlite3_column_text(handle, column));
        break;
    }
    return value;
}

} // namespace

DiaryDatabase::DiaryDatabase(sqlite3* connection, QString path)
    : m_connection(connection), m_path(std::move(path))
{
}

DiaryDatabase::~DiaryDatabase()
{
    sqlite3_close_v2(m_connection);
}

std::unique_ptr<DiaryDatabase> DiaryDatabase::open(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath()); // a failure shows as the engine's open error
    if (isReadOnlyFile(path))
        failToOpen(path, QString::fromUtf8(sqlite3_errstr(SQLITE_READONLY)));

    sqlite3* connection = nullptr;
    const int result = sqlite3_open_v2(path.toUtf8().constData(), &connection,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (connection == nullptr)
        failToOpen(path, QStringLiteral("unknown error"));
    std::unique_ptr<DiaryDatabase> database(new DiaryDatabase(connection, path));
    if (result != SQLITE_OK)
        failToOpen(path, engineMessage(connection));
    sqlite3_busy_timeout(connection, BusyTimeoutMilliseconds);
    SealedColumns::registerFunctions(connection, database->m_keyring);
    // SQLite opens a file it may not write read-only without telling.
    if (sqlite3_db_readonly(connection, "main") == 1)
        failToOpen(path, QString::fromUtf8(sqlite3_errstr(SQLITE_READONLY)));

    database->prepareSchema();
    return database;
}

void DiaryDatabase::prepareSchema()
{
    bool complete = false;
    // SQLite reads the file only at the first statement: a file that is not a database
    // fails here, before anything is written, and is reported as a failed open.
    try {
        runStatement(Statements::synchronousPragma());
        runStatement(Statements::tempStorePragma());
        // What a statement deletes or writes over is overwritten in the file, not left in its free
        // space: the clear form of an entry must not outlive its encryption there. (Debian's engine
        // does so anyway; other builds may not.)
        runStatement(Statements::secureDelete(true));
        complete = hasAllTables();
    } catch (const AppError&) {
        const QString reason = engineMessage(m_connection);
        failToOpen(m_path, reason.isEmpty() ? QStringLiteral("unknown error") : reason);
    }
    if (!complete)
        createMissingTables();
    addLookupIndexes();
    readEncryptedAccounts();
}

// Also after the diary's content was replaced: a key that no longer belongs to its account there
// is wiped, so that nothing is written under a key the diary does not know.
void DiaryDatabase::readEncryptedAccounts()
{
    m_keyring.setSealedOwners(AccountKeys::encryptedAccounts(*this));
}

bool DiaryDatabase::hasAllTables()
{
    const QStringList tables = Statements::schemaTableNames();
    return std::all_of(tables.begin(), tables.end(),
                       [this](const QString& table) { return tableExists(table); });
}

// Two programs starting together on a new file must neither make the same table twice nor
// leave half a schema behind when one of them stops: the tables are made in one transaction
// that holds the write lock from the start, so the second program waits and then finds them.
// A diary that lacks some table (an older program stopped half-way) gets it here too.
void DiaryDatabase::createMissingTables()
{
    runStatement(Statements::beginWrite());
    try {
        const bool newInfo = !tableExists(QStringLiteral("t_dbinfo"));
        for (const auto& [table, statement] : Statements::createMissingTables())
            runStatement(statement);
        if (newInfo)
            runStatement(Statements::insertSchemaVersion());
        runStatement(Statements::commit());
    } catch (const AppError&) {
        rollBack();
        throw;
    }
}

void DiaryDatabase::rollBack()
{
    // SQLite has already rolled back after some failures (a full disk): nothing is open then.
    if (sqlite3_get_autocommit(m_connection) == 0)
        sqlite3_exec(m_connection, Statements::rollback().toLatin1().constData(), nullptr, nullptr, nullptr);
}

// Every day, month and picture lookup filters by user and day. Without an index each one
// reads the whole table (a picture's key even lies behind its blob), which takes a tenth
// of a second in a diary of decades. Indexes are invisible to older installations sharing
// the file. They are a speed-up only: a table that is missing, or an index that cannot be
// made, leaves the lookups correct and merely slower.
void DiaryDatabase::addLookupIndexes()
{
    for (const auto& [table, statement] : Statements::lookupIndexes()) {
        try {
            if (tableExists(table))
                runStatement(statement);
        } catch (const AppError&) {
        }
    }
}

namespace {

// A second connection for the online backup, closed whatever happens.
struct OtherConnection
{
    sqlite3* handle = nullptr;
    ~OtherConnection() { sqlite3_close_v2(handle); }
};

// Copies every page of `from` into `to` in one step, under the destination's write lock.
int copyPages(sqlite3* to, sqlite3* from)
{
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (backup == nullptr)
        return sqlite3_errcode(to);
    const int stepped = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    return stepped == SQLITE_DONE ? finished : stepped;
}

[[noreturn]] void failToWrite(const QString& file, const QString& reason)
{
    throw AppError(FillPlaceholder(Message(QStringLiteral("Unable to write to %s")), file) +
                   QStringLiteral(" (") + reason + QLatin1Char(')'));
}

} // namespace

namespace {

// The copy's temporary name and the engine's journal beside it, which a copy ended part-way
// leaves behind.
void removePartFiles(const QString& part)
{
    for (const QString& name :
         QStringList{part, part + QStringLiteral("-journal"), part + QStringLiteral("-wal")})
        QFile::remove(name);
}

// Writes a consistent copy of the database open on `from` as `file`: page by page into a new
// file beside it, renamed over the name when whole. Only the database travels, never the
// journals beside its source.
void writeSnapshot(sqlite3* from, const QString& file)
{
    if (const QString refusal = refusalToReplace(file); !refusal.isEmpty())
        throw AppError(refusal);
    const QString part = file + QStringLiteral(".part");
    removePartFiles(part);
    int copied = SQLITE_OK;
    {
        OtherConnection target;
        copied = sqlite3_open_v2(part.toUtf8().constData(), &target.handle,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
        if (copied == SQLITE_OK)
            copied = copyPages(target.handle, from);
    }
    if (copied != SQLITE_OK) {
        removePartFiles(part);
        failToWrite(file, QString::fromUtf8(sqlite3_errstr(copied)));
    }
    // rename() replaces the earlier file in one step; a crash leaves the old one or the new one.
    if (!mayReplace(file) ||
        ::rename(QFile::encodeName(part).constData(), QFile::encodeName(file).constData()) != 0) {
        const QString reason = QString::fromLocal8Bit(strerror(errno));
        removePartFiles(part);
        failToWrite(file, reason);
    }
}

} // namespace

void DiaryDatabase::saveCopyTo(const QString& file)
{
    writeSnapshot(m_connection, file);
}

void DiaryDatabase::copySnapshot(const QString& from, const QString& to)
{
    OtherConnection source;
    const int opened = sqlite3_open_v2(from.toUtf8().constData(), &source.handle,
                                       SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (opened != SQLITE_OK)
        failToWrite(to, QString::fromUtf8(sqlite3_errstr(opened)));
    writeSnapshot(source.handle, to);
}

void DiaryDatabase::replaceContentFrom(const QString& file)
{
    const BackupCheck::Verdict verdict = BackupCheck::examine(file);
    if (verdict != BackupCheck::Verdict::Diary)
        throw AppError(FillPlaceholder(Message(QStringLiteral("NotADiaryFile")), file) + QLatin1Char(' ') +
                       BackupCheck::reason(verdict));
    OtherConnection source;
    int result = sqlite3_open_v2(file.toUtf8().constData(), &source.handle, SQLITE_OPEN_READONLY, nullptr);
    if (result == SQLITE_OK)
        result = copyPages(m_connection, source.handle);
    if (result != SQLITE_OK)
        failToWrite(m_path, QString::fromUtf8(sqlite3_errstr(result)));
    prepareSchema();
}

void DiaryDatabase::close()
{
    sqlite3_close_v2(m_connection);
    m_connection = nullptr;
}

bool DiaryDatabase::tableExists(const QString& tableName)
{
    return fetchRows(Statements::tableExists(tableName)).rowCount() > 0;
}

void DiaryDatabase::runStatement(const QString& statement)
{
    SqliteStatement prepared = prepare(m_connection, statement, Use::Statement);
    int result = prepared.step();
    while (result == SQLITE_ROW)
        result = prepared.step();
    if (result != SQLITE_DONE)
        fail(QStringLiteral("Error executing SQL statement"), statement, m_connection);
}

void DiaryDatabase::runWithValues(const QString& statement, const std::vector<BoundValue>& values)
{
    SqliteStatement prepared(m_connection, Cp1252::encode(statement));
    if (prepared.prepareFailed())
        throw AppError(detail(statement, engineMessage(m_connection)));
    if (prepared.isEmpty())
        throw AppError(QStringLiteral("Could not prepare SQL statement"));
    bindValues(prepared, statement, values);
    if (prepared.step() != SQLITE_DONE) {
        const QString message = engineMessage(m_connection);
        throw AppError(QStringLiteral("Error executing SQL statement!") +
                       detail(QStringLiteral("Error"), message));
    }
}

void DiaryDatabase::bindValues(SqliteStatement& prepared, const QString& statement,
                               const std::vector<BoundValue>& values)
{
    sqlite3_stmt* handle = prepared.handle();
    // An unbound marker would silently store NULL.
    if (sqlite3_bind_parameter_count(handle) != int(values.size()))
        throw AppError(detail(statement, QString::fromUtf8(sqlite3_errstr(SQLITE_RANGE))));
    for (int index = 1; index <= int(values.size()); ++index) {
        const BoundValue& value = values[std::size_t(index - 1)];
        switch (value.kind()) {
        case BoundValue::Kind::Integer:
            sqlite3_bind_int64(handle, index, value.integerValue());
            break;
        case BoundValue::Kind::Text: {
            const QByteArray bytes = Cp1252::encode(value.textValue());
            // A non-null pointer keeps an empty text from being stored as NULL.
            sqlite3_bind_text64(handle, index, bytes.isEmpty() ? "" : bytes.constData(),
                                sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
            break;
        }
        case BoundValue::Kind::StoredText: {
            // The bytes live in the values, which outlast the statement: SQLite need not copy them.
            const QByteArray& bytes = value.blobValue();
            sqlite3_bind_text64(handle, index, bytes.isEmpty() ? "" : bytes.constData(),
                                sqlite3_uint64(bytes.size()), SQLITE_STATIC, SQLITE_UTF8);
            break;
        }
        case BoundValue::Kind::Blob:
            bindBlob(handle, index, value.blobValue());
            break;
        }
    }
}

void DiaryDatabase::bindBlob(sqlite3_stmt* handle, int index, const QByteArray& bytes)
{
    const int result = bytes.isEmpty() ? sqlite3_bind_zeroblob(handle, index, 0)
                                       : sqlite3_bind_blob64(handle, index, bytes.constData(),
                                                             sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
    // The statement must not run with the marker unbound: it would store NULL for the picture.
    if (result == SQLITE_NOMEM)
        throw AppError(QStringLiteral("Error getting memory to save blob"));
    if (result != SQLITE_OK)
        throw AppError(QStringLiteral("Error binding blob to database"));
}

RowSet DiaryDatabase::fetchRows(const QString& statement)
{
    return fetchRows(statement, {});
}

RowSet DiaryDatabase::fetchRows(const QString& statement, const std::vector<BoundValue>& values)
{
    SqliteStatement prepared = prepare(m_connection, statement, Use::Query);
    bindValues(prepared, statement, values);
    return readRows(prepared, statement);
}

RowSet DiaryDatabase::readRows(SqliteStatement& prepared, const QString& statement)
{
    sqlite3_stmt* handle = prepared.handle();
    int result = prepared.step();
    const std::vector<RowSet::Column> columns = readColumns(handle, result == SQLITE_ROW);
    std::vector<std::vector<RowSet::Value>> rows;
    for (; result == SQLITE_ROW; result = prepared.step()) {
        std::vector<RowSet::Value>& row = rows.emplace_back();
        row.reserve(columns.size());
        for (int column = 0; column < int(columns.size()); ++column)
            row.push_back(readValue(handle, column, columns[std::size_t(column)].kind));
    }
    if (result == SQLITE_BUSY)
        throw AppError(QStringLiteral("Could not prepare SQL statement"));
    if (result != SQLITE_DONE)
        fail(QStringLiteral("Could not retrieve data"), statement, m_connection);
    return RowSet(columns, std::move(rows));
}

void DiaryDatabase::forEachRow(const QString& statement, const std::function<void(const RowSet& row)>& row)
{
    SqliteStatement prepared = prepare(m_connection, statement, Use::Query);
    sqlite3_stmt* handle = prepared.handle();
    int result = prepared.step();
    const std::vector<RowSet::Column> columns = readColumns(handle, result == SQLITE_ROW);
    for (; result == SQLITE_ROW; result = prepared.step()) {
        std::vector<RowSet::Value> values;
        values.reserve(columns.size());
        for (int column = 0; column < int(columns.size()); ++column)
            values.push_back(readValue(handle, column, columns[std::size_t(column)].kind));
        std::vector<std::vector<RowSet::Value>> one;
        one.push_back(std::move(values));
        row(RowSet(columns, std::move(one)));
    }
    if (result == SQLITE_BUSY)
        throw AppError(QStringLiteral("Could not prepare SQL statement"));
    if (result != SQLITE_DONE)
        fail(QStringLiteral("Could not retrieve data"), statement, m_connection);
}

void DiaryDatabase::forEachStreamedRow(const QString& statement,
                                       const std::function<void(const StreamedRow& row)>& row)
{
    SqliteStatement prepared = prepare(m_connection, statement, Use::Query);
    const StreamedRow current(prepared.handle());
    int result = prepared.step();
    for (; result == SQLITE_ROW; result = prepared.step())
        row(current);
    if (result == SQLITE_BUSY)
        throw AppError(QStringLiteral("Could not prepare SQL statement"));
    if (result != SQLITE_DONE)
        fail(QStringLiteral("Could not retrieve data"), statement, m_connection);
}

qint64 StreamedRow::integerAt(int column) const
{
    return sqlite3_column_int64(m_handle, column);
}

QByteArrayView StreamedRow::textAt(int column) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_handle, column));
    if (!text)
        return {};
    const QByteArrayView bytes(text, sqlite3_column_bytes(m_handle, column));
    const qsizetype zero = bytes.indexOf('\0');
    return zero < 0 ? bytes : bytes.first(zero);
}

QByteArrayView StreamedRow::storedAt(int column) const
{
    if (sqlite3_column_type(m_handle, column) != SQLITE_BLOB)
        return textAt(column);
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(m_handle, column));
    return QByteArrayView(bytes, bytes ? sqlite3_column_bytes(m_handle, column) : 0);
}

QString SqlQuote(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}
