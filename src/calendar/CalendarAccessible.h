#pragma once

class QAccessibleInterface;
class QObject;
class QString;
class TNewCal;

// The month calendar as a screen reader meets it: a table of six week rows and seven day
// columns whose cells are named with their date and say whether the day has an entry and
// whether it is today. The selected day is the selected and, with the keyboard, focused cell.
QAccessibleInterface* CalendarAccessibleFactory(const QString& className, QObject* object);

// Tells a screen reader that the selected day changed (and, with the keyboard there, that it
// has the focus), so that it reads the new day.
void AnnounceSelectedDay(TNewCal* calendar);
