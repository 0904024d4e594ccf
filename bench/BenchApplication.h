#pragma once

// The one application object of the benchmark program. main() owns it, so it goes before
// the program's static objects (temporary folders, cached files) and after every widget a
// benchmark made; a function-local static QApplication outlived Qt's own globals and
// crashed the program at exit.
namespace BenchApplication {

// Makes the application on first use (offscreen unless QT_QPA_PLATFORM says otherwise).
void ensure();
// Deletes it; main() calls this after the last benchmark.
void release();

} // namespace BenchApplication
