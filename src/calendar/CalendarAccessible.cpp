/*
 * Exposes the TNewCal month grid to screen readers as a table of 6 week rows by 7 day columns.
 * CalendarAccessibleFactory wraps a TNewCal in a CalendarTable. The table creates DayCell objects
 * lazily in cellAt, registers them with QAccessible, caches their ids by row * 7 + column and
 * deletes them in its destructor. A cell keeps only its row and column and reads the grid's cell
 * text on every query, so it follows month changes without being rebuilt. AnnounceSelectedDay
 * finds the selected cell with the same coordinate mapping and sends Selection and, when the
 * calendar has focus, Focus events.
 */
#include "calendar/CalendarAccessible.h"

#include "calendar/TNewCal.h"
#include "common/Clock.h"
#include "common/MessageText.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QLocale>

namespace {

// The table always reports 42 children, even for a month that fills fewer weeks; cells left blank
// by the grid have no date and report themselves disabled.
constexpr int WeekRows = 6;
constexpr int DayColumns = 7;

class CalendarTable;

// One day cell; it holds only its place, so that it always tells what the grid shows now.
class DayCell : public QAccessibleInterface,
                public QAccessibleTableCellInterface,
                public QAccessibleActionInterface
{
public:
    // Neither pointer is owned: the table is only returned as the parent, and the calendar is only
    // read or told to select a day.
    DayCell(TNewCal* calendar, QAccessibleInterface* table, int row, int column)
        : m_calendar(calendar), m_table(table), m_row(row), m_column(column)
    {
    }

    // A blank cell is still valid; it only has no date.
    bool isValid() const override { return m_calendar != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_table->window(); }
    QAccessibleInterface* parent() const override { return m_table; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    void setText(QAccessible::Text, const QString&) override {}

    QString text(QAccessible::Text kind) const override
    {
        // Name gives the long date with the entry and today notes, Value the day number (for
        // example "15"); a blank cell and any other kind give an empty string.
        const QDate date = day();
        if (!date.isValid())
            return QString();
        if (kind == QAccessible::Name)
            return dayName(date);
        if (kind == QAccessible::Value)
            return QString::number(date.day());
        return QString();
    }

    QRect rect() const override
    {
        // Table cell (row 2, column 3) with one fixed column is grid cell (column 4, row 3),
        // because grid row 0 holds the headers; CellRect is in widget coordinates, so its top-left
        // corner is mapped to screen coordinates.
        const QRect cell = m_calendar->CellRect(m_column + m_calendar->FixedCols(), m_row + 1);
        return QRect(m_calendar->mapToGlobal(cell.topLeft()), cell.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!m_calendar->isVisible())
            state.invisible = true;
        const QDate date = day();
        // A cell whose grid text is empty gets no selectable or focusable flag.
        if (!date.isValid()) {
            state.disabled = true;
            return state;
        }
        state.selectable = true;
        state.focusable = true;
        // Only the calendar's current date is selected, and it is focused only while the calendar
        // widget itself holds the keyboard focus.
        if (date == m_calendar->Date()) {
            state.selected = true;
            state.focused = m_calendar->hasFocus();
        }
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    // table cell
    bool isSelected() const override { return day().isValid() && day() == m_calendar->Date(); }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_column; }
    int rowIndex() const override { return m_row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return m_table; }

    // actions: pressing or selecting a cell selects its day, as a click does
    QStringList actionNames() const override { return {pressAction(), setFocusAction()}; }
    // Unknown action names and blank cells do nothing. The focus action moves the keyboard focus
    // to the calendar first; either action then selects the day through SelectDayByUser, skipped
    // when that day is already the date.
    void doAction(const QString& name) override
    {
        const QDate date = day();
        if (!date.isValid() || !actionNames().contains(name))
            return;
        if (name == setFocusAction())
            m_calendar->setFocus(Qt::OtherFocusReason);
        if (date != m_calendar->Date())
            m_calendar->SelectDayByUser(date.day());
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // The grid text is taken as the day number within the calendar's shown year and month: "15" in
    // December 2026 gives 15 December 2026; empty text gives an invalid QDate, which every caller
    // treats as a blank cell.
    QDate day() const
    {
        const QString text = m_calendar->CellText(m_column + m_calendar->FixedCols(), m_row + 1);
        return text.isEmpty() ? QDate() : QDate(m_calendar->Year(), m_calendar->Month(), text.toInt());
    }

    // "Tuesday, 15 December 2026, has an entry, today"
    QString dayName(const QDate& date) const
    {
        // The long date in the current locale, followed by the entry and today texts when they
        // apply, joined with ", ".
        QStringList parts{QLocale().toString(date, QLocale::LongFormat)};
        if (m_calendar->HasEntry(date.day()))
            parts.append(Message(QStringLiteral("CalendarHasEntry")));
        if (date == Clock::today())
            parts.append(Message(QStringLiteral("CalendarToday")));
        return parts.join(QStringLiteral(", "));
    }

    TNewCal* m_calendar;
    QAccessibleInterface* m_table;
    int m_row;
    int m_column;
};

// The accessible object of the TNewCal widget itself, with the Table role; it owns the day cells
// it registered.
class CalendarTable : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit CalendarTable(TNewCal* calendar) : QAccessibleWidget(calendar, QAccessible::Table) {}

    ~CalendarTable() override
    {
        // The cells are held by QAccessible under the ids cached here, so deleting them by id ends
        // their lifetime with the table's.
        for (QAccessible::Id id : std::as_const(m_cellIds))
            QAccessible::deleteAccessibleInterface(id);
    }

    TNewCal* calendar() const { return static_cast<TNewCal*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The date stays readable as the table's description, as it was before the grid was exposed.
    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Description)
            return calendar()->AccessibleDateText();
        return QAccessibleWidget::text(kind);
    }

    int childCount() const override { return WeekRows * DayColumns; }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // Children are numbered row by row: index 10 is row 1, column 3.
        return cellAt(index / DayColumns, index % DayColumns);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Cells of another parent give -1; the index is rebuilt from the cell's row and column,
        // the inverse of child().
        if (child == nullptr || child->parent() != this)
            return -1;
        const auto* cell = const_cast<QAccessibleInterface*>(child)->tableCellInterface();
        return cell != nullptr ? cell->rowIndex() * DayColumns + cell->columnIndex() : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // Tests each of the 42 screen rectangles in turn; calling child() creates any cell not
        // built yet.
        for (int index = 0; index < childCount(); ++index) {
            QAccessibleInterface* cell = child(index);
            if (cell->rect().contains(x, y))
                return cell;
        }
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        // The selected day is the focus child only while the calendar has the keyboard focus,
        // matching DayCell::state.
        return calendar()->hasFocus() ? selectedCell() : nullptr;
    }

    // table
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        if (row < 0 || row >= WeekRows || column < 0 || column >= DayColumns)
            return nullptr;
        const int key = row * DayColumns + column;
        // A missing key yields an id of 0, which this code takes as no cell created yet.
        if (QAccessible::Id id = m_cellIds.value(key))
            return QAccessible::accessibleInterface(id);
        // cellAt is const, so the table pointer loses its const for the cell's parent and the id
        // cache is mutable.
        auto* cell = new DayCell(calendar(), const_cast<CalendarTable*>(this), row, column);
        m_cellIds.insert(key, QAccessible::registerAccessibleInterface(cell));
        return cell;
    }
    int columnCount() const override { return DayColumns; }
    int rowCount() const override { return WeekRows; }
    QString columnDescription(int column) const override
    {
        // Column headers come from grid row 0 with the same column offset as the cells, so they
        // follow the first day of the week in use.
        return calendar()->CellText(column + calendar()->FixedCols(), 0);
    }
    // Row 0 of the table is grid row 1, below the header row.
    QString rowDescription(int row) const override { return calendar()->WeekNumberText(row + 1); }
    // Exactly one day, the calendar's current one, counts as selected; whole rows and columns are
    // never selected.
    int selectedCellCount() const override { return 1; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {selectedCell()}; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

    QAccessibleInterface* selectedCell() const
    {
        const TNewCal* grid = calendar();
        // Turns the grid's current cell back into table coordinates, the inverse of the mapping
        // DayCell uses.
        return cellAt(grid->CurrentRow() - 1, grid->CurrentCol() - grid->FixedCols());
    }

private:
    mutable QHash<int, QAccessible::Id> m_cellIds;
};

} // namespace

QAccessibleInterface* CalendarAccessibleFactory(const QString& className, QObject* object)
{
    // Objects of other classes, and non-widgets, get nullptr, leaving them to Qt's other
    // accessibility factories.
    if (className == QLatin1String("TNewCal") && object != nullptr && object->isWidgetType())
        return new CalendarTable(static_cast<TNewCal*>(object));
    return nullptr;
}

void AnnounceSelectedDay(TNewCal* calendar)
{
    // Without an active accessibility client nothing is looked up, so no cell interfaces are built
    // just for this.
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(calendar);
    // Only a CalendarTable from the factory above offers a table interface here; anything else
    // ends the call.
    QAccessibleTableInterface* table = grid != nullptr ? grid->tableInterface() : nullptr;
    QAccessibleInterface* cell =
        table != nullptr
            ? table->cellAt(calendar->CurrentRow() - 1, calendar->CurrentCol() - calendar->FixedCols())
            : nullptr;
    if (cell == nullptr)
        return;
    // Selection is sent first, then Focus, so the reader already knows the new day when the focus
    // lands on it.
    QAccessibleEvent selection(cell, QAccessible::Selection);
    QAccessible::updateAccessibility(&selection);
    if (calendar->hasFocus()) {
        QAccessibleEvent focus(cell, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}
