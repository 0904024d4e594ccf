/*
 * Converts between QDate and a signed day count from 30 December 1899, and formats that count as
 * decimal text.
 */
#include "common/DaySerial.h"

namespace {
const QDate kEpoch(1899, 12, 30);
}

namespace DaySerial {

qint64 fromDate(const QDate& date)
{
    // Example: 1 January 1900 gives 2; earlier dates give negative counts.
    return kEpoch.daysTo(date);
}
QDate toDate(qint64 serial)
{
    return kEpoch.addDays(serial);
}
QString text(const QDate& date)
{
    return QString::number(fromDate(date));
}

} // namespace DaySerial
