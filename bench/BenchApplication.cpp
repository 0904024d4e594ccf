/*
 * Creates the benchmark program's single QApplication on demand and keeps it in a function-local
 * pointer, so that release() can delete it at a chosen moment.
 */
#include "BenchApplication.h"

#include <QApplication>

#include <memory>

namespace {

std::unique_ptr<QApplication>& application()
{
    static std::unique_ptr<QApplication> app;
    return app;
}

} // namespace

namespace BenchApplication {

void ensure()
{
    if (QApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps references to argc and argv for its whole life, so both must outlive it;
    // statics do.
    static int argc = 1;
    static char name[] = "kelvana_bench";
    static char* argv[] = {name, nullptr};
    application() = std::make_unique<QApplication>(argc, argv);
}

void release()
{
    application().reset();
}

} // namespace BenchApplication
