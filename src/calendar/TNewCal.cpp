/*
 * Implements a month-grid calendar widget whose only date state is m_date; Year, Month and Day are
 * always read from it. Every setter validates first, stores the date, calls UpdateGrid, and then
 * emits OnChange. UpdateGrid recomputes m_firstCellDay (the day number in the first cell of week
 * row 1), moves the selection onto the date's cell, refreshes the accessible text and repaints.
 * Cells are addressed by column and row: row 0 holds weekday names, columns below FixedCols hold
 * week numbers, and CellText derives each day number from m_firstCellDay. Mouse clicks and keys
 * resolve to a cell, move the selection there, and CellClicked sets the day through SetDay, while
 * painting asks the OnShowDate handler for each day cell's colour and font styles.
 */
#include "calendar/TNewCal.h"

#include "calendar/CalendarAccessible.h"
#include "common/AppError.h"
#include "common/Clock.h"
#include "common/ColorValue.h"
#include "common/MessageText.h"
#include "widgets/ActionGuard.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Desktop colours as ColorValues (system colour index in the low byte).
constexpr qint32 clWindow = ColorValue::WindowBackground;
constexpr qint32 clHighlight = -16777203;
constexpr qint32 clBtnFace = -16777201;

constexpr int kDayColumns = 7;
constexpr int kFirstYear = 1;
constexpr int kLastYear = 9999;

[[noreturn]] void throwDateError()
{
    throw AppError(Message(QStringLiteral("Invalid argument to date encode")));
}

bool isStorableDate(const QDate& date)
{
    return date.isValid() && date.year() >= kFirstYear && date.year() <= kLastYear;
}

// 1 = Sunday ... 7 = Saturday.
int weekdayFromSunday(const QDate& date)
{
    // Qt numbers Monday 1 to Sunday 7; the modulo turns Sunday's 7 into 1 and Monday's 1 into 2,
    // so Saturday's 6 becomes 7.
    return date.dayOfWeek() % 7 + 1;
}

QString shortDayName(int dayFromSunday)
{
    // Takes 0 to 6 with 0 for Sunday, as CellText computes it, and maps 0 to QLocale's Sunday, 7;
    // the values 1 to 6 already match Monday to Saturday.
    return QLocale().dayName(dayFromSunday == 0 ? 7 : dayFromSunday, QLocale::ShortFormat);
}

// Text whose top edge is at y; QPainter places text by its baseline.
void drawTextAt(QPainter& painter, int x, int y, const QString& text)
{
    painter.drawText(x, y + painter.fontMetrics().ascent(), text);
}

} // namespace

TNewCal::TNewCal(QWidget* parent) : QWidget(parent)
{
    // The comma expression runs installFactory once per process, on the first construction,
    // however many calendars follow.
    static const bool accessibleInstalled = (QAccessible::installFactory(CalendarAccessibleFactory), true);
    Q_UNUSED(accessibleInstalled);
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills the whole widget itself, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_date = Clock::today();
    UpdateGrid();
}

TNewCal::~TNewCal() = default;

void TNewCal::SetYear(int value)
{
    SetDatePart(Part::Year, value);
}
void TNewCal::SetMonth(int value)
{
    SetDatePart(Part::Month, value);
}
void TNewCal::SetDay(int value)
{
    SetDatePart(Part::Day, value);
}

// Shared by the three setters; every check runs before m_date is assigned, so a rejected or
// raising call leaves the date, the grid and the selection as they were.
void TNewCal::SetDatePart(Part part, int value)
{
    if (value <= 0)
        return;
    if (part == Part::Month && value > 12)
        return;
    // Only Day is checked against the shown month here; impossible combinations from Month or Year
    // are caught by the QDate check below.
    if (part == Part::Day && value > ShownMonthLength())
        return;
    int year = Year(), month = Month(), day = Day();
    int& target = part == Part::Year ? year : part == Part::Month ? month : day;
    if (target == value)
        return;
    target = value;
    // Example: on 31 January, SetMonth(4) builds an invalid 31 April, so AppError is raised and
    // the date stays 31 January.
    const QDate date(year, month, day);
    if (!isStorableDate(date))
        throwDateError();
    m_date = date;
    UpdateGrid();
    NotifyChange();
}

void TNewCal::SetDate(const QDate& date)
{
    // The grid and every caller read year, month and day from the date; it must be one.
    if (!isStorableDate(date))
        throwDateError();
    m_date = date;
    UpdateGrid();
    NotifyChange();
}

void TNewCal::StepMonth(int direction)
{
    const int day = Day();
    // Stepping one day off either end of the shown month lands in the neighbouring month whatever
    // its length, and crosses the year boundary as well.
    const QDate target = direction < 0 ? QDate(Year(), Month(), 1).addDays(-1)
                                       : QDate(Year(), Month(), ShownMonthLength()).addDays(1);
    const int length = MonthLength(target.year(), target.month());
    // The day is clamped to the target month: forward from 31 January of a leap year gives 29
    // February. SetDate raises when the step leaves the years 1 to 9999.
    SetDate(QDate(target.year(), target.month(), day < length ? day : length));
}

int TNewCal::ShownMonthLength() const
{
    return MonthLength(Year(), Month());
}

bool TNewCal::IsLeapYear(int year) const
{
    // Gregorian rule: 2000 is a leap year, 1900 is not.
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int TNewCal::MonthLength(int year, int month) const
{
    static constexpr int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return lengths[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

void TNewCal::UpdateGrid()
{
    // offset is the 1-based weekday of the 1st counted from the start of the week, modulo 7.
    // Example with a Sunday start and the 1st on a Wednesday: weekday 4, offset 4, first cell day
    // -2, so row 1 holds -2 to 4 and the 1st sits in day column 3.
    const int offset = (weekdayFromSunday(QDate(Year(), Month(), 1)) - m_startOfWeek + 7) % 7;
    // The 1st always lies in week row 1, so a 1st in the last day column gives -5.
    m_firstCellDay = offset == 0 ? -5 : 2 - offset;
    // Runs after m_firstCellDay is recomputed, so the selection follows a new month, start of week
    // or week-number column.
    const QPoint cell = CellOfDay(Day());
    MoveCurrentCell(cell.x(), cell.y());
    UpdateAccessibleText();
    AnnounceSelectedDay(this);
    update();
}

QPoint TNewCal::CellOfDay(int day) const
{
    // Example: with first cell day -2, day 10 gives index 12, which is day column 5 of week row 2,
    // shifted right by one when the week-number column is shown.
    const int index = day - m_firstCellDay;
    return QPoint(index % kDayColumns + m_fixedCols, index / kDayColumns + 1);
}

bool TNewCal::MoveCurrentCell(int col, int row)
{
    // Only a cell showing a day of the shown month is accepted; otherwise the selection stays and
    // false tells the caller nothing moved.
    if (!CanSelectCell(col, row))
        return false;
    m_currentCol = col;
    m_currentRow = row;
    update();
    return true;
}

QString TNewCal::CellText(int col, int row) const
{
    // Positions outside the grid and cells of the week-number column give empty text.
    if (col < m_fixedCols || col >= ColCount() || row < 0 || row >= RowCount())
        return QString();
    const int dayColumn = col - m_fixedCols;
    if (row == 0)
        return shortDayName((m_startOfWeek + dayColumn) % 7);
    // Days 0 and below, and days past the month's end, fill the leading and trailing cells and
    // show nothing.
    const int day = dayColumn + m_firstCellDay + (row - 1) * kDayColumns;
    if (day < 1 || day > ShownMonthLength())
        return QString();
    return QString::number(day);
}

int TNewCal::WeekNumberOf(const QDate& date) const
{
    int firstWeekday = m_startOfWeek + 1;
    if (firstWeekday > 7)
        firstWeekday = 1;
    // daysIntoWeek is 0 on the week's first day, so fourthDay always lands three days after that
    // first day.
    const int daysIntoWeek = (weekdayFromSunday(date) - firstWeekday + 7) % 7;
    // A week belongs to the year that holds its fourth day.
    const QDate fourthDay = date.addDays(3 - daysIntoWeek);
    // Counts from 1 January of the fourth day's year: a fourth day on 10 January is 9 days in, 9 /
    // 7 = 1, so week 2. A week that starts in December but has its fourth day in January is week
    // 1.
    return int(QDate(fourthDay.year(), 1, 1).daysTo(fourthDay) / 7) + 1;
}

QString TNewCal::WeekNumberText(int row) const
{
    QString day = CellText(m_fixedCols, row);
    // In week row 1 the first day column is empty when the 1st falls later in the row; day 1 lies
    // in the same week, so it stands in. Later rows are empty only past the month's end and get no
    // number.
    if (day.isEmpty() && row == 1)
        day = QStringLiteral("1");
    if (day.isEmpty())
        return QString();
    return QString::number(WeekNumberOf(QDate(Year(), Month(), day.toInt())));
}

QString TNewCal::FixedCellText(int col, int row) const
{
    return IsWeekNumberCell(col, row) ? WeekNumberText(row) : CellText(col, row);
}

void TNewCal::SetShowWeekNumber(bool show)
{
    // This changes ColCount and the column of every day, so UpdateGrid must re-place the
    // selection.
    m_fixedCols = show ? 1 : 0;
    UpdateGrid();
}

void TNewCal::SetStartOfWeek(TDayOfWeek day)
{
    // A weekday outside 0...6 cannot lay out a week; such a value means Sunday.
    if (day < 0 || day > 6)
        day = 0;
    // An unchanged start returns before UpdateGrid, so nothing is repainted or announced.
    if (day == m_startOfWeek)
        return;
    m_startOfWeek = day;
    UpdateGrid();
}

qint32 TNewCal::SelectedColor()
{
    return clHighlight;
}

qint32 TNewCal::FixedColor()
{
    return clBtnFace;
}

void TNewCal::SetOnShowDate(TAttribEvent handler)
{
    m_onShowDate = std::move(handler);
    // Repaints so the day cells ask the new handler for their looks.
    update();
}

void TNewCal::NotifyChange()
{
    emit OnChange(this);
}

int TNewCal::DefaultColWidth() const
{
    // Six grid lines are subtracted and the rest is shared evenly, with 0 as the floor for a tiny
    // widget. Example: 300 pixels wide without week numbers gives (300 - 6) / 7 = 42.
    return qMax(0, (width() - 6 * GridLineWidth()) / ColCount());
}

int TNewCal::DefaultRowHeight() const
{
    return qMax(0, (height() - 6 * GridLineWidth()) / RowCount());
}

QRect TNewCal::CellRect(int col, int row) const
{
    const int width = DefaultColWidth();
    const int height = DefaultRowHeight();
    // Each cell starts one width plus one grid line after the previous one, leaving 1-pixel gaps
    // where paintEvent's background shows through.
    return QRect(col * (width + GridLineWidth()), row * (height + GridLineWidth()), width, height);
}

QPoint TNewCal::CellAt(const QPoint& pos) const
{
    const int stepX = DefaultColWidth() + GridLineWidth();
    const int stepY = DefaultRowHeight() + GridLineWidth();
    if (pos.x() < 0 || pos.y() < 0 || stepX <= 0 || stepY <= 0)
        return QPoint(-1, -1);
    const int col = pos.x() / stepX;
    const int row = pos.y() / stepY;
    // The division finds the cell slot; the contains test rejects points on the grid line after a
    // cell. Example: step 43 and x = 42 give column 0, but cell 0 spans x 0 to 41, so the result
    // is (-1, -1).
    if (col >= ColCount() || row >= RowCount() || !CellRect(col, row).contains(pos))
        return QPoint(-1, -1);
    return QPoint(col, row);
}

bool TNewCal::CanSelectCell(int col, int row) const
{
    return IsDayCell(col, row) && !CellText(col, row).isEmpty();
}

void TNewCal::SelectByUser(int col, int row)
{
    // CellClicked runs only when the selection actually moved onto a day.
    if (MoveCurrentCell(col, row))
        CellClicked();
}

void TNewCal::SelectDayByUser(int dayNum)
{
    // Numbers outside the shown month, such as the arrow keys produce at its edges, are ignored.
    if (dayNum < 1 || dayNum > ShownMonthLength())
        return;
    const QPoint cell = CellOfDay(dayNum);
    // Goes through runAction just as a mouse click does, so both paths reach CellClicked the same
    // way.
    runAction([this, cell] { SelectByUser(cell.x(), cell.y()); });
}

void TNewCal::CellClicked()
{
    const QString text = CellText(m_currentCol, m_currentRow);
    // SetDay ignores an unchanged day, so clicking the already selected day reports no change.
    if (!text.isEmpty())
        SetDay(text.toInt());
}

QString TNewCal::AccessibleDateText() const
{
    return QLocale().toString(m_date, QLocale::LongFormat);
}

void TNewCal::UpdateAccessibleText()
{
    const QString text = AccessibleDateText();
    // Comparing first means the description-changed event is raised only on a real change.
    if (accessibleDescription() != text)
        setAccessibleDescription(text); // also raises the description-changed event
}

QSize TNewCal::sizeHint() const
{
    const QFontMetrics metrics(font());
    // A cell is as wide as the wider of two digits and the longest short weekday name, plus one
    // average character on each side, and one and a half lines high.
    int cellWidth = metrics.horizontalAdvance(QStringLiteral("00"));
    for (int day = 0; day < 7; ++day)
        cellWidth = qMax(cellWidth, metrics.horizontalAdvance(shortDayName(day)));
    cellWidth += 2 * metrics.averageCharWidth();
    const int cellHeight = metrics.height() + metrics.height() / 2;
    const int lines = 6 * GridLineWidth();
    return QSize(ColCount() * cellWidth + lines, RowCount() * cellHeight + lines);
}

QSize TNewCal::minimumSizeHint() const
{
    const QFontMetrics metrics(font());
    const int cellWidth = metrics.horizontalAdvance(QStringLiteral("00")) + 2;
    return QSize(ColCount() * cellWidth + 6 * GridLineWidth(),
                 RowCount() * metrics.height() + 6 * GridLineWidth());
}

void TNewCal::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint cell = CellAt(event->position().toPoint());
    // Clicks on grid lines, outside the grid, on the header row or on empty cells select nothing.
    if (cell.x() >= 0)
        runAction([this, cell] { SelectByUser(cell.x(), cell.y()); });
}

void TNewCal::keyPressEvent(QKeyEvent* event)
{
    int day = Day();
    switch (event->key()) {
    case Qt::Key_Left:
        day -= 1;
        break;
    case Qt::Key_Right:
        day += 1;
        break;
    case Qt::Key_Up:
        day -= kDayColumns;
        break;
    case Qt::Key_Down:
        day += kDayColumns;
        break;
    case Qt::Key_Home:
        day = 1;
        break;
    case Qt::Key_End:
        day = ShownMonthLength();
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // The keys move within the shown month; the month is changed by the owner's buttons.
    SelectDayByUser(day);
    // Accepted even when SelectDayByUser ignored a move out of the month, so these keys never
    // reach the parent.
    event->accept();
}

void TNewCal::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    AnnounceSelectedDay(this);
    // Repaints because DrawCell draws the focus frame only while hasFocus is true.
    update();
}

void TNewCal::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

void TNewCal::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
        update();
}

void TNewCal::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const QRect lastCell = CellRect(ColCount() - 1, RowCount() - 1);
    // The whole grid area is first filled with the palette's mid colour; cells paint over it, and
    // the gaps left by CellRect remain visible as grid lines.
    painter.fillRect(QRect(QPoint(0, 0), lastCell.bottomRight()), palette().mid());
    for (int row = 0; row < RowCount(); ++row) {
        for (int col = 0; col < ColCount(); ++col) {
            const QRect cell = CellRect(col, row);
            // Only cells inside the exposed rectangle are drawn.
            if (event->rect().intersects(cell))
                DrawCell(painter, col, row, cell);
        }
    }
}

void TNewCal::DrawCell(QPainter& painter, int col, int row, const QRect& rect)
{
    // save and restore keep one cell's clip, font and pen from reaching the next cell.
    painter.save();
    painter.setClipRect(rect);
    if (IsDayCell(col, row))
        DrawDayCell(painter, col, row, rect);
    else
        DrawFixedCell(painter, FixedCellText(col, row), rect);
    if (hasFocus() && IsSelected(col, row))
        DrawFocus(painter, rect);
    painter.restore();
}

QFont TNewCal::StyledFont(QFont font, TFontStyles styles) const
{
    // Each flag either sets or clears its attribute, so bold or italic from the widget font does
    // not carry into a day cell without that style.
    font.setBold(styles.testFlag(fsBold));
    font.setItalic(styles.testFlag(fsItalic));
    font.setUnderline(styles.testFlag(fsUnderline));
    font.setStrikeOut(styles.testFlag(fsStrikeOut));
    return font;
}

void TNewCal::DrawFixedCell(QPainter& painter, const QString& text, const QRect& rect)
{
    painter.fillRect(rect, ColorValue::toColor(FixedColor()));
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics metrics = painter.fontMetrics();
    drawTextAt(painter, rect.x() + (rect.width() - metrics.horizontalAdvance(text)) / 2,
               rect.y() + (rect.height() - metrics.height()) / 2, text);
}

void TNewCal::DrawDayCell(QPainter& painter, int col, int row, const QRect& rect)
{
    const QString text = CellText(col, row);
    TDayAttribs looks{clWindow, {}};
    // looks starts at the window colour with no styles for every cell; the owner's handler is
    // asked only for cells that show a day.
    if (m_onShowDate && !text.isEmpty())
        m_onShowDate(*this, text.toInt(), looks);
    QColor back = ColorValue::toColor(looks.BackColor);
    QColor fore = Qt::black;
    // The selection overrides both colours but keeps the owner's font styles.
    if (IsSelected(col, row)) {
        back = ColorValue::toColor(SelectedColor());
        fore = Qt::white;
    }
    painter.fillRect(rect, back);
    painter.setFont(StyledFont(font(), looks.FontStyle));
    painter.setPen(fore);
    const QFontMetrics metrics = painter.fontMetrics();
    drawTextAt(painter, rect.x() + (rect.width() - metrics.horizontalAdvance(text)) / 2,
               rect.y() + (rect.height() - metrics.height()) / 2, text);
}

void TNewCal::DrawFocus(QPainter& painter, const QRect& rect)
{
    // Drawn whenever the control has focus, so keyboard users always see where they are.
    painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect.adjusted(3, 3, -4, -4));
}
