#include "shell/Application.h"

#include "widgets/ActionGuard.h"

namespace {

const QString ProgramName = QStringLiteral("Kelvana");

} // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(ProgramName);
}

// Actions catch their own errors where they start (see ActionGuard): an exception that
// reaches this point has already passed through Qt's frames. This last resort still shows
// it, so the program goes on.
bool Application::notify(QObject* receiver, QEvent* event)
{
    bool handled = false;
    runAction([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

void Application::showError(const QString& message)
{
    showActionError(message);
}

bool Application::guard(const std::function<void()>& action)
{
    return runAction(action);
}
