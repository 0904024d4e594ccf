#pragma once

#include <QApplication>
#include <functional>

// The application object: titles the program "Kelvana". Actions show their own errors
// where they start (see widgets/ActionGuard.h); an exception that still reaches event
// delivery is caught here as a last resort and shown the same way.
class Application : public QApplication
{
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // The error box of ActionGuard.
    static void showError(const QString& message);
    // runAction of ActionGuard: returns false when the action raised an error.
    static bool guard(const std::function<void()>& action);
};
