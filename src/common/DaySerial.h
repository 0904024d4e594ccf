#pragma once

#include <QDate>
#include <QString>

// A day as the whole number of days since 30 December 1899 (day 0); the DATE of
// T_DIARY, the KEY of T_PICS, and the form in which days enter statements.
namespace DaySerial {

qint64 fromDate(const QDate& date);
QDate toDate(qint64 serial);
QString text(const QDate& date); // decimal digits, as appended to statements

} // namespace DaySerial
