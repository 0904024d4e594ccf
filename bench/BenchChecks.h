#pragma once

#include <QString>
#include <benchmark/benchmark.h>
#include <vector>

// A benchmark measures what an action costs when nobody has to answer anything: a dialog
// that appears in a benchmark is a fault, which would otherwise wait for ever for a click.
// The whole run keeps the seam in test mode, where a dialog without a queued answer is
// rejected at once and logged; these checks turn such a dialog into the benchmark's error.
namespace BenchChecks {

// Test mode on for the run; main() calls it before the first benchmark.
void answerDialogsThroughTheSeam();
// True after marking the benchmark failed (with the dialog's text) when a dialog appeared.
bool dialogAppeared(benchmark::State& state);
// True after marking the benchmark failed with `why` when `holds` is false.
bool broken(benchmark::State& state, bool holds, const char* why);
// With KELVANA_BENCH_DIALOG_PROBE set, adds BM_DialogProbe, which asks a question: it must
// fail, so that the smoke run can show that a dialog fails a benchmark.
void registerDialogProbe();
// The dialogs no benchmark checked for, one line each; empty when there were none.
QString unexpectedDialogs();

// Shows the results on the console as usual and counts the benchmarks that failed.
class CountingReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override;
    int failures() const { return m_failures; }

private:
    int m_failures = 0;
};

} // namespace BenchChecks
