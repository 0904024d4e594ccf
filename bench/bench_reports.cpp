/*
 * Times the report paths on the century diary: a full-text search over 100 and over 10 years with
 * 0 or 2 workers, generating the period list of 2024, building the report document of 2024, and
 * printing that report to PDF. The list page needs the application, a session for user 1 and a
 * temporary folder. ListOfAYear keeps these together and declares them in an order that lets the
 * page be destroyed before what it uses. Everything except the measured call is set up before the
 * loop.
 */
#include "BenchApplication.h"
#include "DiaryGenerator.h"

#include "calendar/TNewCal.h"
#include "common/DaySerial.h"
#include "diary/IconSets.h"
#include "diary/TextSearch.h"
#include "reports/ListGrid.h"
#include "reports/ListPage.h"
#include "reports/ReportDocument.h"
#include "storage/DiaryDatabase.h"
#include "storage/Session.h"
#include "widgets/Seam.h"

#include <QTemporaryDir>
#include <QTextDocument>
#include <benchmark/benchmark.h>

namespace {

const QString& centuryDiary()
{
    return DiaryGenerator::centuryOf3kEntries();
}

// A text no entry holds: every body of the span is read.
void searchYears(benchmark::State& state, int years)
{
    auto database = DiaryDatabase::open(centuryDiary());
    TextSearch::Request request;
    request.userId = 1;
    request.yearTo = 2025;
    // The span ends with 2025 and holds years years: 100 gives 1926 to 2025, and 10 gives 2016 to
    // 2025.
    request.yearFrom = request.yearTo - years + 1;
    request.text = QStringLiteral("zebra crossing");
    // The Arg value gives the workers: 0 or 2.
    request.workers = int(state.range(0));
    for (auto _ : state) {
        const TextSearch::Outcome outcome = TextSearch::run(*database, request, {});
        benchmark::DoNotOptimize(outcome.lines.size());
    }
}

void BM_Search100Years(benchmark::State& state)
{
    searchYears(state, 100);
}
BENCHMARK(BM_Search100Years)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Search10Years(benchmark::State& state)
{
    searchYears(state, 10);
}
BENCHMARK(BM_Search10Years)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

struct ListOfAYear
{
    ListOfAYear()
    {
        BenchApplication::ensure();
        session.setUser(1);
        database = DiaryDatabase::open(centuryDiary());
        // The temporary folder path goes in with a trailing slash. The calendars are set below,
        // after the page exists.
        page = std::make_unique<ListPage>(*database, session, iconSets, folder.path() + QLatin1Char('/'),
                                          nullptr);
        page->calStart()->SetDate(QDate(2024, 1, 1));
        page->calEnd()->SetDate(QDate(2024, 12, 31));
    }
    // Members are destroyed in reverse order, so page goes before database and folder, which it
    // was given.
    Session session;
    IconSets iconSets;
    QTemporaryDir folder;
    std::unique_ptr<DiaryDatabase> database;
    std::unique_ptr<ListPage> page;
};

void BM_PeriodListOneYear(benchmark::State& state)
{
    ListOfAYear list;
    for (auto _ : state) {
        // Calls the generate handler as a click would; the grid's row count keeps the result in
        // use.
        list.page->brnGenerateListClick();
        benchmark::DoNotOptimize(list.page->grid()->rowCount());
    }
}
BENCHMARK(BM_PeriodListOneYear)->Unit(benchmark::kMillisecond);

void BM_ReportOneYearBuilt(benchmark::State& state)
{
    BenchApplication::ensure();
    auto database = DiaryDatabase::open(centuryDiary());
    IconSets iconSets;
    QTextDocument document;
    // The bounds are passed as day serials rather than dates.
    const qint64 start = DaySerial::fromDate(QDate(2024, 1, 1));
    const qint64 end = DaySerial::fromDate(QDate(2024, 12, 31));
    for (auto _ : state) {
        ReportDocument::build(document, *database, 1, start, end, iconSets);
        benchmark::DoNotOptimize(document.characterCount());
    }
}
BENCHMARK(BM_ReportOneYearBuilt)->Unit(benchmark::kMillisecond);

void BM_ReportOneYearPrintedToPdf(benchmark::State& state)
{
    BenchApplication::ensure();
    auto database = DiaryDatabase::open(centuryDiary());
    IconSets iconSets;
    QTextDocument document;
    QTemporaryDir folder;
    // The document is built once outside the loop, so only printing is timed, each round to the
    // same file.
    ReportDocument::build(document, *database, 1, DaySerial::fromDate(QDate(2024, 1, 1)),
                          DaySerial::fromDate(QDate(2024, 12, 31)), iconSets);
    for (auto _ : state)
        benchmark::DoNotOptimize(Seam::printToPdf(document, QStringLiteral("Kelvana"),
                                                  folder.filePath(QStringLiteral("report.pdf"))));
}
// Only two iterations, as printing a year to PDF is slow.
BENCHMARK(BM_ReportOneYearPrintedToPdf)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
