#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

// Dates and weeks as the user's locale writes them. Everything reads QLocale(), the default
// locale: the system's unless a test set another with QLocale::setDefault.

// The locale's short date format with the year always written in four digits: many
// locales write "15.12.26", which reads ambiguously in a diary spanning decades.
QString ShortDateFormat(const QLocale& locale = QLocale());
// A day in that format ("15.12.2026", "15/12/2026", "12/15/2026").
QString ShortDate(const QDate& day, const QLocale& locale = QLocale());

// The locale's first day of the week, 0 Sunday ... 6 Saturday as diary.ini stores it. The C
// locale (no language chosen) keeps the program's own default, Sunday.
int FirstWeekDayFromSunday(const QLocale& locale = QLocale());
