#pragma once

#include <QApplication>
#include <functional>

// The application object: titles the program "Kelvana" and is the one place where an
// action's AppError (or any other exception) is caught and shown in an error box
// titled "Kelvana". The program keeps running.
class Application : public QApplication
{
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // The error box; goes through the Seam like every dialog.
    static void showError(const QString& message);
    // Runs an action outside event delivery (start-up steps, tests) with the same handling.
    // Returns false when the action raised an error.
    static bool guard(const std::function<void()>& action);
};
