#pragma once

#include <QDate>
#include <QFlags>
#include <QFont>
#include <QString>
#include <QWidget>
#include <functional>

class QPainter;

// A weekday: 0 = Sunday, 1 = Monday, ... 6 = Saturday.
using TDayOfWeek = int;

enum TFontStyle { fsBold = 1 << 0, fsItalic = 1 << 1, fsUnderline = 1 << 2, fsStrikeOut = 1 << 3 };
Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFontStyles)

// The looks of one day cell, filled by the owner while the grid paints. BackColor is a
// ColorValue. Both fields are reset before each cell.
struct TDayAttribs
{
    qint32 BackColor = 0;
    TFontStyles FontStyle;
};

class TNewCal;
using TAttribEvent = std::function<void(TNewCal& sender, int dayNum, TDayAttribs& dayAttribs)>;
// Whether day dayNum of the shown month has an entry; asked when the day is read aloud.
using TEntryQuery = std::function<bool(int dayNum)>;

// A month calendar: a header row of weekday names over six week rows of day numbers,
// with an optional week-number column in front. The owner supplies per-day looks through
// OnShowDate while the grid paints; the control knows nothing of what the days hold.
class TNewCal : public QWidget
{
    Q_OBJECT
public:
    explicit TNewCal(QWidget* parent = nullptr);
    ~TNewCal() override;

    // The date; Year, Month and Day are always read from it.
    QDate Date() const { return m_date; }
    int Year() const { return m_date.year(); }
    int Month() const { return m_date.month(); }
    int Day() const { return m_date.day(); }
    // Out-of-range and unchanged values are ignored; a part that makes an impossible date
    // (31 in a 30-day month through Month, 29 February through Year) raises AppError and
    // keeps the date.
    void SetYear(int value);
    void SetMonth(int value);
    void SetDay(int value);
    // Stores the date and reports the change even when it is the same date. A date outside
    // the years 1 to 9999 raises AppError and keeps the date.
    void SetDate(const QDate& date);
    void MonthBack() { StepMonth(-1); }
    void MonthForward() { StepMonth(+1); }

    virtual int ShownMonthLength() const;
    virtual bool IsLeapYear(int year) const;
    virtual int MonthLength(int year, int month) const;
    // Re-positions the selection on the date and repaints.
    virtual void UpdateGrid();

    QString CellText(int col, int row) const;
    int WeekNumberOf(const QDate& date) const;
    // The number shown in the week-number column of a week row; empty for a row without days.
    QString WeekNumberText(int row) const;
    int FirstCellDay() const { return m_firstCellDay; }

    bool ShowWeekNumber() const { return m_fixedCols == 1; }
    void SetShowWeekNumber(bool show);
    TDayOfWeek StartOfWeek() const { return m_startOfWeek; }
    void SetStartOfWeek(TDayOfWeek day);
    // The ColorValues of the selected day and of the header and week-number cells.
    static qint32 SelectedColor();
    static qint32 FixedColor();
    const TAttribEvent& OnShowDate() const { return m_onShowDate; }
    void SetOnShowDate(TAttribEvent handler);
    // The owner, who knows the entries, answers whether a day has one (false without an owner).
    void SetOnHasEntry(TEntryQuery query) { m_onHasEntry = std::move(query); }
    bool HasEntry(int dayNum) const { return m_onHasEntry && m_onHasEntry(dayNum); }

    // The grid underneath: a header row and, with week numbers, one leading column.
    int FixedCols() const { return m_fixedCols; }
    int ColCount() const { return m_fixedCols + 7; }
    int RowCount() const { return 7; }
    int GridLineWidth() const { return 1; }
    // Every column and row shares the client area equally; they follow each resize.
    int DefaultColWidth() const;
    int DefaultRowHeight() const;
    int CurrentCol() const { return m_currentCol; }
    int CurrentRow() const { return m_currentRow; }
    QRect CellRect(int col, int row) const;
    // The user may move the selection only onto a day of the shown month; moves made in
    // code are always allowed.
    bool CanSelectCell(int col, int row) const;

    // The selected date as read out to assistive technology.
    QString AccessibleDateText() const;
    // Selects a day of the shown month as a click on its cell does (the screen reader's action).
    void SelectDayByUser(int dayNum);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // After every change of the date made by the user, a setter or SetDate.
    void OnChange(TNewCal* sender);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

    void NotifyChange();
    // The user moved the selection onto a cell: a day cell selects its day.
    virtual void CellClicked();

private:
    enum class Part { Year, Month, Day };
    void SetDatePart(Part part, int value);
    void StepMonth(int direction);
    bool MoveCurrentCell(int col, int row);
    void SelectByUser(int col, int row);
    QPoint CellOfDay(int day) const;
    QPoint CellAt(const QPoint& pos) const;
    bool IsDayCell(int col, int row) const { return row >= 1 && col >= m_fixedCols; }
    bool IsWeekNumberCell(int col, int row) const { return row >= 1 && col < m_fixedCols; }
    bool IsSelected(int col, int row) const { return col == m_currentCol && row == m_currentRow; }
    QString FixedCellText(int col, int row) const;
    void UpdateAccessibleText();

    void DrawCell(QPainter& painter, int col, int row, const QRect& rect);
    void DrawDayCell(QPainter& painter, int col, int row, const QRect& rect);
    void DrawFixedCell(QPainter& painter, const QString& text, const QRect& rect);
    void DrawFocus(QPainter& painter, const QRect& rect);
    QFont StyledFont(QFont font, TFontStyles styles) const;

    QDate m_date;
    int m_firstCellDay = 1;
    int m_fixedCols = 0;
    int m_currentCol = 0;
    int m_currentRow = 1;

    TDayOfWeek m_startOfWeek = 0;
    TAttribEvent m_onShowDate;
    TEntryQuery m_onHasEntry;
};
