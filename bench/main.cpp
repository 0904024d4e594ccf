/*
 * Runs the selected benchmarks through a reporter that counts failures, while a probe records any
 * dialog that opens unexpectedly. The exit code is 1 for an unrecognised argument, a failed
 * benchmark or an unexpected dialog.
 */
#include "BenchApplication.h"
#include "BenchChecks.h"

#include <benchmark/benchmark.h>
#include <cstdio>

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Any unrecognised argument ends the run before a single benchmark starts.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    BenchChecks::answerDialogsThroughTheSeam();
    BenchChecks::registerDialogProbe();
    BenchChecks::CountingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The dialog report is taken before the application is released.
    const QString dialogs = BenchChecks::unexpectedDialogs();
    BenchApplication::release();
    if (!dialogs.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(dialogs));
    if (reporter.failures() > 0)
        std::fprintf(stderr, "%d benchmark(s) failed\n", reporter.failures());
    return reporter.failures() > 0 || !dialogs.isEmpty() ? 1 : 0;
}
