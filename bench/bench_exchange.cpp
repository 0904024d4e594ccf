/*
 * Times exporting a generated ten-year diary to Markdown day files and importing four kinds of
 * ten-year source (Markdown day files, a plain journal, a RedNotebook folder and an Almanah
 * database) into a diary. Each source is built on first use through function-local statics and
 * kept in a QTemporaryDir that lives until the process ends. The day files are written from the
 * generated diary, so tenYearDayFiles depends on tenYearDiary. All imports go through
 * importEachRound, which times reading plus storing but not creating or closing the target diary.
 * Each benchmark runs once in wall-clock milliseconds and reports the days handled.
 */
#include "BenchApplication.h"
#include "DiaryGenerator.h"

#include "exchange/DayFileReader.h"
#include "exchange/DiaryExport.h"
#include "exchange/DiaryImport.h"
#include "exchange/ProgramJournals.h"
#include "storage/DiaryDatabase.h"
#include "storage/Statements.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Ten years of daily entries of about 3 KB (the quick run: the years of its small diaries).
const QString& tenYearDiary()
{
    // The lambda runs only on the first call. The span always ends with 2025: with 10 years it
    // starts on 2016-01-01, and with a quick run of 3 years it starts on 2023-01-01.
    static const QString path = [] {
        DiaryShape shape;
        shape.years = std::min(10, DiaryGenerator::yearsOfDiary());
        shape.firstDay = QDate(2026 - shape.years, 1, 1);
        shape.bodyBytes = 3000;
        return DiaryGenerator::diaryOfShape(QStringLiteral("tenyears3k.db"), shape);
    }();
    return path;
}

// That diary exported once as Markdown day files, for the import to read.
const QString& tenYearDayFiles()
{
    // The folder is static so the exported files outlive this call. The static flag makes the
    // export run only on the first call.
    static QTemporaryDir folder;
    static const bool made = [] {
        auto database = DiaryDatabase::open(tenYearDiary());
        // The database is opened just for the export and closed when the lambda returns.
        DiaryExport::writeMarkdownFolder(*database, 1, 0, 500000, folder.path(), {});
        return true;
    }();
    Q_UNUSED(made);
    static const QString path = folder.path();
    return path;
}

// A journal file of the same span: one entry a day of about 2 KB of text.
const QString& tenYearJournal()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString file = folder.filePath(QStringLiteral("journal.txt"));
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        const int years = std::min(10, DiaryGenerator::yearsOfDiary());
        const QByteArray words =
            QByteArray("Walked to the river and back, talked with the neighbours. ").repeated(34);
        // Each day becomes one bracketed ISO date and time line holding the text, followed by a
        // blank line; the loop stops on the first day of 2026.
        for (QDate day(2026 - years, 1, 1); day.year() < 2026; day = day.addDays(1))
            out.write("[" + day.toString(Qt::ISODate).toLatin1() + " 21:30] Evening notes. " + words +
                      "\n\n");
        return file;
    }();
    return path;
}

// A RedNotebook journal folder of the same span: one month file per month, one text a day in
// the form RedNotebook writes (a mapping of day numbers to their "text").
const QString& tenYearRedNotebook()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        const int years = std::min(10, DiaryGenerator::yearsOfDiary());
        const QByteArray words =
            QByteArray("Walked to the **river** and back, //talked// with the neighbours. ").repeated(30);
        // One yyyy-MM.txt file per month, so ten years make 120 files. The repeated words hold no
        // apostrophe, so the single-quoted text needs no escaping.
        for (QDate month(2026 - years, 1, 1); month.year() < 2026; month = month.addMonths(1)) {
            QFile out(folder.filePath(month.toString(QStringLiteral("yyyy-MM")) + QStringLiteral(".txt")));
            out.open(QIODevice::WriteOnly);
            for (int day = 1; day <= month.daysInMonth(); ++day)
                out.write(QByteArray::number(day) + ":\n  text: '= Day " + QByteArray::number(day) +
                          " =\n\n    " + words + "'\n");
        }
        return folder.path();
    }();
    return path;
}

// An Almanah diary of the same span: the diary made by Almanah for the tests, its entries
// table filled with one formatted entry a day.
const QString& tenYearAlmanah()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString file = folder.filePath(QStringLiteral("diary.db"));
        // The copy keeps the schema of a real Almanah diary. setPermissions makes the copy
        // writable, whatever the permissions of the source file.
        QFile::copy(QStringLiteral(KELVANA_BENCH_DATA "/exchange/almanah/diary.db"), file);
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        auto database = DiaryDatabase::open(file);
        // The entries shipped with the copied diary are removed so that only the generated days
        // remain.
        database->runStatement(QStringLiteral("DELETE FROM entries"));
        // One transaction around all inserts, so the rows are committed together once rather than
        // one by one.
        database->runStatement(Statements::beginWrite());
        const int years = std::min(10, DiaryGenerator::yearsOfDiary());
        const QString words =
            QStringLiteral("Walked to the <bold>river</bold> and back, <italic>talked</italic> with the "
                           "neighbours.\n")
                .repeated(30);
        // Each content is an XML entry in the Almanah 2.0 namespace holding about 30 formatted
        // lines; is_important is set only on the first of each month.
        for (QDate day(2026 - years, 1, 1); day.year() < 2026; day = day.addDays(1))
            database->runWithValues(
                QStringLiteral("INSERT INTO entries (year, month, day, content, is_important, version) "
                               "VALUES (?, ?, ?, ?, ?, 2)"),
                {BoundValue::integer(day.year()), BoundValue::integer(day.month()),
                 BoundValue::integer(day.day()),
                 BoundValue::blob("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<entry "
                                  "xmlns=\"http://www.gnome.org/almanah-diary/entry/2.0/\">" +
                                  words.toUtf8() + "</entry>"),
                 BoundValue::integer(day.day() == 1 ? 1 : 0)});
        database->runStatement(Statements::commit());
        return file;
    }();
    return path;
}

// Stores the days into a new, empty diary each round; making it is not measured.
void importEachRound(benchmark::State& state, const std::function<DayFileReader::Reading()>& read)
{
    // Keeps the day count of the last round for the counter.
    qsizetype days = 0;
    for (auto _ : state) {
        // Creating the temporary folder and opening the empty diary are kept out of the timing.
        state.PauseTiming();
        QTemporaryDir folder;
        auto database = DiaryDatabase::open(folder.filePath(QStringLiteral("diary.db")));
        state.ResumeTiming();
        const DayFileReader::Reading reading = read();
        // The target is new and empty, so the Append rule meets no existing day.
        DiaryImport::apply(*database, 1, reading.days, DiaryImport::Conflict::Append, {});
        days = qsizetype(reading.days.size());
        state.PauseTiming();
        // Closing the diary is also excluded from the timing.
        database.reset();
        state.ResumeTiming();
    }
    state.counters["days"] = double(days);
}

// Each round writes into a new temporary folder, which is removed while the timer is paused, so
// every export starts from an empty folder.
void BM_ExportTenYearsToMarkdown(benchmark::State& state)
{
    BenchApplication::ensure();
    auto database = DiaryDatabase::open(tenYearDiary());
    qsizetype days = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir folder;
        state.ResumeTiming();
        days = DiaryExport::writeMarkdownFolder(*database, 1, 0, 500000, folder.path(), {}).days;
        state.PauseTiming();
        folder.remove();
        state.ResumeTiming();
    }
    state.counters["days"] = double(days);
}
// One iteration, because the export takes long. Real time also counts the waits on file writes.
BENCHMARK(BM_ExportTenYearsToMarkdown)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_ImportTenYearsOfMarkdownDayFiles(benchmark::State& state)
{
    BenchApplication::ensure();
    const QString folder = tenYearDayFiles();
    // The lambda captures folder by reference, which holds because importEachRound returns before
    // folder goes out of scope.
    importEachRound(state, [&] { return DayFileReader::readDayFolder(folder, {}); });
}
BENCHMARK(BM_ImportTenYearsOfMarkdownDayFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_ImportTenYearsOfJournal(benchmark::State& state)
{
    BenchApplication::ensure();
    const QString file = tenYearJournal();
    importEachRound(state, [&] { return DayFileReader::readJournal(file); });
}
BENCHMARK(BM_ImportTenYearsOfJournal)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_ImportTenYearsOfRedNotebook(benchmark::State& state)
{
    BenchApplication::ensure();
    const QString folder = tenYearRedNotebook();
    importEachRound(state, [&] { return ProgramJournals::readRedNotebook(folder, {}); });
}
BENCHMARK(BM_ImportTenYearsOfRedNotebook)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_ImportTenYearsOfAlmanah(benchmark::State& state)
{
    BenchApplication::ensure();
    const QString file = tenYearAlmanah();
    importEachRound(state, [&] { return ProgramJournals::readAlmanah(file, {}); });
}
BENCHMARK(BM_ImportTenYearsOfAlmanah)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
