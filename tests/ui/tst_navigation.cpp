/*
 * Drives a CalendarBar over a temporary diary database and checks that month and year navigation,
 * the day marks, the week settings and the buttons' accessible names agree. init fills every day
 * from 1 November 2022 to 31 March 2025 with one entry, owned by either the session user or
 * another user, inside a single transaction, then builds the bar on that database and session.
 * cleanup destroys the bar before the database, deletes the file and clears the fixed today. Tests
 * move the calendar through the bar's buttons or MoveCalendar, then read the marks through the
 * owner's show-date handler and through a grabbed image. Most tests call MarkMonth after SetDate,
 * because marks appear only after a marking.
 */
#include "calendar/CalendarBar.h"
#include "calendar/TNewCal.h"
#include "common/AppError.h"
#include "common/Clock.h"
#include "common/ColorValue.h"
#include "common/DaySerial.h"
#include "common/Language.h"
#include "storage/DiaryDatabase.h"
#include "storage/Session.h"
#include "storage/Statements.h"
#include "support/TestSupport.h"

#include <QAccessible>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>

namespace {

// Entries store the user id as text, while init gives the session the number parsed from kUser, so
// session user 1 matches rows stored as "1".
const QString kUser = QStringLiteral("1");
const QString kOtherUser = QStringLiteral("2");

// The user's entries fall on every third day of this span, the other user's on the days
// between, so a mark taken from the wrong user shows on the wrong day.
const QDate kSpanStart(2022, 11, 1);
const QDate kSpanEnd(2025, 3, 31);

// A day counts as the user's when its distance from kSpanStart is a multiple of three: 1 November
// 2022 (0) and 4 November (3) qualify, 2 November (1) does not, and nothing outside the span does.
bool userHasEntry(const QDate& date)
{
    return date >= kSpanStart && date <= kSpanEnd && kSpanStart.daysTo(date) % 3 == 0;
}

// Converts a day number to a grid cell: k is the offset from the day in the first cell of row 1,
// the column adds FixedCols for a week-number column, and the row adds 1 for the header row. With
// FirstCellDay -5 and no week numbers, day 1 gives k = 6, so column 6 and row 1; day 31 gives k =
// 36, so column 1 and row 6.
QPoint cellOfDay(const TNewCal& cal, int day)
{
    const int k = day - cal.FirstCellDay();
    return QPoint(k % 7 + cal.FixedCols(), k / 7 + 1);
}

// What the calendar paints for a day: the standard layout resets these two fields before
// asking the owner.
TDayAttribs looksOf(TNewCal& cal, int day)
{
    TDayAttribs looks;
    looks.BackColor = ColorValue::WindowBackground;
    looks.FontStyle = {};
    // Calls the handler directly, without painting, so the result shows the marks exactly as the
    // bar holds them at this moment.
    cal.OnShowDate()(cal, day, looks);
    return looks;
}

QColor paintedBackground(TNewCal& cal, int day)
{
    // Renders the whole calendar and samples a pixel two pixels inside the cell's top-left corner,
    // away from the cell's edge.
    const QImage image = cal.grab().toImage();
    const QPoint cell = cellOfDay(cal, day);
    return image.pixelColor(cal.CellRect(cell.x(), cell.y()).topLeft() + QPoint(2, 2));
}

QString expectedCaption(const QDate& date)
{
    // Month names are indexed from zero, so March 2024 reads at(2) followed by " 2024".
    return Language::builtInMonthNames().at(date.month() - 1) + QLatin1Char(' ') +
           QString::number(date.year());
}

} // namespace

// Needed so CalendarMove can serve as a QTest data column and be read with QFETCH.
Q_DECLARE_METATYPE(CalendarMove)

class TestNavigation : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void navigation_data();
    void navigation();
    void stepSignalsFollowTheMarking();
    void refusedStepKeepsNavigation_data();
    void refusedStepKeepsNavigation();
    void returnToShownTodayMarksAgain();
    void marks_data();
    void marks();
    void noMarksBeforeFirstMarking();
    void failingQueryKeepsMarks();
    void firstDayOfWeek_data();
    void firstDayOfWeek();
    void weekNumbersOnAllCalendars();
    void buttonsHaveAccessibleNames();

private:
    void addEntry(const QDate& date, const QString& userId, qint32 dayColor);
    QToolButton* button(const QString& name) const;
    void verifyShowsMonthOf(const QDate& date);

    // The directory lives as long as the test object; each init opens diary.db inside it and each
    // cleanup deletes that file.
    QTemporaryDir m_dir;
    Session m_session;
    std::unique_ptr<DiaryDatabase> m_db;
    std::unique_ptr<CalendarBar> m_bar;
};

void TestNavigation::init()
{
    QVERIFY(m_dir.isValid());
    m_session.setUser(kUser.toLongLong());
    // 10 March 2024 lies inside the filled span, so the month shown by default has entries for
    // both users.
    Clock::setFixedToday(QDate(2024, 3, 10));
    m_db = DiaryDatabase::open(m_dir.filePath(QStringLiteral("diary.db")));
    // BEGIN and COMMIT wrap every insert of the span in one transaction instead of committing each
    // row separately.
    m_db->runStatement(QStringLiteral("BEGIN"));
    // Every day of the span gets exactly one entry, so a day that is not the user's always belongs
    // to kOtherUser; all of these use the window background colour.
    for (QDate date = kSpanStart; date <= kSpanEnd; date = date.addDays(1))
        addEntry(date, userHasEntry(date) ? kUser : kOtherUser, ColorValue::WindowBackground);
    m_db->runStatement(QStringLiteral("COMMIT"));
    m_bar = std::make_unique<CalendarBar>(*m_db, m_session);
    // Gives the bar its preferred size so its calendar has real cell geometry for grabs and
    // clicks.
    m_bar->resize(m_bar->sizeHint());
}

void TestNavigation::cleanup()
{
    // The bar is built on references to the database and the session, so it is destroyed first.
    m_bar.reset();
    m_db.reset();
    // Deleting the file makes the next init start from an empty database; the directory itself
    // stays.
    QFile::remove(m_dir.filePath(QStringLiteral("diary.db")));
    // Clears the fixed today with an empty date so it does not carry over into the next test.
    Clock::setFixedToday(QDate());
}

void TestNavigation::addEntry(const QDate& date, const QString& userId, qint32 dayColor)
{
    // Values are bound in the order Statements::insertDiaryEntry expects: the day serial, the text
    // "t", an empty text, the user id as text, three zeros and the day colour.
    m_db->runWithValues(Statements::insertDiaryEntry(),
                        {BoundValue::integer(DaySerial::fromDate(date)),
                         BoundValue::text(QStringLiteral("t")), BoundValue::text(QString()),
                         BoundValue::text(userId), BoundValue::integer(0), BoundValue::integer(0),
                         BoundValue::integer(0), BoundValue::integer(dayColor)});
}

QToolButton* TestNavigation::button(const QString& name) const
{
    // Finds the bar's QToolButton child by object name through TestSupport.
    return TestSupport::control<QToolButton>(m_bar.get(), name);
}

// The caption, the navigation month and the marks all name the month the calendar shows.
void TestNavigation::verifyShowsMonthOf(const QDate& date)
{
    TNewCal& cal = *m_bar->calendar();
    QCOMPARE(button(QStringLiteral("btnMonthYear"))->text(), expectedCaption(date));
    QCOMPARE(m_bar->navMonth(), date.month());
    QCOMPARE(m_bar->navYear(), date.year());
    // Every day of the shown month must be bold exactly when userHasEntry says so; the day number
    // is the failure message.
    for (int day = 1; day <= date.daysInMonth(); ++day) {
        const bool bold = looksOf(cal, day).FontStyle.testFlag(fsBold);
        QVERIFY2(bold == userHasEntry(QDate(date.year(), date.month(), day)),
                 qPrintable(QString::number(day)));
    }
}

void TestNavigation::navigation_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QList<CalendarMove>>("moves");
    QTest::addColumn<QDate>("expected");

    // Matches the today fixed by init, so rows that do not move to today keep the usual clock.
    const QDate today(2024, 3, 10);
    using M = CalendarMove;
    // 31 January plus one month clamps to 28 February, the last day of February 2023.
    QTest::newRow("31 Jan next month")
        << QDate(2023, 1, 31) << today << QList{M::NextMonth} << QDate(2023, 2, 28);
    // The second step starts from 28 February and keeps day 28, giving 28 March rather than
    // returning to the 31st.
    QTest::newRow("31 Jan next month twice stays clamped")
        << QDate(2023, 1, 31) << today << QList{M::NextMonth, M::NextMonth} << QDate(2023, 3, 28);
    QTest::newRow("29 Feb next year")
        << QDate(2024, 2, 29) << today << QList{M::NextYear} << QDate(2025, 2, 28);
    // Coming back to 2024 keeps the clamped day 28 instead of restoring the 29th.
    QTest::newRow("29 Feb next year and back")
        << QDate(2024, 2, 29) << today << QList{M::NextYear, M::LastYear} << QDate(2024, 2, 28);
    QTest::newRow("previous month from January")
        << QDate(2024, 1, 15) << today << QList{M::LastMonth} << QDate(2023, 12, 15);
    QTest::newRow("next month from December")
        << QDate(2023, 12, 31) << today << QList{M::NextMonth} << QDate(2024, 1, 31);
    QTest::newRow("previous month clamps 31 Mar")
        << QDate(2024, 3, 31) << today << QList{M::LastMonth} << QDate(2024, 2, 29);
    // Today jumps straight to the fixed today, whatever month and day are shown.
    QTest::newRow("today 31 May while April shown")
        << QDate(2023, 4, 30) << QDate(2023, 5, 31) << QList{M::Today} << QDate(2023, 5, 31);
    QTest::newRow("today 29 Feb 2024 while 2023 shown")
        << QDate(2023, 2, 28) << QDate(2024, 2, 29) << QList{M::Today} << QDate(2024, 2, 29);
    QTest::newRow("today 30 Apr while 31 Jan shown")
        << QDate(2023, 1, 31) << QDate(2023, 4, 30) << QList{M::Today} << QDate(2023, 4, 30);
    // After leaving for February 2025, Today returns to 10 March 2024 and the marks for March must
    // reappear.
    QTest::newRow("away and back to today")
        << QDate(2024, 3, 10) << today << QList{M::NextYear, M::LastMonth, M::Today} << today;
}

void TestNavigation::navigation()
{
    QFETCH(QDate, start);
    QFETCH(QDate, today);
    QFETCH(QList<CalendarMove>, moves);
    QFETCH(QDate, expected);
    // Maps each move to the button whose click performs it; Today belongs to the month-and-year
    // caption button. The map is static and shared by every row.
    static const QMap<CalendarMove, QString> buttonOf{
        {CalendarMove::LastYear, QStringLiteral("btnLastYear")},
        {CalendarMove::LastMonth, QStringLiteral("btnLastMonth")},
        {CalendarMove::Today, QStringLiteral("btnMonthYear")},
        {CalendarMove::NextMonth, QStringLiteral("btnNextMonth")},
        {CalendarMove::NextYear, QStringLiteral("btnNextYear")}};

    // Each row sets its own today before any move, so the Today rows land on the date given in the
    // row.
    Clock::setFixedToday(today);
    m_bar->calendar()->SetDate(start);
    // Marks the starting month first; verifyShowsMonthOf then checks caption, navigation month and
    // marks after every single click.
    m_bar->MarkMonth();
    for (CalendarMove move : moves) {
        QTest::mouseClick(button(buttonOf.value(move)), Qt::LeftButton);
        verifyShowsMonthOf(m_bar->calendar()->Date());
    }
    QCOMPARE(m_bar->calendar()->Date(), expected);
    // The selected cell must be the one that shows the expected day.
    const QPoint selected = cellOfDay(*m_bar->calendar(), expected.day());
    QCOMPARE(m_bar->calendar()->CurrentCol(), selected.x());
    QCOMPARE(m_bar->calendar()->CurrentRow(), selected.y());
}

void TestNavigation::stepSignalsFollowTheMarking()
{
    // Each handler records what the bar shows at the moment of emission: dayChanged the calendar's
    // month, reloadDay the caption text, so the log reveals the order of the updates.
    QStringList log;
    connect(m_bar.get(), &CalendarBar::dayChanged, this,
            [&] { log << QStringLiteral("dayChanged ") + QString::number(m_bar->calendar()->Month()); });
    connect(m_bar.get(), &CalendarBar::reloadDay, this,
            [&] { log << QStringLiteral("reloadDay ") + button(QStringLiteral("btnMonthYear"))->text(); });
    connect(m_bar.get(), &CalendarBar::monthListNeeded, this, [&] { log << QStringLiteral("monthList"); });
    m_bar->calendar()->SetDate(QDate(2023, 1, 31));
    m_bar->MarkMonth();
    // Drops the signals emitted while setting up, so only those from the single move are compared.
    log.clear();

    m_bar->MoveCalendar(CalendarMove::NextMonth);

    // One date change (no passing through an invalid or intermediate date), then the day is
    // loaded again once the caption and the marks name the new month.
    QCOMPARE(log, (QStringList{QStringLiteral("dayChanged 2"), QStringLiteral("reloadDay Febrary 2023"),
                               QStringLiteral("monthList")}));
}

void TestNavigation::refusedStepKeepsNavigation_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<CalendarMove>("refused");
    QTest::addColumn<CalendarMove>("next");
    QTest::addColumn<QDate>("expected");

    // Each row tries a move past year 9999 or before year 1, then a legal move from the unchanged
    // start; 31 December 9999 back one month clamps to 30 November.
    QTest::newRow("beyond 9999") << QDate(9999, 12, 31) << CalendarMove::NextYear << CalendarMove::LastMonth
                                 << QDate(9999, 11, 30);
    QTest::newRow("past December 9999")
        << QDate(9999, 12, 31) << CalendarMove::NextMonth << CalendarMove::LastYear << QDate(9998, 12, 31);
    QTest::newRow("before year 1") << QDate(1, 1, 5) << CalendarMove::LastMonth << CalendarMove::NextMonth
                                   << QDate(1, 2, 5);
}

void TestNavigation::refusedStepKeepsNavigation()
{
    QFETCH(QDate, start);
    QFETCH(CalendarMove, refused);
    QFETCH(CalendarMove, next);
    QFETCH(QDate, expected);
    m_bar->calendar()->SetDate(start);
    m_bar->MarkMonth();

    // The refused move raises AppError and must leave the date, the navigation year and the
    // navigation month as they were.
    QVERIFY_THROWS_EXCEPTION(AppError, m_bar->MoveCalendar(refused));
    QCOMPARE(m_bar->calendar()->Date(), start);
    QCOMPARE(m_bar->navYear(), start.year());
    QCOMPARE(m_bar->navMonth(), start.month());

    // A following legal move must still work and update the caption, showing the refusal left
    // nothing half-done.
    m_bar->MoveCalendar(next);
    QCOMPARE(m_bar->calendar()->Date(), expected);
    QCOMPARE(button(QStringLiteral("btnMonthYear"))->text(), expectedCaption(expected));
}

void TestNavigation::returnToShownTodayMarksAgain()
{
    // June 2026 is outside the filled span, so before the new entry nothing in the month is
    // marked.
    const QDate today(2026, 6, 15);
    Clock::setFixedToday(today);
    m_bar->calendar()->SetDate(today);
    m_bar->MarkMonth();
    QVERIFY(!looksOf(*m_bar->calendar(), 20).FontStyle.testFlag(fsBold));
    // The entry is added after marking, so only a fresh marking triggered by the Today click can
    // show it, even though today is already shown.
    addEntry(QDate(2026, 6, 20), kUser, 0x00FF8000);
    int dayLoads = 0;
    connect(m_bar.get(), &CalendarBar::dayChanged, this, [&] { ++dayLoads; });
    connect(m_bar.get(), &CalendarBar::reloadDay, this, [&] { ++dayLoads; });

    QTest::mouseClick(button(QStringLiteral("btnMonthYear")), Qt::LeftButton);

    QCOMPARE(m_bar->calendar()->Date(), today);
    // Counts dayChanged and reloadDay together: two day loads in total for one click that keeps
    // the date.
    QCOMPARE(dayLoads, 2);
    const TDayAttribs looks = looksOf(*m_bar->calendar(), 20);
    QVERIFY(looks.FontStyle.testFlag(fsBold));
    QCOMPARE(looks.BackColor, 0x00FF8000);
}

void TestNavigation::marks_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("userId");
    QTest::addColumn<qint32>("dayColor");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<qint32>("background");

    // Days in 2030 and 1850 are outside the filled span, so the entry added by the row is the only
    // one in its month.
    const qint32 window = ColorValue::WindowBackground;
    const QDate day(2030, 7, 15);
    QTest::newRow("own entry with a colour") << day << kUser << 0x00336699 << true << 0x00336699;
    QTest::newRow("own entry, pure red") << day << kUser << 0x000000FF << true << 0x000000FF;
    QTest::newRow("own entry, window colour") << day << kUser << window << true << window;
    // Bold still follows ownership, but this colour value is expected to paint as the window
    // background.
    QTest::newRow("own entry, other system colour") << day << kUser << -16777201 << true << window;
    // A zero colour keeps the day bold yet paints it with the window background.
    QTest::newRow("own entry, black") << day << kUser << 0 << true << window;
    // Another user's entry marks nothing: no bold and the window background.
    QTest::newRow("other user's entry") << day << kOtherUser << 0x00336699 << false << window;
    QTest::newRow("own entry before 1900") << QDate(1850, 6, 10) << kUser << 0x0000FF00 << true << 0x0000FF00;
    QTest::newRow("own entry on the last day")
        << QDate(2030, 12, 31) << kUser << 0x00FFFFFF << true << 0x00FFFFFF;
}

void TestNavigation::marks()
{
    QFETCH(QDate, date);
    QFETCH(QString, userId);
    QFETCH(qint32, dayColor);
    QFETCH(bool, bold);
    QFETCH(qint32, background);
    addEntry(date, userId, dayColor);
    TNewCal& cal = *m_bar->calendar();
    // Selects day 1, or day 2 when the entry is on the 1st, so the entry's cell is never the
    // selected one, which is painted in the selection colour.
    cal.SetDate(QDate(date.year(), date.month(), date.day() == 1 ? 2 : 1));

    m_bar->MarkMonth();

    const TDayAttribs looks = looksOf(cal, date.day());
    QCOMPARE(looks.FontStyle.testFlag(fsBold), bold);
    QCOMPARE(looks.BackColor, background);
    // The painted pixel must agree with what the handler reports, so the mark reaches the screen.
    QCOMPARE(paintedBackground(cal, date.day()), ColorValue::toColor(background));
    // The day before must stay plain, so the mark is not shifted by one day; every row's entry
    // falls after the 1st.
    const TDayAttribs neighbour = looksOf(cal, date.day() - 1);
    QVERIFY(!neighbour.FontStyle.testFlag(fsBold));
}

void TestNavigation::noMarksBeforeFirstMarking()
{
    TNewCal& cal = *m_bar->calendar();
    // No MarkMonth call: kSpanStart has an entry of the user, yet it must not show bold.
    cal.SetDate(kSpanStart);
    QVERIFY(userHasEntry(kSpanStart));
    QVERIFY(!looksOf(cal, kSpanStart.day()).FontStyle.testFlag(fsBold));
}

// Painting reads only the rows in memory: with the table gone the marks stay, and the
// failed marking leaves them as they were.
void TestNavigation::failingQueryKeepsMarks()
{
    TNewCal& cal = *m_bar->calendar();
    addEntry(QDate(2030, 7, 15), kUser, 0x00336699);
    cal.SetDate(QDate(2030, 7, 1));
    m_bar->MarkMonth();
    // Removing the diary table makes the next marking's query fail.
    m_db->runStatement(QStringLiteral("DROP TABLE t_diary"));

    QVERIFY_THROWS_EXCEPTION(AppError, m_bar->MarkMonth());

    QVERIFY(looksOf(cal, 15).FontStyle.testFlag(fsBold));
    QCOMPARE(paintedBackground(cal, 15), ColorValue::toColor(0x00336699));
}

void TestNavigation::firstDayOfWeek_data()
{
    // Indexes 0 to 6 are kept as they are; anything outside that range, such as 7, 9 or -1, must
    // become Sunday (0).
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("startOfWeek");

    QTest::newRow("Monday") << 1 << 1;
    QTest::newRow("Saturday") << 6 << 6;
    QTest::newRow("Sunday") << 0 << 0;
    QTest::newRow("9 is Sunday") << 9 << 0;
    QTest::newRow("7 is Sunday") << 7 << 0;
    QTest::newRow("-1 is Sunday") << -1 << 0;
}

void TestNavigation::firstDayOfWeek()
{
    QFETCH(int, index);
    QFETCH(int, startOfWeek);
    TNewCal calStart;
    TNewCal calEnd;
    // calStart is registered before the setting changes and calEnd after it; both must end up with
    // the same start of week.
    m_bar->registerCalendar(&calStart);
    // Starting from 3, which no row uses, makes every row's index a real change.
    m_bar->setFirstDayOfWeek(3);
    // Selections on 29 February and 31 January let the loop check that each grid still shows its
    // selected day after it is rebuilt.
    m_bar->calendar()->SetDate(QDate(2024, 2, 29));
    calStart.SetDate(QDate(2024, 1, 31));

    m_bar->setFirstDayOfWeek(index);
    m_bar->registerCalendar(&calEnd);

    for (TNewCal* cal : {m_bar->calendar(), &calStart, &calEnd}) {
        QCOMPARE(cal->StartOfWeek(), startOfWeek);
        QCOMPARE(cal->CellText(cal->CurrentCol(), cal->CurrentRow()), QString::number(cal->Day()));
    }
}

void TestNavigation::weekNumbersOnAllCalendars()
{
    // Kept on the heap so it can be destroyed in the middle of the test.
    auto calStart = std::make_unique<TNewCal>();
    TNewCal calEnd;
    m_bar->registerCalendar(calStart.get());
    m_bar->registerCalendar(&calEnd);

    m_bar->setShowWeekNumbers(true);
    for (TNewCal* cal : {m_bar->calendar(), calStart.get(), &calEnd})
        QVERIFY(cal->ShowWeekNumber());

    // The List page may be torn down before the diary page: a gone calendar is skipped.
    calStart.reset();
    m_bar->setShowWeekNumbers(false);
    QVERIFY(!m_bar->calendar()->ShowWeekNumber());
    QVERIFY(!calEnd.ShowWeekNumber());

    // A calendar registered after the setting changed must pick up the current value on
    // registration.
    m_bar->setShowWeekNumbers(true);
    TNewCal lateCalendar;
    m_bar->registerCalendar(&lateCalendar);
    QVERIFY(lateCalendar.ShowWeekNumber());
}

void TestNavigation::buttonsHaveAccessibleNames()
{
    // Fixes the shown month so the caption button's name reads "May 2024".
    m_bar->calendar()->SetDate(QDate(2024, 5, 3));
    m_bar->MarkMonth();
    const QMap<QString, QString> expected{{QStringLiteral("btnLastYear"), QStringLiteral("Previous year")},
                                          {QStringLiteral("btnLastMonth"), QStringLiteral("Previous month")},
                                          {QStringLiteral("btnMonthYear"), QStringLiteral("May 2024")},
                                          {QStringLiteral("btnNextMonth"), QStringLiteral("Next month")},
                                          {QStringLiteral("btnNextYear"), QStringLiteral("Next year")}};
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        // The caption button's name is its text; the arrow buttons' names are their hints.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button(it.key()));
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), it.value());
    }

    // A language script replaces the hint; the name that is read aloud follows it.
    button(QStringLiteral("btnNextYear"))->setToolTip(QStringLiteral("N\u00e4chstes Jahr"));
    QCOMPARE(
        QAccessible::queryAccessibleInterface(button(QStringLiteral("btnNextYear")))->text(QAccessible::Name),
        QStringLiteral("N\u00e4chstes Jahr"));
}

// QTEST_MAIN builds the application and runs every private slot; the moc include is required
// because the Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
