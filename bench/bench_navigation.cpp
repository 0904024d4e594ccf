#include "BenchApplication.h"
#include "DiaryGenerator.h"

#include "calendar/CalendarBar.h"
#include "calendar/TNewCal.h"
#include "common/ColorValue.h"
#include "common/DaySerial.h"
#include "storage/DiaryDatabase.h"
#include "storage/Session.h"

#include <QImage>
#include <benchmark/benchmark.h>

namespace {

// A month of the diary in which every day carries a day colour of its own.
const QDate kColouredMonth(2024, 3, 1);

void colourEveryDay(DiaryDatabase& database, const QDate& month)
{
    for (int day = 1; day <= month.daysInMonth(); ++day) {
        const qint32 color = ColorValue::fromColor(QColor::fromHsv(day * 11, 60, 255));
        database.runStatement(QStringLiteral("UPDATE t_diary SET daycolor=%1 WHERE date=%2")
                                  .arg(color)
                                  .arg(DaySerial::fromDate(month.addDays(day - 1))));
    }
}

// The 100-year diary with one month in colours, made on first use.
const QString& colouredDiary()
{
    static const QString path =
        DiaryGenerator::hundredYearDiaryCopy(QStringLiteral("coloured.db"), [](DiaryDatabase& database) {
            colourEveryDay(database, kColouredMonth);
        });
    return path;
}

struct DiaryCalendar
{
    DiaryCalendar()
    {
        BenchApplication::ensure();
        session.setUser(1);
        database = DiaryDatabase::open(colouredDiary());
        bar = std::make_unique<CalendarBar>(*database, session);
        bar->setShowWeekNumbers(true);
        bar->setFirstDayOfWeek(1);
        bar->calendar()->resize(260, 180);
        bar->calendar()->SetDate(kColouredMonth.addDays(14));
        image = QImage(bar->calendar()->size(), QImage::Format_ARGB32_Premultiplied);
    }
    void paint()
    {
        bar->calendar()->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }

    Session session;
    std::unique_ptr<DiaryDatabase> database;
    std::unique_ptr<CalendarBar> bar;
    QImage image;
};

void BM_MarkMonthInHundredYears(benchmark::State& state)
{
    DiaryCalendar diary;
    for (auto _ : state)
        diary.bar->MarkMonth();
}
BENCHMARK(BM_MarkMonthInHundredYears)->Unit(benchmark::kMicrosecond);

// Each painted cell scans the month's rows in memory: 31 coloured entries, 42 cells.
void BM_PaintMarkedMonth31Colours(benchmark::State& state)
{
    DiaryCalendar diary;
    diary.bar->MarkMonth();
    for (auto _ : state)
        diary.paint();
}
BENCHMARK(BM_PaintMarkedMonth31Colours)->Unit(benchmark::kMicrosecond);

// What a click on a month button costs the calendar: the marking and the repaint.
void BM_MarkAndPaintMonth(benchmark::State& state)
{
    DiaryCalendar diary;
    for (auto _ : state) {
        diary.bar->MarkMonth();
        diary.paint();
    }
}
BENCHMARK(BM_MarkAndPaintMonth)->Unit(benchmark::kMicrosecond);

} // namespace
