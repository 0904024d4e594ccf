/*
 * Measures Insight::read on the century diary for one year and for every year, each with 0 and 2
 * workers given through Arg, then the memory held while switching between two years, and painting
 * the chart at PNG export size. Every reading uses the fixed today of 2025-12-31, so the results
 * do not depend on the clock.
 */
#include "BenchApplication.h"
#include "DiaryGenerator.h"

#include "diary/IconSets.h"
#include "insight/InsightChart.h"
#include "insight/InsightReader.h"
#include "storage/DiaryDatabase.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

const QString& centuryDiary()
{
    return DiaryGenerator::centuryOf3kEntries();
}

Insight::Request requestOf(const Insight::Span& span, int workers)
{
    // A fixed today of 2025-12-31 makes every round read the same figures.
    return {1, span, QDate(2025, 12, 31), workers};
}

// The pages of memory the process holds now.
qint64 residentPages()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    // The second field of statm is the resident page count. Where the file cannot be opened, the
    // result is 0.
    return statm.readAll().split(' ').value(1).toLongLong();
}

void BM_InsightYear(benchmark::State& state)
{
    auto database = DiaryDatabase::open(centuryDiary());
    // state.range(0) is the Arg value, so the benchmark runs with 0 and with 2 workers.
    const Insight::Request request = requestOf(Insight::Span::year(2025), int(state.range(0)));
    for (auto _ : state) {
        const Insight::Reading reading = Insight::read(*database, request);
        benchmark::DoNotOptimize(reading.figures.wordsWritten);
    }
}
BENCHMARK(BM_InsightYear)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every year of the diary at once.
void BM_InsightWholeDiary(benchmark::State& state)
{
    auto database = DiaryDatabase::open(centuryDiary());
    const int years = DiaryGenerator::yearsOfDiary();
    // The span runs from the first of January of the first generated year to the end of 2025.
    const Insight::Request request =
        requestOf({QDate(2026 - years, 1, 1), QDate(2025, 12, 31)}, int(state.range(0)));
    for (auto _ : state) {
        const Insight::Reading reading = Insight::read(*database, request);
        benchmark::DoNotOptimize(reading.figures.wordsWritten);
    }
    state.counters["years"] = years;
}
BENCHMARK(BM_InsightWholeDiary)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// Two years read in turn, as a user switches back and forth: the memory held after the first
// rounds stays as it is.
void BM_InsightSwitchYears(benchmark::State& state)
{
    auto database = DiaryDatabase::open(centuryDiary());
    auto reading = std::make_unique<Insight::Reading>();
    int round = 0;
    qint64 settled = 0;
    qint64 grown = 0;
    for (auto _ : state) {
        reading = std::make_unique<Insight::Reading>(
            Insight::read(*database, requestOf(Insight::Span::year(round % 2 ? 2024 : 2025), 0)));
        benchmark::DoNotOptimize(reading->figures.daysWritten);
        // After four rounds (two of each year) the resident pages become the baseline. Each later
        // round keeps the largest growth above it, and grown stays 0 if none is seen.
        if (++round == 4)
            settled = residentPages();
        else if (round > 4)
            grown = std::max(grown, residentPages() - settled);
    }
    // Pages are converted to kB at 4 KB a page.
    state.counters["grown_kB"] = double(grown * 4);
}
BENCHMARK(BM_InsightSwitchYears)->Iterations(60)->Unit(benchmark::kMillisecond)->UseRealTime();

// The page drawn into a picture at the size of the PNG export.
void BM_InsightPaintPng(benchmark::State& state)
{
    BenchApplication::ensure();
    auto database = DiaryDatabase::open(centuryDiary());
    const Insight::Reading reading = Insight::read(*database, requestOf(Insight::Span::year(2025), 0));
    IconSets iconSets;
    InsightChart chart(iconSets);
    chart.setReading(&reading);
    chart.setToday(QDate(2025, 12, 31));
    // 3300 by 2340 is the 1100 by 780 page scaled 3 times, which matches the painter's scale.
    QImage image(3300, 2340, QImage::Format_RGB32);
    for (auto _ : state) {
        // A new painter each round, so the scale does not pile up; it ends with the round.
        QPainter painter(&image);
        painter.scale(3, 3);
        chart.paint(painter, QRectF(0, 0, 1100, 780));
    }
}
BENCHMARK(BM_InsightPaintPng)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
