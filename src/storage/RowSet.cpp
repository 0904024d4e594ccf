/*
 * Holds a query's columns and rows in memory and walks them with a cursor index that moveNext
 * advances and rewind resets. Every reader goes through valueOf, which throws AppError for an
 * empty set, an unknown column or a cursor past the last row, and otherwise returns the current
 * row's value. bytesOf turns that value into bytes, textOf decodes those bytes, and blobOf hands
 * back a blob column's bytes.
 */
#include "storage/RowSet.h"

#include "common/AppError.h"
#include "common/Cp1252.h"

namespace {

// Stored text ends at its first zero byte.
QByteArray upToZero(const QByteArray& bytes)
{
    const qsizetype zero = bytes.indexOf('\0');
    return zero < 0 ? bytes : bytes.left(zero);
}

} // namespace

RowSet::RowSet(std::vector<Column> columns, std::vector<std::vector<Value>> rows)
    : m_columns(std::move(columns)), m_rows(std::move(rows))
{
}

int RowSet::rowCount() const
{
    return int(m_rows.size());
}
bool RowSet::atEnd() const
{
    return m_cursor >= m_rows.size();
}

void RowSet::moveNext()
{
    // The guard stops the cursor at rowCount, so atEnd stays true after extra calls.
    if (!atEnd())
        ++m_cursor;
}

void RowSet::rewind()
{
    m_cursor = 0;
}

QString RowSet::textOf(const QString& column) const
{
    const Value& value = valueOf(column);
    if (value.type == Value::Type::Text || value.type == Value::Type::Blob)
        return Cp1252::decode(bytesOf(column));
    // Null, integer and float values come out of bytesOf as ASCII digits, so Latin-1 reads them
    // exactly; a NULL in an integer column reads as "0".
    return QString::fromLatin1(bytesOf(column));
}

QByteArray RowSet::bytesOf(const QString& column) const
{
    const Value& value = valueOf(column);
    switch (value.type) {
    case Value::Type::Null: {
        // The index is never -1 here, because valueOf has already thrown for an unknown column.
        const Kind kind = m_columns[std::size_t(columnIndex(column))].kind;
        return kind == Kind::Integer || kind == Kind::Float ? QByteArrayLiteral("0") : QByteArray();
    }
    case Value::Type::Integer:
        return QByteArray::number(value.integer);
    case Value::Type::Float:
        // Fifteen significant digits are what a double holds reliably: 0.1 + 0.2 reads "0.3",
        // whole numbers read without exponent or decimals up to 15 digits.
        return QByteArray::number(value.real, 'g', 15);
    case Value::Type::Text:
        // A text stored as "ab\0cd" reads as "ab"; a blob keeps its zero bytes.
        return upToZero(value.bytes);
    case Value::Type::Blob:
        return value.bytes;
    }
    return {};
}

QByteArray RowSet::blobOf(const QString& column) const
{
    const Value& value = valueOf(column);
    if (m_columns[std::size_t(columnIndex(column))].kind != Kind::Blob)
        throw AppError(QStringLiteral("Not a Blob field"));
    return value.type == Value::Type::Blob ? value.bytes : QByteArray();
}

bool RowSet::isNull(const QString& column) const
{
    return valueOf(column).type == Value::Type::Null;
}

const RowSet::Value& RowSet::valueOf(const QString& column) const
{
    // This check comes first, so an unknown column in an empty set is reported as an empty
    // dataset.
    if (m_rows.empty())
        throw AppError(QStringLiteral("Field ") + column + QStringLiteral(" Not found. Empty dataset"));
    const int index = columnIndex(column);
    if (index < 0)
        throw AppError(QStringLiteral("Field not found in dataset: ") + column);
    if (atEnd())
        throw AppError(QStringLiteral("Table is at End of File"));
    return m_rows[m_cursor][std::size_t(index)];
}

int RowSet::columnIndex(const QString& column) const
{
    for (std::size_t index = 0; index < m_columns.size(); ++index) {
        // When two columns differ only in case, the first one wins.
        if (m_columns[index].name.compare(column, Qt::CaseInsensitive) == 0)
            return int(index);
    }
    return -1;
}
