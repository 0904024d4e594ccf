/*
 * Turns dialogs that Seam logged as unanswered into the current benchmark's error, and counts
 * failed runs as the reporter prints them. Both dialogAppeared and unexpectedDialogs read the same
 * log, so whatever one benchmark leaves there is seen by the next check.
 */
#include "BenchChecks.h"

#include "BenchApplication.h"

#include "widgets/Dialogs.h"
#include "widgets/Seam.h"

namespace BenchChecks {

void answerDialogsThroughTheSeam()
{
    Seam::setTestMode(true);
}

namespace {

QString describeDialogs()
{
    QStringList lines;
    for (const Seam::SeenDialog& dialog : Seam::unansweredDialogs())
        lines << QStringLiteral("a dialog appeared: \"%1\" %2").arg(dialog.title, dialog.text);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

bool dialogAppeared(benchmark::State& state)
{
    if (Seam::unansweredDialogs().isEmpty())
        return false;
    state.SkipWithError(qPrintable(describeDialogs()));
    // Clearing after failing keeps the next benchmark, and the final unexpectedDialogs, from
    // reporting the same dialogs again.
    Seam::clearLog();
    return true;
}

bool broken(benchmark::State& state, bool holds, const char* why)
{
    if (holds)
        return false;
    state.SkipWithError(why);
    return true;
}

void registerDialogProbe()
{
    if (!qEnvironmentVariableIsSet("KELVANA_BENCH_DIALOG_PROBE"))
        return;
    // Registered only when the variable is set, so a normal run never contains a benchmark that is
    // meant to fail.
    benchmark::RegisterBenchmark("BM_DialogProbe", [](benchmark::State& state) {
        BenchApplication::ensure();
        for (auto _ : state) {
            MessageDialog(QStringLiteral("Probe question"), QString(), QStringLiteral("c"));
            if (dialogAppeared(state))
                break;
        }
    });
}

QString unexpectedDialogs()
{
    return describeDialogs();
}

void CountingReporter::ReportRuns(const std::vector<Run>& runs)
{
    // Each run marked with an error counts once; the base reporter still prints every run, failed
    // or not.
    for (const Run& run : runs)
        if (run.error_occurred)
            ++m_failures;
    ConsoleReporter::ReportRuns(runs);
}

} // namespace BenchChecks
