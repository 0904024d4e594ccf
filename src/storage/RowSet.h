#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The complete result of a query, held in memory, with a cursor that starts on the
// first row. Column names match without regard to case.
class RowSet
{
public:
    enum class Kind { Integer, Float, Text, Blob };

    struct Column
    {
        QString name;
        Kind kind = Kind::Text;
    };

    // A stored value; NULL stays distinguishable from an empty text.
    struct Value
    {
        enum class Type { Null, Integer, Float, Text, Blob } type = Type::Null;
        qint64 integer = 0;
        double real = 0.0;
        QByteArray bytes; // text (Windows-1252) or blob
    };

    RowSet() = default;
    RowSet(std::vector<Column> columns, std::vector<std::vector<Value>> rows);

    int rowCount() const;
    bool atEnd() const;
    void moveNext();
    void rewind();

    // The value in the current row as text (see the .cpp for the NULL readings).
    QString textOf(const QString& column) const;
    // The raw Windows-1252 bytes of textOf, for values that are not text (scrambled bodies).
    QByteArray bytesOf(const QString& column) const;
    QByteArray blobOf(const QString& column) const;
    bool isNull(const QString& column) const;

    const std::vector<Column>& columns() const { return m_columns; }

private:
    const Value& valueOf(const QString& column) const;
    int columnIndex(const QString& column) const;

    std::vector<Column> m_columns;
    std::vector<std::vector<Value>> m_rows;
    std::size_t m_cursor = 0;
};
