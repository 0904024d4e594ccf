/*
 * Builds the top of the calendar column: a month and year caption between four step buttons, and
 * the calendar calDiary, whose days are painted bold and coloured from MonthMarks. The navigation
 * year and month are stored apart from the calendar and brought back in line with it by the
 * constructor, startStep and MarkMonth. MoveCalendar works out the target date from them, sets it
 * on the calendar, reloads the marks, then emits reloadDay and monthListNeeded in that order. A
 * change made on the calendar itself only emits dayChanged. The first day of the week and the week
 * numbers are applied to every registered calendar, kept by QPointer so destroyed ones drop out.
 */
#include "calendar/CalendarBar.h"

#include "widgets/WidgetTools.h"

#include "calendar/TNewCal.h"
#include "common/Clock.h"
#include "common/DaySerial.h"
#include "common/Language.h"
#include "storage/Session.h"
#include "widgets/ActionGuard.h"
#include "widgets/FormTranslation.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

CalendarBar::CalendarBar(DiaryDatabase& database, const Session& session, QWidget* parent)
    : QFrame(parent), m_database(database), m_session(session), m_monthNames(Language::active().monthNames())
{
    // The month caption speaks the language in use.
    connect(&Language::active(), &Language::changed, this,
            [this] { setMonthNames(Language::active().monthNames()); });
    setObjectName(QStringLiteral("pnlCalendarTop"));
    auto* group = new QGroupBox(QStringLiteral("Date"), this);
    group->setObjectName(QStringLiteral("gbxDate"));

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    buttons->addWidget(addButton(QStringLiteral("btnLastYear"), QString(QChar(0x00AB)),
                                 QStringLiteral("Previous year"), CalendarMove::LastYear));
    buttons->addWidget(addButton(QStringLiteral("btnLastMonth"), QString(QChar(0x2039)),
                                 QStringLiteral("Previous month"), CalendarMove::LastMonth));
    // The caption starts without text; setNavigation at the end of the constructor fills it. Its
    // hint stays a tooltip, because its own text already reads well.
    m_btnMonthYear = addButton(QStringLiteral("btnMonthYear"), QString(),
                               QStringLiteral("Click to return to current date"), CalendarMove::Today);
    m_btnMonthYear->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    MarkAsShowingData(*m_btnMonthYear);
    buttons->addWidget(m_btnMonthYear);
    buttons->addWidget(addButton(QStringLiteral("btnNextMonth"), QString(QChar(0x203A)),
                                 QStringLiteral("Next month"), CalendarMove::NextMonth));
    buttons->addWidget(addButton(QStringLiteral("btnNextYear"), QString(QChar(0x00BB)),
                                 QStringLiteral("Next year"), CalendarMove::NextYear));

    m_calDiary = new TNewCal(group);
    m_calDiary->setObjectName(QStringLiteral("calDiary"));
    // Asked for each painted day; the marks come from the rows MonthMarks holds in memory, without
    // a query.
    m_calDiary->SetOnShowDate([this](TNewCal& sender, int dayNum, TDayAttribs& dayAttribs) {
        calDiaryShowDate(sender, dayNum, dayAttribs);
    });
    // The same marks answer whether a day has an entry, which the accessible day names read.
    m_calDiary->SetOnHasEntry([this](int dayNum) {
        return m_monthMarks
            .markOf(DaySerial::fromDate(QDate(m_calDiary->Year(), m_calDiary->Month(), dayNum)))
            .hasEntry;
    });
    NameForReaders(*m_calDiary, QStringLiteral("Calendar"));
    connect(m_calDiary, &TNewCal::OnChange, this, guarded(this, &CalendarBar::calDiaryChange));
    // Registering applies the current week start (Sunday) and week-number setting to calDiary.
    registerCalendar(m_calDiary);

    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addLayout(buttons);
    groupLayout->addWidget(m_calDiary, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(group);
    setNavigation(m_calDiary->Year(), m_calDiary->Month());
}

QToolButton* CalendarBar::addButton(const QString& name, const QString& text, const QString& hint,
                                    CalendarMove move)
{
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setText(text);
    button->setFocusPolicy(Qt::StrongFocus);
    // A button with visible text carries a glyph, so its hint becomes the name read aloud; the
    // empty caption button only gets a tooltip.
    if (text.isEmpty())
        button->setToolTip(hint);
    else
        NameByHint(button, hint); // a glyph means nothing when read aloud
    connect(button, &QToolButton::clicked, this, guarded([this, move] { MoveCalendar(move); }));
    return button;
}

void CalendarBar::startStep()
{
    setNavigation(m_calDiary->Year(), m_calDiary->Month());
}

void CalendarBar::setMonthNames(const QStringList& names)
{
    m_monthNames = names;
    // The caption is rebuilt for the stored navigation month, not re-read from the calendar.
    setNavigation(m_navYear, m_navMonth);
}

void CalendarBar::setNavigation(int year, int month)
{
    m_navYear = year;
    m_navMonth = month;
    // Month 12 takes name index 11; a name list too short gives an empty name and a caption such
    // as " 2026".
    m_btnMonthYear->setText(m_monthNames.value(month - 1) + QLatin1Char(' ') + QString::number(year));
}

void CalendarBar::MarkMonth()
{
    setNavigation(m_calDiary->Year(), m_calDiary->Month());
    // Marks for the whole month of the calendar's date, for the logged-in user only.
    m_monthMarks.load(m_database, m_calDiary->Date(), m_session.userId());
    m_calDiary->update(); // painted with the next frame; the marks are already in place
}

void CalendarBar::MoveCalendar(CalendarMove move)
{
    // Worked out on copies: a step the calendar refuses (beyond the year 9999 or before the
    // year 1) must leave the navigation month and year naming the month still shown.
    int year = m_navYear;
    int month = m_navMonth;
    // The day is kept across steps and clamped below.
    int day = m_calDiary->Day();
    switch (move) {
    case CalendarMove::LastYear:
        --year;
        break;
    case CalendarMove::NextYear:
        ++year;
        break;
    case CalendarMove::LastMonth:
        // January 2026 stepped back gives month 0, which becomes December 2025.
        if (--month < 1) {
            month = 12;
            --year;
        }
        break;
    case CalendarMove::NextMonth:
        if (++month > 12) {
            month = 1;
            ++year;
        }
        break;
    case CalendarMove::Today: {
        const QDate today = Clock::today();
        year = today.year();
        month = today.month();
        day = today.day();
        break;
    }
    }
    // 31 March stepped forward becomes 30 April, and 29 February 2024 stepped a year forward
    // becomes 28 February 2025.
    day = qMin(day, m_calDiary->MonthLength(year, month));
    m_calDiary->SetDate(QDate(year, month, day));
    // MarkMonth takes the year and month back from the calendar, so after a refused step the
    // navigation still names the month shown.
    MarkMonth();
    // Both signals go out after the marks are loaded, the day reload before the month list.
    emit reloadDay();
    emit monthListNeeded();
}

void CalendarBar::calDiaryShowDate(TNewCal& sender, int dayNum, TDayAttribs& dayAttribs)
{
    const MonthMarks::DayMark mark =
        m_monthMarks.markOf(DaySerial::fromDate(QDate(sender.Year(), sender.Month(), dayNum)));
    if (mark.hasEntry)
        dayAttribs.FontStyle = fsBold;
    // Only positive colours tint the cell; MonthMarks leaves backColor at 0 otherwise.
    if (mark.backColor > 0)
        dayAttribs.BackColor = mark.backColor;
}

void CalendarBar::calDiaryChange()
{
    emit dayChanged();
}

void CalendarBar::registerCalendar(TNewCal* calendar)
{
    // Null pointers and calendars already registered are ignored, so settings are applied once per
    // calendar.
    if (!calendar || m_calendars.contains(calendar))
        return;
    m_calendars.append(calendar);
    calendar->SetStartOfWeek(m_firstDayOfWeek);
    calendar->SetShowWeekNumber(m_showWeekNumbers);
}

QList<TNewCal*> CalendarBar::calendars() const
{
    QList<TNewCal*> alive;
    // A QPointer becomes null once its calendar is destroyed, and such entries are skipped.
    for (const QPointer<TNewCal>& calendar : m_calendars) {
        if (calendar)
            alive.append(calendar);
    }
    return alive;
}

void CalendarBar::setFirstDayOfWeek(int index)
{
    // Out-of-range indices, such as 7 or -1, become 0, Sunday.
    m_firstDayOfWeek = index >= 0 && index <= 6 ? index : 0;
    for (TNewCal* calendar : calendars())
        calendar->SetStartOfWeek(m_firstDayOfWeek);
}

void CalendarBar::setShowWeekNumbers(bool show)
{
    // Stored first, so calendars registered later take the same setting.
    m_showWeekNumbers = show;
    for (TNewCal* calendar : calendars())
        calendar->SetShowWeekNumber(show);
}
