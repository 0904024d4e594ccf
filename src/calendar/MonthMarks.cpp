#include "calendar/MonthMarks.h"

#include "common/DaySerial.h"
#include "storage/DiaryDatabase.h"
#include "storage/Statements.h"

namespace {

const QString DateColumn = QStringLiteral("date");
const QString ColorColumn = QStringLiteral("daycolor");

} // namespace

void MonthMarks::load(DiaryDatabase& database, const QDate& month, qint64 userId)
{
    const QDate first(month.year(), month.month(), 1);
    const QDate last(month.year(), month.month(), first.daysInMonth());
    m_rows = database.fetchRows(
        Statements::monthMarks(DaySerial::fromDate(first), DaySerial::fromDate(last), userId));
}

MonthMarks::DayMark MonthMarks::markOf(qint64 daySerial)
{
    DayMark mark;
    for (; !m_rows.atEnd(); m_rows.moveNext()) {
        if (m_rows.bytesOf(DateColumn).toLongLong() != daySerial)
            continue;
        mark.hasEntry = true;
        // Negative values name system colours (the default window colour is stored that way)
        // and 0 is black: neither colours the cell.
        const qint32 color = m_rows.bytesOf(ColorColumn).toInt();
        if (color > 0)
            mark.backColor = color;
    }
    m_rows.rewind();
    return mark;
}
