#pragma once

#include "calendar/MonthMarks.h"

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QStringList>

class DiaryDatabase;
class Session;
class QToolButton;
class TNewCal;
struct TDayAttribs;

// The five navigation buttons of the diary calendar, in their order on screen.
enum class CalendarMove { LastYear, LastMonth, Today, NextMonth, NextYear };

// The top of the diary page's calendar column: the group gbxDate with the month and year
// buttons, the caption button naming the shown month, and the calendar calDiary, whose
// days with an entry of the logged-in user are bold and coloured. It also keeps the
// first day of the week and the week numbers of every calendar registered with it.
class CalendarBar : public QFrame
{
    Q_OBJECT
public:
    CalendarBar(DiaryDatabase& database, const Session& session, QWidget* parent = nullptr);

    // The twelve names the caption button shows, January first.
    void setMonthNames(const QStringList& names);

    TNewCal* calendar() const { return m_calDiary; }

    // Takes the navigation month and year and the caption from the calendar (today at start).
    void startStep();
    // Brings the navigation month, year and caption to the shown month, reads its marks
    // with one query and repaints. A failing query raises AppError and keeps the old marks.
    void MarkMonth();
    void MoveCalendar(CalendarMove move);

    int navMonth() const { return m_navMonth; }
    int navYear() const { return m_navYear; }

    // calDiary is registered from the start; other calendars (the List page's) join later
    // and take the current settings when they do.
    void registerCalendar(TNewCal* calendar);
    // 0 = Sunday ... 6 = Saturday; any other value, as a damaged settings file may hold,
    // means Sunday, the value of a fresh settings file.
    void setFirstDayOfWeek(int index);
    int firstDayOfWeek() const { return m_firstDayOfWeek; }
    void setShowWeekNumbers(bool show);
    bool showWeekNumbers() const { return m_showWeekNumbers; }

signals:
    // The user or the navigation changed calDiary's date: the day editor loads it.
    void dayChanged();
    // After a navigation step and its marking: the day is loaded once more, then the month
    // list follows.
    void reloadDay();
    void monthListNeeded();

private:
    QToolButton* addButton(const QString& name, const QString& text, const QString& hint, CalendarMove move);
    void setNavigation(int year, int month);
    QList<TNewCal*> calendars() const;
    void calDiaryShowDate(TNewCal& sender, int dayNum, TDayAttribs& dayAttribs);
    void calDiaryChange();

    DiaryDatabase& m_database;
    const Session& m_session;
    QStringList m_monthNames;
    TNewCal* m_calDiary;
    QToolButton* m_btnMonthYear = nullptr;
    QList<QPointer<TNewCal>> m_calendars;
    MonthMarks m_monthMarks;
    int m_navMonth = 1;
    int m_navYear = 1;
    int m_firstDayOfWeek = 0;
    bool m_showWeekNumbers = false;
};
