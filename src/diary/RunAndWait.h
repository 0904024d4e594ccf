#pragma once

#include <QStringList>

class QWidget;

// Starts program with its arguments and waits for it to end, keeping the window painted.
// While it runs the window takes no input and cannot be closed: what the program hands back
// belongs to what the window showed when it started. Returns the program's exit code; raises
// "EditorNotStarted" with the system's reason when the program cannot be started.
int RunAndWait(const QString& program, const QStringList& arguments, QWidget* window);
