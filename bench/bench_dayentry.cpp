#include "BenchApplication.h"
#include "BenchChecks.h"
#include "DiaryGenerator.h"

#include "calendar/CalendarBar.h"
#include "calendar/TNewCal.h"
#include "common/DaySerial.h"
#include "diary/DayEditor.h"
#include "diary/DiaryPage.h"
#include "diary/EditorCommands.h"
#include "diary/IconSets.h"
#include "storage/DiaryDatabase.h"
#include "storage/Scrambler.h"
#include "storage/Session.h"

#include <QCoreApplication>
#include <QTextEdit>
#include <benchmark/benchmark.h>

namespace {

// The day whose body is large: about 200 KB of RTF with bold, italic and colour.
const QDate kLargeDay(2024, 3, 15);
constexpr int kLargeBodyBytes = 200 * 1024;

// The 100-year diary with one day of a 200 KB body, made on first use.
const QString& largeBodyDiary()
{
    static const QString path =
        DiaryGenerator::hundredYearDiaryCopy(QStringLiteral("large-body.db"), [](DiaryDatabase& database) {
            const qint64 day = DaySerial::fromDate(kLargeDay);
            const QByteArray body = Scrambler::scramble(DiaryGenerator::rtfBody(day, kLargeBodyBytes));
            database.runWithValues(QStringLiteral("UPDATE t_diary SET content=? WHERE date=") +
                                       QString::number(day),
                                   {BoundValue::storedText(body)});
        });
    return path;
}

// The day whose body is one word of 1 MB, as a pasted line of data may be.
const QDate kLongWordDay(2024, 3, 16);
constexpr int kLongWordBytes = 1024 * 1024;

const QString& largeBodyDiaryWithLongWord()
{
    static const QString path =
        DiaryGenerator::hundredYearDiaryCopy(QStringLiteral("long-word.db"), [](DiaryDatabase& database) {
            const qint64 day = DaySerial::fromDate(kLongWordDay);
            const QByteArray rtf = "{\\rtf1\\ansi " + QByteArray(kLongWordBytes, 'w') + "}";
            database.runWithValues(QStringLiteral("UPDATE t_diary SET content=? WHERE date=") +
                                       QString::number(day),
                                   {BoundValue::storedText(Scrambler::scramble(rtf))});
        });
    return path;
}

// The Diary page on screen at its designed size, showing the large day.
struct LargeDay
{
    explicit LargeDay(const QString& diary = largeBodyDiary(), const QDate& day = kLargeDay)
    {
        BenchApplication::ensure();
        session.setUser(1);
        database = DiaryDatabase::open(diary);
        page = std::make_unique<DiaryPage>(*database, session, iconSets, QString(), nullptr);
        page->editor().setWeekDayNames([] {
            return QStringList{QStringLiteral("Sunday"),   QStringLiteral("Monday"),
                               QStringLiteral("Tuesday"),  QStringLiteral("Wednesday"),
                               QStringLiteral("Thursday"), QStringLiteral("Friday"),
                               QStringLiteral("Saturday")};
        });
        page->resize(650, 560);
        page->show();
        page->calendarBar()->calendar()->SetDate(day);
        page->editor().LoadDay();
        QCoreApplication::processEvents();
    }

    // After each round: no question was asked and the day shown is not "not saved", or the
    // benchmark would measure a path that users never take.
    bool broken(benchmark::State& state) const
    {
        return BenchChecks::dialogAppeared(state) ||
               BenchChecks::broken(state, !page->editor().unsaved(), "the day shown is unsaved");
    }

    IconSets iconSets;
    Session session;
    std::unique_ptr<DiaryDatabase> database;
    std::unique_ptr<DiaryPage> page;
};

void BM_LoadDayLargeBody(benchmark::State& state)
{
    LargeDay diary;
    for (auto _ : state) {
        diary.page->editor().LoadDay();
        QCoreApplication::processEvents();
        if (diary.broken(state))
            break;
    }
    state.counters["bodyChars"] = double(diary.page->dayText()->document()->characterCount());
}
BENCHMARK(BM_LoadDayLargeBody)->Unit(benchmark::kMillisecond);

// A body of one word without breaks: laid out at the width of the page.
void BM_LoadDayOneLongWord(benchmark::State& state)
{
    LargeDay diary(largeBodyDiaryWithLongWord(), kLongWordDay);
    for (auto _ : state) {
        diary.page->editor().LoadDay();
        QCoreApplication::processEvents();
        if (diary.broken(state))
            break;
    }
    state.counters["bodyChars"] = double(diary.page->dayText()->document()->characterCount());
}
BENCHMARK(BM_LoadDayOneLongWord)->Unit(benchmark::kMillisecond)->Iterations(3);

// The Save command: save, reload, month list and calendar marks.
void BM_SaveCommandLargeBody(benchmark::State& state)
{
    LargeDay diary;
    for (auto _ : state) {
        diary.page->editor().btnSaveClick();
        QCoreApplication::processEvents();
        if (diary.broken(state))
            break;
    }
}
BENCHMARK(BM_SaveCommandLargeBody)->Unit(benchmark::kMillisecond);

// The Bold command on the whole large body, with the page repainted; then its undo.
// Each iteration measures one of the two and puts the other back untimed.
void BM_BoldWholeLargeBody(benchmark::State& state)
{
    LargeDay diary;
    QTextEdit* body = diary.page->dayText();
    for (auto _ : state) {
        state.PauseTiming();
        body->selectAll(); // the undo leaves no selection
        state.ResumeTiming();
        diary.page->commands()->btnBoldClick();
        QCoreApplication::processEvents();
        state.PauseTiming();
        diary.page->commands()->btnUndoClick();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        if (BenchChecks::dialogAppeared(state))
            break;
    }
    state.counters["bodyChars"] = double(body->document()->characterCount());
}
BENCHMARK(BM_BoldWholeLargeBody)->Unit(benchmark::kMillisecond);

void BM_UndoBoldWholeLargeBody(benchmark::State& state)
{
    LargeDay diary;
    for (auto _ : state) {
        state.PauseTiming();
        diary.page->dayText()->selectAll();
        diary.page->commands()->btnBoldClick();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        diary.page->commands()->btnUndoClick();
        QCoreApplication::processEvents();
        if (BenchChecks::dialogAppeared(state))
            break;
    }
}
BENCHMARK(BM_UndoBoldWholeLargeBody)->Unit(benchmark::kMillisecond);

} // namespace
