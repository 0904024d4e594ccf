/*
 * Benchmarks the storage layer against a generated hundred-year diary: fetching one month's
 * entries, fetching one month's marks, and opening the diary file. It also times Scrambler in both
 * directions on RTF bodies of three sizes. Each benchmark opens the database, builds its statement
 * or input once before its timed loop, and repeats only the fetch, open or scramble inside it.
 */
#include "DiaryGenerator.h"

#include "common/DaySerial.h"
#include "storage/DiaryDatabase.h"
#include "storage/Scrambler.h"
#include "storage/Statements.h"

#include <benchmark/benchmark.h>

namespace {

// An inclusive range of day serials covering one calendar month.
struct Month
{
    qint64 first;
    qint64 last;
};

// The last day is the serial of the next month's first day minus one, so June 1975 runs from 1
// June to 30 June; addMonths also carries December over into January of the next year.
Month monthOf(int year, int month)
{
    const QDate first(year, month, 1);
    return {DaySerial::fromDate(first), DaySerial::fromDate(first.addMonths(1)) - 1};
}

void BM_FetchMonthEntries(benchmark::State& state)
{
    auto database = DiaryDatabase::open(DiaryGenerator::hundredYearDiary());
    const Month month = monthOf(1975, 6);
    const QString statement = Statements::monthEntries(month.first, month.last, 1);
    for (auto _ : state) {
        RowSet rows = database->fetchRows(statement);
        // Reading each row's title keeps the fetch from being optimised away and puts the text
        // read inside the timing.
        for (; !rows.atEnd(); rows.moveNext())
            benchmark::DoNotOptimize(rows.textOf(QStringLiteral("title")));
    }
}
BENCHMARK(BM_FetchMonthEntries)->Unit(benchmark::kMillisecond);

void BM_FetchMonthMarks(benchmark::State& state)
{
    auto database = DiaryDatabase::open(DiaryGenerator::hundredYearDiary());
    const Month month = monthOf(1975, 6);
    const QString statement = Statements::monthMarks(month.first, month.last, 1);
    for (auto _ : state) {
        RowSet rows = database->fetchRows(statement);
        for (; !rows.atEnd(); rows.moveNext())
            benchmark::DoNotOptimize(rows.textOf(QStringLiteral("daycolor")));
    }
}
BENCHMARK(BM_FetchMonthMarks)->Unit(benchmark::kMillisecond);

// Only the path lookup happens outside the loop, so every iteration times a full open of the same
// file.
void BM_OpenHundredYearDiary(benchmark::State& state)
{
    const QString path = DiaryGenerator::hundredYearDiary();
    for (auto _ : state) {
        auto database = DiaryDatabase::open(path);
        // The handle goes out of scope at the end of each iteration, so its destruction is timed
        // along with the open.
        benchmark::DoNotOptimize(database.get());
    }
}
BENCHMARK(BM_OpenHundredYearDiary)->Unit(benchmark::kMillisecond);

// Joins the RTF bodies of consecutive day serials until there are at least size bytes, then cuts
// the result to exactly size bytes.
QByteArray sampleBody(qsizetype size)
{
    QByteArray body;
    for (qint64 day = 40000; body.size() < size; ++day)
        body += DiaryGenerator::rtfBody(day, 4000);
    body.truncate(size);
    return body;
}

void BM_Scramble(benchmark::State& state)
{
    const QByteArray plain = sampleBody(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(Scrambler::scramble(plain));
    // Throughput counts the plain input bytes.
    state.SetBytesProcessed(state.iterations() * plain.size());
}
// 4 KiB, 64 KiB and 4 MiB inputs, that is 4096, 65536 and 4194304 bytes.
BENCHMARK(BM_Scramble)->Arg(4 << 10)->Arg(64 << 10)->Arg(4 << 20);

void BM_Unscramble(benchmark::State& state)
{
    // The input is scrambled once, outside the loop, so only unscramble is timed.
    const QByteArray scrambled = Scrambler::scramble(sampleBody(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(Scrambler::unscramble(scrambled));
    // Throughput here counts the scrambled bytes, which are what unscramble reads.
    state.SetBytesProcessed(state.iterations() * scrambled.size());
}
BENCHMARK(BM_Unscramble)->Arg(4 << 10)->Arg(64 << 10)->Arg(4 << 20);

} // namespace
