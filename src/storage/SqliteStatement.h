#pragma once

#include <QByteArray>
#include <sqlite3.h>
#include <utility>

// Short-lived RAII wrapper around sqlite3_stmt: it finalizes itself.
// Binding indexes are 1-based, column indexes 0-based, as in SQLite.
class SqliteStatement
{
public:
    SqliteStatement(sqlite3* connection, const QByteArray& text)
    {
        m_prepareResult =
            sqlite3_prepare_v2(connection, text.constData(), int(text.size()), &m_handle, nullptr);
    }
    ~SqliteStatement() { sqlite3_finalize(m_handle); }

    SqliteStatement(SqliteStatement&& other) noexcept
        : m_handle(std::exchange(other.m_handle, nullptr)), m_prepareResult(other.m_prepareResult)
    {
    }
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    SqliteStatement& operator=(SqliteStatement&&) = delete;

    bool prepareFailed() const { return m_prepareResult != SQLITE_OK; }
    // A text of only blanks or comments prepares without error but holds no statement.
    bool isEmpty() const { return m_handle == nullptr; }
    sqlite3_stmt* handle() const { return m_handle; }
    int step() { return sqlite3_step(m_handle); }

private:
    sqlite3_stmt* m_handle = nullptr;
    int m_prepareResult = SQLITE_OK;
};
