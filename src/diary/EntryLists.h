#pragma once

#include <QObject>

class CalendarBar;
class DayEditor;
class DiaryDatabase;
class Session;
class QDate;
class QListWidget;

// The entries of the shown month (lbxEntryList) and the favourites (lbxBookmarks). Each
// line carries its entry's T_DIARY.ID in Qt::UserRole; a click on a line shows that day.
class EntryLists : public QObject
{
    Q_OBJECT
public:
    EntryLists(DiaryDatabase& database, const Session& session, DayEditor& editor, CalendarBar& calendarBar,
               QListWidget* monthList, QListWidget* favourites, QObject* parent);

    // "date | title" per entry of the calendar's month, in date order.
    void FillMonthList();
    // The title of each favourite whose entry still exists.
    void FillFavourites();
    // Moves the calendar to the entry of the list's selected line and shows it. Shared by
    // every list whose lines carry entry ids (the search results too).
    void OpenListedEntry(QListWidget* list);
    // Moves the calendar to a day and shows it, as a click on a listed entry does.
    void OpenDay(const QDate& day);

    // Stores the day first when it has no row, then makes it a favourite.
    void btnAddToFavouritesClick();
    // Removes the selected favourite after "Are you sure?"; the entry stays.
    void btnDelBookmarkClick();

    // Keeps a list's clicks and its Return key on OpenListedEntry.
    void openOnClick(QListWidget* list);

private:
    DiaryDatabase& m_database;
    const Session& m_session;
    DayEditor& m_editor;
    CalendarBar& m_calendarBar;
    QListWidget* m_monthList;
    QListWidget* m_favourites;
};
