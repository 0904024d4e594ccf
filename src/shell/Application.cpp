#include "shell/Application.h"

#include "common/AppError.h"
#include "common/DialogOptions.h"
#include "common/MessageText.h"
#include "widgets/Seam.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

const QString ProgramName = QStringLiteral("Kelvana");

// Runs action; an error it raises is shown and reported as false.
template <typename Action> bool showingErrors(Action&& action)
{
    try {
        action();
        return true;
    } catch (const AppError& error) {
        Application::showError(error.message());
    } catch (const std::exception& error) {
        Application::showError(QString::fromUtf8(error.what()));
    } catch (...) {
        Application::showError(
            MessageText(QStringLiteral("Messages"), QStringLiteral("An unexpected error occurred.")));
    }
    return false;
}

} // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(ProgramName);
}

// Qt leaves an exception escaping an event handler undefined; this is the one place that
// stops it, so a failed action ends with an error box and the program goes on.
bool Application::notify(QObject* receiver, QEvent* event)
{
    bool handled = false;
    showingErrors([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

void Application::showError(const QString& message)
{
    FillDialogCaptions();
    QMessageBox box(QMessageBox::Critical, ProgramName, message, QMessageBox::NoButton);
    box.setTextFormat(Qt::PlainText);
    QPushButton* ok = box.addButton(DialogOptions().OkCaption, QMessageBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setAccessibleName(DialogOptions().OkCaption);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    Seam::exec(box);
}

bool Application::guard(const std::function<void()>& action)
{
    return showingErrors(action);
}
