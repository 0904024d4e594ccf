/*
 * Exercises TNewCal on its own: grid layout for each start of week, week numbers, date setters and
 * their refusals, month stepping, mouse and keyboard selection, painting and the accessible
 * description. init fixes today at 10 March 2024, creates a shown 407 by 283 calendar and waits
 * until it is exposed, so clicks and grabs hit real geometry; cleanup destroys it and clears the
 * fixed today. Most tests read back Date, the current cell and that cell's text, and count
 * OnChange with a QSignalSpy. Row 0 holds the weekday header and rows 1 to 6 the weeks; with week
 * numbers, column 0 holds the number and the days move one column right.
 */
#include "calendar/TNewCal.h"
#include "common/AppError.h"
#include "common/Clock.h"
#include "common/ColorValue.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {

// A new calendar starts on this date, as startsOnToday checks.
const QDate kToday(2024, 3, 10);

// Part and setPart let a single data table drive SetYear, SetMonth or SetDay.
enum class Part { Year, Month, Day };

void setPart(TNewCal& cal, Part part, int value)
{
    switch (part) {
    case Part::Year:
        cal.SetYear(value);
        break;
    case Part::Month:
        cal.SetMonth(value);
        break;
    case Part::Day:
        cal.SetDay(value);
        break;
    }
}

QPoint centreOf(const TNewCal& cal, int col, int row)
{
    return cal.CellRect(col, row).center();
}

// Samples an image grabbed once, so several cells can be checked from the same paint.
QColor pixelInCell(const QImage& image, const TNewCal& cal, int col, int row)
{
    return image.pixelColor(cal.CellRect(col, row).topLeft() + QPoint(2, 2));
}

} // namespace

// Needed so Part can serve as a QTest data column.
Q_DECLARE_METATYPE(Part)

class TestNewCal : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firstRowLayout_data();
    void firstRowLayout();
    void headerFollowsStartOfWeek();
    void weekNumberOf_data();
    void weekNumberOf();
    void mondayWeeksAreIsoWeeks();
    void weekNumberColumn_data();
    void weekNumberColumn();
    void setters_data();
    void setters();
    void impossibleDateKeepsEverything();
    void monthStepping_data();
    void monthStepping();
    void steppingPastTheLastYearRaises();
    void startsOnToday();
    void clicks_data();
    void clicks();
    void keyboard_data();
    void keyboard();
    void weekNumbersKeepSelectionAndNarrowColumns();
    void startOfWeekKeepsSelection();
    void standardLooks();
    void accessibleDescription();

private:
    std::unique_ptr<TNewCal> m_cal;
};

void TestNewCal::init()
{
    Clock::setFixedToday(kToday);
    m_cal = std::make_unique<TNewCal>();
    // These sizes give default cells of (407 - 6) / 7 = 57 by (283 - 6) / 7 = 39 pixels, as
    // weekNumbersKeepSelectionAndNarrowColumns checks.
    m_cal->resize(407, 283);
    m_cal->show();
    // Waiting for exposure makes the widget's geometry final before any click or grab.
    QVERIFY(QTest::qWaitForWindowExposed(m_cal.get()));
}

void TestNewCal::cleanup()
{
    m_cal.reset();
    Clock::setFixedToday(QDate());
}

void TestNewCal::firstRowLayout_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("startOfWeek");
    QTest::addColumn<bool>("weekNumbers");
    QTest::addColumn<int>("firstCellDay");
    // firstCellDay is the day number that would fall in the first cell of row 1; it is zero or
    // negative when that row begins with empty cells.
    QTest::addColumn<QPoint>("cellOfFirst");
    QTest::addColumn<QPoint>("cellOfLast");

    // 1 September 2024 is a Sunday, 1 March 2025 a Saturday, 1 January 2024 a Monday.
    QTest::newRow("Sunday 1st, Sunday start")
        << QDate(2024, 9, 1) << 0 << false << 1 << QPoint(0, 1) << QPoint(1, 5);
    // The 1st is a Saturday, so it lands in column 6 and the first cell holds 1 - 6 = -5; the 31st
    // is then 36 cells on, in column 1 of row 6.
    QTest::newRow("Saturday 1st, Sunday start, 31 days reach row 6")
        << QDate(2025, 3, 1) << 0 << false << -5 << QPoint(6, 1) << QPoint(1, 6);
    QTest::newRow("Monday 1st, Monday start")
        << QDate(2024, 1, 1) << 1 << false << 1 << QPoint(0, 1) << QPoint(2, 5);
    QTest::newRow("Sunday 1st, Monday start")
        << QDate(2024, 9, 1) << 1 << false << -5 << QPoint(6, 1) << QPoint(0, 6);
    // The week-number column shifts every day one column right, so the 1st moves from column 6 to
    // 7 and the 30th from column 0 to 1.
    QTest::newRow("Sunday 1st, Monday start, week numbers")
        << QDate(2024, 9, 1) << 1 << true << -5 << QPoint(7, 1) << QPoint(1, 6);
    // From a Saturday start, Wednesday is the fifth column (index 4), so the first cell holds -3
    // and the 31st lands 34 cells on, in column 6 of row 5.
    QTest::newRow("Wednesday 1st, Saturday start")
        << QDate(2025, 1, 1) << 6 << false << -3 << QPoint(4, 1) << QPoint(6, 5);
}

void TestNewCal::firstRowLayout()
{
    QFETCH(QDate, date);
    QFETCH(int, startOfWeek);
    QFETCH(bool, weekNumbers);
    QFETCH(int, firstCellDay);
    QFETCH(QPoint, cellOfFirst);
    QFETCH(QPoint, cellOfLast);

    m_cal->SetShowWeekNumber(weekNumbers);
    m_cal->SetStartOfWeek(startOfWeek);
    m_cal->SetDate(date);

    QCOMPARE(m_cal->FirstCellDay(), firstCellDay);
    QCOMPARE(m_cal->CellText(cellOfFirst.x(), cellOfFirst.y()), QStringLiteral("1"));
    QCOMPARE(QPoint(m_cal->CurrentCol(), m_cal->CurrentRow()), cellOfFirst);
    const QString last = QString::number(m_cal->ShownMonthLength());
    QCOMPARE(m_cal->CellText(cellOfLast.x(), cellOfLast.y()), last);
    // Cells before the 1st and after the last day are empty.
    if (cellOfFirst.x() > m_cal->FixedCols())
        QCOMPARE(m_cal->CellText(cellOfFirst.x() - 1, 1), QString());
    // The last cell of row 6 is empty unless the month's last day is exactly there; ColCount
    // includes the week-number column.
    QCOMPARE(m_cal->CellText(m_cal->ColCount() - 1, 6).isEmpty(),
             cellOfLast != QPoint(m_cal->ColCount() - 1, 6));
}

void TestNewCal::headerFollowsStartOfWeek()
{
    // Weekday short names come from the locale, so the expected texts hold only in the C locale.
    if (QLocale::system().language() != QLocale::C)
        QSKIP("weekday names are checked in the C locale that the tests run in");
    QCOMPARE(m_cal->CellText(0, 0), QStringLiteral("Sun"));
    m_cal->SetStartOfWeek(1);
    QCOMPARE(m_cal->CellText(0, 0), QStringLiteral("Mon"));
    QCOMPARE(m_cal->CellText(6, 0), QStringLiteral("Sun"));
    m_cal->SetShowWeekNumber(true);
    // With week numbers the header's first cell belongs to the number column and stays empty.
    QCOMPARE(m_cal->CellText(0, 0), QString());
    QCOMPARE(m_cal->CellText(1, 0), QStringLiteral("Mon"));
}

void TestNewCal::weekNumberOf_data()
{
    QTest::addColumn<int>("startOfWeek");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("week");

    // With a Monday start the numbers follow ISO weeks: Friday 1 January 2021 still belongs to
    // week 53 of 2020.
    QTest::newRow("Mon: Friday 1 Jan 2021") << 1 << QDate(2021, 1, 1) << 53;
    QTest::newRow("Mon: Monday 4 Jan 2021") << 1 << QDate(2021, 1, 4) << 1;
    QTest::newRow("Mon: Tuesday 31 Dec 2024") << 1 << QDate(2024, 12, 31) << 1;
    QTest::newRow("Mon: Sunday 3 Jan 2021") << 1 << QDate(2021, 1, 3) << 53;
    // Sunday weeks run to Saturday and count by their Wednesday.
    QTest::newRow("Sun: Saturday 2 Jan 2021") << 0 << QDate(2021, 1, 2) << 53;
    QTest::newRow("Sun: Sunday 3 Jan 2021") << 0 << QDate(2021, 1, 3) << 1;
    QTest::newRow("Sun: Tuesday 31 Dec 2024") << 0 << QDate(2024, 12, 31) << 1;
    // The week of Sunday 29 December 2024 has its Wednesday on 1 January 2025, so it is week 1.
    QTest::newRow("Sun: Sunday 29 Dec 2024") << 0 << QDate(2024, 12, 29) << 1;
    QTest::newRow("Sun: Saturday 28 Dec 2024") << 0 << QDate(2024, 12, 28) << 52;
}

void TestNewCal::weekNumberOf()
{
    QFETCH(int, startOfWeek);
    QFETCH(QDate, date);
    QFETCH(int, week);

    m_cal->SetStartOfWeek(startOfWeek);
    QCOMPARE(m_cal->WeekNumberOf(date), week);
}

void TestNewCal::mondayWeeksAreIsoWeeks()
{
    m_cal->SetStartOfWeek(1);
    // Compares every day from 1 December 1999 to 31 December 2030 with QDate::weekNumber, which
    // follows ISO 8601, and names the first differing date.
    for (QDate date(1999, 12, 1); date.year() < 2031; date = date.addDays(1)) {
        if (m_cal->WeekNumberOf(date) != date.weekNumber())
            QFAIL(qPrintable(date.toString(Qt::ISODate)));
    }
}

void TestNewCal::weekNumberColumn_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("startOfWeek");
    QTest::addColumn<QStringList>("weeks");

    // January 2021 starts on a Friday: row 1 begins with empty cells and counts by the 1st.
    QTest::newRow("January 2021, Monday start")
        << QDate(2021, 1, 1) << 1
        << QStringList{QStringLiteral("53"), QStringLiteral("1"), QStringLiteral("2"),
                       QStringLiteral("3"),  QStringLiteral("4"), QString()};
    // The 31st, a Sunday, closes row 5; row 6 holds no day and no number.
    QTest::newRow("March 2024, Monday start")
        << QDate(2024, 3, 1) << 1
        << QStringList{QStringLiteral("9"),  QStringLiteral("10"), QStringLiteral("11"),
                       QStringLiteral("12"), QStringLiteral("13"), QString()};
    // 1 December 2024 is a Sunday, so row 1 is the week of 25 November, week 48; row 6 holds 30
    // and 31 December, week 1 of 2025.
    QTest::newRow("December 2024, Monday start")
        << QDate(2024, 12, 1) << 1
        << QStringList{QStringLiteral("48"), QStringLiteral("49"), QStringLiteral("50"),
                       QStringLiteral("51"), QStringLiteral("52"), QStringLiteral("1")};
}

void TestNewCal::weekNumberColumn()
{
    QFETCH(QDate, date);
    QFETCH(int, startOfWeek);
    QFETCH(QStringList, weeks);

    m_cal->SetShowWeekNumber(true);
    m_cal->SetStartOfWeek(startOfWeek);
    m_cal->SetDate(date);
    QStringList shown;
    // Reads the number shown beside each of the six week rows.
    for (int row = 1; row <= 6; ++row)
        shown << m_cal->WeekNumberText(row);
    QCOMPARE(shown, weeks);
}

void TestNewCal::setters_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<Part>("part");
    QTest::addColumn<int>("value");
    QTest::addColumn<QDate>("expected");

    const QDate june30(2024, 6, 30);
    // Out-of-range values such as day 31 in June, day 0, month 13 or year 0 are ignored without an
    // exception, since none is caught here, and leave the date unchanged.
    QTest::newRow("day 31 in a 30-day month") << june30 << Part::Day << 31 << june30;
    QTest::newRow("day 0") << june30 << Part::Day << 0 << june30;
    QTest::newRow("negative day") << june30 << Part::Day << -3 << june30;
    QTest::newRow("month 13") << june30 << Part::Month << 13 << june30;
    QTest::newRow("month 0") << june30 << Part::Month << 0 << june30;
    QTest::newRow("year 0") << june30 << Part::Year << 0 << june30;
    // Setting a part to its current value changes nothing and must emit no OnChange.
    QTest::newRow("same day") << june30 << Part::Day << 30 << june30;
    QTest::newRow("same year") << june30 << Part::Year << 2024 << june30;
    QTest::newRow("day") << june30 << Part::Day << 12 << QDate(2024, 6, 12);
    QTest::newRow("month") << june30 << Part::Month << 7 << QDate(2024, 7, 30);
    QTest::newRow("year") << june30 << Part::Year << 1900 << QDate(1900, 6, 30);
    QTest::newRow("last year") << june30 << Part::Year << 9999 << QDate(9999, 6, 30);
}

void TestNewCal::setters()
{
    QFETCH(QDate, start);
    QFETCH(Part, part);
    QFETCH(int, value);
    QFETCH(QDate, expected);

    m_cal->SetDate(start);
    QSignalSpy changes(m_cal.get(), &TNewCal::OnChange);
    setPart(*m_cal, part, value);

    QCOMPARE(m_cal->Date(), expected);
    const bool changed = expected != start;
    // A real change emits OnChange exactly once; an ignored or equal value emits none.
    QCOMPARE(changes.count(), changed ? 1 : 0);
    QCOMPARE(m_cal->CellText(m_cal->CurrentCol(), m_cal->CurrentRow()), QString::number(expected.day()));
}

void TestNewCal::impossibleDateKeepsEverything()
{
    struct Case
    {
        QDate start;
        Part part;
        int value;
    };
    // Each case names no existing date once combined with the parts kept, or goes past year 9999:
    // 31 February, 31 April, 29 February 2023 and a year of 10000.
    const Case cases[] = {
        {QDate(2024, 1, 31), Part::Month, 2}, // 31 February
        {QDate(2024, 1, 31), Part::Month, 4}, // 31 April
        {QDate(2024, 2, 29), Part::Year, 2023},
        {QDate(2024, 2, 29), Part::Year, 10000},
    };
    for (const Case& c : cases) {
        m_cal->SetDate(c.start);
        const QPoint cell(m_cal->CurrentCol(), m_cal->CurrentRow());
        QSignalSpy changes(m_cal.get(), &TNewCal::OnChange);
        // A try block is used instead of QVERIFY_THROWS_EXCEPTION so the error message can be
        // checked as well.
        try {
            setPart(*m_cal, c.part, c.value);
            QFAIL("an impossible date was accepted");
        } catch (const AppError& error) {
            QCOMPARE(error.message(), QStringLiteral("Invalid argument to date encode"));
        }
        // After the refusal the date, the selected cell and the signal count must all be
        // untouched.
        QCOMPARE(m_cal->Date(), c.start);
        QCOMPARE(QPoint(m_cal->CurrentCol(), m_cal->CurrentRow()), cell);
        QCOMPARE(changes.count(), 0);
    }
}

void TestNewCal::monthStepping_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QDate>("expected");

    // Stepping keeps the day when the target month has it and otherwise clamps to that month's
    // last day: 31 January 2023 gives 28 February, while in leap year 2024 it gives 29 February.
    QTest::newRow("31 Jan 2023 forward") << QDate(2023, 1, 31) << 1 << QDate(2023, 2, 28);
    QTest::newRow("31 Jan 2024 forward") << QDate(2024, 1, 31) << 1 << QDate(2024, 2, 29);
    QTest::newRow("1 Jan 2024 back") << QDate(2024, 1, 1) << -1 << QDate(2023, 12, 1);
    QTest::newRow("31 Mar 2023 back") << QDate(2023, 3, 31) << -1 << QDate(2023, 2, 28);
    QTest::newRow("31 Dec 2024 forward") << QDate(2024, 12, 31) << 1 << QDate(2025, 1, 31);
    QTest::newRow("31 May back") << QDate(2024, 5, 31) << -1 << QDate(2024, 4, 30);
    QTest::newRow("15 Jun forward") << QDate(2024, 6, 15) << 1 << QDate(2024, 7, 15);
}

void TestNewCal::monthStepping()
{
    QFETCH(QDate, start);
    QFETCH(int, direction);
    QFETCH(QDate, expected);

    m_cal->SetDate(start);
    QSignalSpy changes(m_cal.get(), &TNewCal::OnChange);
    if (direction < 0)
        m_cal->MonthBack();
    else
        m_cal->MonthForward();

    QCOMPARE(m_cal->Date(), expected);
    // Every step, clamped or not, emits exactly one OnChange.
    QCOMPARE(changes.count(), 1);
    QCOMPARE(m_cal->CellText(m_cal->CurrentCol(), m_cal->CurrentRow()), QString::number(expected.day()));
}

void TestNewCal::steppingPastTheLastYearRaises()
{
    // Both ends of the range are tried: forward from 31 December 9999 and back from 1 January of
    // year 1, each raising AppError and keeping the date.
    for (const QDate& edge : {QDate(9999, 12, 31), QDate(1, 1, 1)}) {
        m_cal->SetDate(edge);
        QVERIFY_THROWS_EXCEPTION(AppError, edge.year() == 1 ? m_cal->MonthBack() : m_cal->MonthForward());
        QCOMPARE(m_cal->Date(), edge);
    }
}

void TestNewCal::startsOnToday()
{
    // No SetDate: the calendar starts on the fixed today, and its selected cell reads "10".
    QCOMPARE(m_cal->Date(), kToday);
    QCOMPARE(m_cal->CellText(m_cal->CurrentCol(), m_cal->CurrentRow()), QStringLiteral("10"));
}

void TestNewCal::clicks_data()
{
    QTest::addColumn<QPoint>("cell");
    QTest::addColumn<QDate>("expected");

    // 10 March 2024 with week numbers and a Monday start: the 1st, a Friday, is in column 5.
    const QDate today = kToday;
    // With the 1st in column 5, the first cell holds -3, so day 12 is 15 cells on: week-column
    // offset 1 plus 15 % 7 = 2, and row 15 / 7 + 1 = 3.
    QTest::newRow("day") << QPoint(2, 3) << QDate(2024, 3, 12);
    QTest::newRow("selected day") << QPoint(7, 2) << today;
    // Cell (1, 1) would hold day -3 and cell (2, 6) day 33, so both are empty and a click on them
    // keeps the date.
    QTest::newRow("empty cell before the 1st") << QPoint(1, 1) << today;
    QTest::newRow("empty cell after the 31st") << QPoint(2, 6) << today;
    QTest::newRow("header") << QPoint(3, 0) << today;
    QTest::newRow("week number") << QPoint(0, 3) << today;
}

void TestNewCal::clicks()
{
    QFETCH(QPoint, cell);
    QFETCH(QDate, expected);

    m_cal->SetShowWeekNumber(true);
    m_cal->SetStartOfWeek(1);
    QSignalSpy changes(m_cal.get(), &TNewCal::OnChange);
    QTest::mouseClick(m_cal.get(), Qt::LeftButton, {}, centreOf(*m_cal, cell.x(), cell.y()));

    QCOMPARE(m_cal->Date(), expected);
    // A click on a day emits OnChange once; clicks that keep today selected emit nothing.
    QCOMPARE(changes.count(), expected != kToday ? 1 : 0);
    QCOMPARE(m_cal->CellText(m_cal->CurrentCol(), m_cal->CurrentRow()), QString::number(expected.day()));
}

void TestNewCal::keyboard_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<QDate>("expected");

    const QDate may15(2024, 5, 15);
    // Right and Left move by one day, Up and Down by seven, Home and End to the month's first and
    // last day.
    QTest::newRow("right") << may15 << int(Qt::Key_Right) << QDate(2024, 5, 16);
    QTest::newRow("left") << may15 << int(Qt::Key_Left) << QDate(2024, 5, 14);
    QTest::newRow("up") << may15 << int(Qt::Key_Up) << QDate(2024, 5, 8);
    QTest::newRow("down") << may15 << int(Qt::Key_Down) << QDate(2024, 5, 22);
    QTest::newRow("home") << may15 << int(Qt::Key_Home) << QDate(2024, 5, 1);
    QTest::newRow("end") << may15 << int(Qt::Key_End) << QDate(2024, 5, 31);
    // Saturday 18 May is in the last column of a Sunday-start grid; Right goes on to Sunday.
    QTest::newRow("right wraps to the next week")
        << QDate(2024, 5, 18) << int(Qt::Key_Right) << QDate(2024, 5, 19);
    QTest::newRow("left stops at the 1st") << QDate(2024, 5, 1) << int(Qt::Key_Left) << QDate(2024, 5, 1);
    // Up from 4 May and Down from 27 May would leave the month, so the date stays where it is.
    QTest::newRow("up stops in the first week") << QDate(2024, 5, 4) << int(Qt::Key_Up) << QDate(2024, 5, 4);
    QTest::newRow("down stops in the last week")
        << QDate(2024, 5, 27) << int(Qt::Key_Down) << QDate(2024, 5, 27);
}

void TestNewCal::keyboard()
{
    QFETCH(QDate, start);
    QFETCH(int, key);
    QFETCH(QDate, expected);

    m_cal->SetDate(start);
    QSignalSpy changes(m_cal.get(), &TNewCal::OnChange);
    QTest::keyClick(m_cal.get(), Qt::Key(key));

    QCOMPARE(m_cal->Date(), expected);
    // A key that keeps the date emits no OnChange.
    QCOMPARE(changes.count(), expected != start ? 1 : 0);
    QCOMPARE(m_cal->CellText(m_cal->CurrentCol(), m_cal->CurrentRow()), QString::number(expected.day()));
}

void TestNewCal::weekNumbersKeepSelectionAndNarrowColumns()
{
    const int width = m_cal->width();
    QCOMPARE(m_cal->DefaultColWidth(), (width - 6) / 7);
    QCOMPARE(m_cal->DefaultRowHeight(), (m_cal->height() - 6) / 7);
    const QDate date = m_cal->Date();
    const int col = m_cal->CurrentCol();

    m_cal->SetShowWeekNumber(true);
    // The same width now spreads over eight columns: (407 - 6) / 8 = 50.
    QCOMPARE(m_cal->DefaultColWidth(), (width - 6) / 8);
    // The selection stays on the same date and moves one column right with the days, then back
    // when the numbers are hidden again.
    QCOMPARE(m_cal->CurrentCol(), col + 1);
    QCOMPARE(m_cal->Date(), date);
    QCOMPARE(m_cal->CellText(m_cal->CurrentCol(), m_cal->CurrentRow()), QString::number(date.day()));

    m_cal->SetShowWeekNumber(false);
    QCOMPARE(m_cal->CurrentCol(), col);
}

void TestNewCal::startOfWeekKeepsSelection()
{
    QSignalSpy changes(m_cal.get(), &TNewCal::OnChange);
    // Every start of week rebuilds the grid yet keeps the 10th selected.
    for (int day = 0; day < 7; ++day) {
        m_cal->SetStartOfWeek(day);
        QCOMPARE(m_cal->CellText(m_cal->CurrentCol(), m_cal->CurrentRow()), QStringLiteral("10"));
    }
    m_cal->SetStartOfWeek(9); // no such weekday: Sunday
    QCOMPARE(m_cal->StartOfWeek(), 0);
    // No start of week changes the date, so nothing is signalled.
    QCOMPARE(changes.count(), 0);
}

void TestNewCal::standardLooks()
{
    // Marks: days 5 and 10 (today, selected) in red; the 12th bold without a colour.
    const QColor red(255, 0, 0);
    QList<int> shownDays;
    // The handler records each day it is asked for, colours the 5th and 10th red and makes the
    // 12th bold.
    m_cal->SetOnShowDate([&](TNewCal&, int day, TDayAttribs& looks) {
        shownDays << day;
        if (day == 5 || day == 10)
            looks.BackColor = ColorValue::fromColor(red);
        if (day == 12)
            looks.FontStyle = fsBold;
    });
    // Grabbing the widget paints it once, which calls the handler.
    const QImage image = m_cal->grab().toImage();

    // Only cells that show a day number are asked for, each once per paint.
    QCOMPARE(shownDays.size(), 31);
    // 10 March 2024 is a Sunday: column 0 of row 3; the 5th is a Tuesday in row 2.
    QCOMPARE(pixelInCell(image, *m_cal, 2, 2), red);
    // The 10th was given red by the handler, but as the selected day it paints in the selection
    // colour.
    QCOMPARE(pixelInCell(image, *m_cal, 0, 3), ColorValue::toColor(m_cal->SelectedColor()));
    // The day after a coloured day starts again from the window colour.
    QCOMPARE(pixelInCell(image, *m_cal, 3, 2), ColorValue::toColor(ColorValue::WindowBackground));
    // Header cells paint in the fixed colour.
    QCOMPARE(pixelInCell(image, *m_cal, 1, 0), ColorValue::toColor(m_cal->FixedColor()));
}

void TestNewCal::accessibleDescription()
{
    // The description must be the long-format date in the system locale and follow keyboard moves
    // and month steps.
    const auto describedDate = [this] {
        return QAccessible::queryAccessibleInterface(m_cal.get())->text(QAccessible::Description);
    };
    m_cal->SetDate(QDate(2024, 2, 28));
    QCOMPARE(describedDate(), QLocale::system().toString(QDate(2024, 2, 28), QLocale::LongFormat));
    QTest::keyClick(m_cal.get(), Qt::Key_Right);
    if (QLocale::system().language() == QLocale::C)
        QCOMPARE(describedDate(), QStringLiteral("Thursday, 29 February 2024"));
    m_cal->MonthForward();
    // Stepping forward from 29 February keeps day 29, so the description names 29 March.
    QCOMPARE(describedDate(), QLocale::system().toString(QDate(2024, 3, 29), QLocale::LongFormat));
}

// QTEST_MAIN builds the application and runs every private slot; the moc include is required
// because the Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(TestNewCal)
#include "tst_newcal.moc"
