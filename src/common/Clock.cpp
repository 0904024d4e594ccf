/*
 * Returns the date fixed by tests when it is valid, otherwise the system date; the default invalid
 * QDate means nothing is fixed.
 */
#include "common/Clock.h"

namespace {
QDate& fixedToday()
{
    static QDate date;
    return date;
}
} // namespace

namespace Clock {

QDate today()
{
    return fixedToday().isValid() ? fixedToday() : QDate::currentDate();
}
void setFixedToday(const QDate& date)
{
    fixedToday() = date;
}

} // namespace Clock
