#pragma once

#include <QDate>

// Today's date, replaceable by tests: a diary whose behaviour depends on the day needs it.
namespace Clock {

QDate today();

// Tests fix "today"; an invalid date returns to the system clock.
void setFixedToday(const QDate& date);

} // namespace Clock
