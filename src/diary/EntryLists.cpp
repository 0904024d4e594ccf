/*
 * Fills the month list and the favourites from the database for the session's user, and turns a
 * click on a line into showing that day. Each line keeps its entry id in Qt::UserRole.
 * OpenListedEntry reads that entry's date, and OpenDay moves the calendar there step by step.
 * OpenDay refills the month list when the month changed, then makes the editor load the day.
 * Favourites are bookmark rows that pair an entry id with the user id. Adding one may first save
 * the day so that it has an id.
 */
#include "diary/EntryLists.h"

#include "calendar/CalendarBar.h"
#include "calendar/TNewCal.h"
#include "common/DaySerial.h"
#include "common/LocaleDates.h"
#include "common/MessageText.h"
#include "diary/DayEditor.h"
#include "storage/DiaryDatabase.h"
#include "storage/Session.h"
#include "storage/Statements.h"
#include "widgets/ActionGuard.h"
#include "widgets/Dialogs.h"

#include <QListWidget>

namespace {

void addLine(QListWidget* list, const QString& text, qint64 entryId)
{
    auto* line = new QListWidgetItem(text, list);
    // Created with the list as its parent, the item is appended to the list and owned by it;
    // clear() deletes it.
    line->setData(Qt::UserRole, entryId);
}

} // namespace

EntryLists::EntryLists(DiaryDatabase& database, const Session& session, DayEditor& editor,
                       CalendarBar& calendarBar, QListWidget* monthList, QListWidget* favourites,
                       QObject* parent)
    : QObject(parent), m_database(database), m_session(session), m_editor(editor), m_calendarBar(calendarBar),
      m_monthList(monthList), m_favourites(favourites)
{
    openOnClick(m_monthList);
    openOnClick(m_favourites);
}

void EntryLists::openOnClick(QListWidget* list)
{
    // A click and activation (Return or the platform's activating click) both open the line's day.
    connect(list, &QListWidget::itemClicked, this, guarded([this, list] { OpenListedEntry(list); }));
    connect(list, &QListWidget::itemActivated, this, guarded([this, list] { OpenListedEntry(list); }));
}

void EntryLists::FillMonthList()
{
    m_monthList->clear();
    const QDate shown = m_calendarBar.calendar()->Date();
    const QDate first(shown.year(), shown.month(), 1);
    // daysInMonth makes the range fit the shown month: for a 30-day month, day serials 1 to 30 of
    // that month.
    const QDate last(shown.year(), shown.month(), shown.daysInMonth());
    RowSet rows = m_database.fetchRows(
        Statements::monthEntries(DaySerial::fromDate(first), DaySerial::fromDate(last), m_session.userId()));
    for (; !rows.atEnd(); rows.moveNext()) {
        // Dates come from the rows as text holding a day serial and are read back with toLongLong.
        const QDate day = DaySerial::toDate(rows.textOf(QStringLiteral("date")).toLongLong());
        addLine(m_monthList, ShortDate(day) + QStringLiteral(" | ") + rows.textOf(QStringLiteral("title")),
                rows.textOf(QStringLiteral("id")).toLongLong());
    }
}

void EntryLists::FillFavourites()
{
    m_favourites->clear();
    RowSet rows = m_database.fetchRows(Statements::favourites(m_session.userId()));
    for (; !rows.atEnd(); rows.moveNext())
        addLine(m_favourites, rows.textOf(QStringLiteral("title")),
                rows.textOf(QStringLiteral("id")).toLongLong());
}

void EntryLists::OpenListedEntry(QListWidget* list)
{
    const QListWidgetItem* line = list->currentItem();
    // A list can keep a current item after its selection was cleared, so both checks are needed
    // before anything opens.
    if (!line || !line->isSelected())
        return;
    const RowSet row = m_database.fetchRows(Statements::entryDate(line->data(Qt::UserRole).toLongLong()));
    OpenDay(DaySerial::toDate(row.textOf(QStringLiteral("date")).toLongLong()));
}

void EntryLists::OpenDay(const QDate& day)
{
    TNewCal* calendar = m_calendarBar.calendar();
    const int shownYear = calendar->Year();
    const int shownMonth = calendar->Month();
    // Day 1 first, so that no step forms an impossible date (31 in a 30-day month). Every
    // step that changes the date loads that day; the first one asks about unsaved changes.
    calendar->SetDay(1);
    calendar->SetYear(day.year());
    calendar->SetMonth(day.month());
    calendar->SetDay(day.day());
    // The comparison uses the year and month shown before the move; only a real change of month
    // re-marks the calendar and refills the list.
    if (day.year() != shownYear || day.month() != shownMonth) {
        m_calendarBar.MarkMonth();
        FillMonthList();
    }
    // Loading comes last, after the calendar holds the whole new date.
    m_editor.LoadDay();
}

void EntryLists::btnAddToFavouritesClick()
{
    // An entry id of 0 means the day has no row yet; saving gives it one before it is bookmarked.
    if (m_editor.state().entryId == 0)
        m_editor.btnSaveClick();
    const qint64 entryId = m_editor.state().entryId;
    const RowSet found = m_database.fetchRows(Statements::bookmarkById(entryId));
    // An existing bookmark for the entry only brings the informational message; no second row is
    // written.
    if (!found.atEnd()) {
        MessageDialog(Message(QStringLiteral("FavAlreadyAssigned")), QString(), QStringLiteral("i"));
        return;
    }
    m_database.runWithValues(Statements::insertBookmark(),
                             {BoundValue::integer(entryId), BoundValue::integer(m_session.userId())});
    FillFavourites();
    MessageDialog(Message(QStringLiteral("DayAssigned")), QString(), QStringLiteral("i"));
}

void EntryLists::btnDelBookmarkClick()
{
    const QListWidgetItem* line = m_favourites->currentItem();
    if (!line || !line->isSelected())
        return;
    const qint64 entryId = line->data(Qt::UserRole).toLongLong();
    // A declined confirmation leaves the bookmark untouched.
    if (!MessageDialog(Message(QStringLiteral("RUSure")), QString(), QStringLiteral("c")))
        return;
    m_database.runStatement(Statements::deleteBookmark(entryId));
    FillFavourites();
}
