#pragma once

#include "storage/RowSet.h"

#include <QDate>
#include <QString>

class DiaryDatabase;

// The entries of the logged-in user in the month the diary calendar shows: the day and
// the day colour of each. One query fills it per month change or save; painting a cell
// only scans these rows in memory.
class MonthMarks
{
public:
    struct DayMark
    {
        bool hasEntry = false;
        qint32 backColor = 0; // the day colour when it is a real colour (above 0), else 0
    };

    // Replaces the rows by the entries of month's month. A failing query raises AppError
    // and keeps the rows of the month marked before.
    void load(DiaryDatabase& database, const QDate& month, qint64 userId);

    // Every row is read, not only up to the first hit; the cursor is rewound afterwards so
    // the next cell starts from the first row again.
    DayMark markOf(qint64 daySerial);

    int rowCount() const { return m_rows.rowCount(); }

private:
    RowSet m_rows;
};
