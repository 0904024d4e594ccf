/*
 * Runs an external program to its end while a nested QEventLoop keeps the window painted. An
 * application-wide event filter drops the user's input to that window and refuses its closing for
 * the same span. RunAndWait builds the QProcess and raises AppError when it cannot start. It then
 * holds an InputBlock for as long as the loop waits on the process's finished signal.
 */
#include "diary/RunAndWait.h"

#include "common/AppError.h"
#include "common/MessageText.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QProcess>
#include <QWidget>

namespace {

// Mouse, wheel, key, shortcut, context-menu, drag-and-drop and touch events count as input; paint,
// resize, timer and all other events pass, so the window keeps drawing.
bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return true;
    default:
        return false;
    }
}

// Holds back the user's input to one window, and its closing, for as long as it lives.
class InputBlock : public QObject
{
public:
    // Installed on qApp, so it sees events for every object before delivery, the window's child
    // widgets included.
    explicit InputBlock(QWidget* window) : m_window(window) { qApp->installEventFilter(this); }
    ~InputBlock() override { qApp->removeEventFilter(this); }
    InputBlock(const InputBlock&) = delete;
    InputBlock& operator=(const InputBlock&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const auto* widget = qobject_cast<QWidget*>(watched);
        // A null window leaves the filter inert; non-widgets and widgets of other top-level
        // windows pass untouched.
        if (!m_window || !widget || widget->window() != m_window)
            return false;
        if (event->type() == QEvent::Close) {
            // An ignored close event is a refused close; returning true also keeps the event from
            // the window.
            event->ignore();
            return true;
        }
        return isUserInput(event->type());
    }

private:
    QWidget* m_window;
};

} // namespace

int RunAndWait(const QString& program, const QStringList& arguments, QWidget* window)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // The child writes to this process's own output channels, so nothing here has to read its
    // pipes.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    QEventLoop wait;
    QObject::connect(&process, &QProcess::finished, &wait, &QEventLoop::quit);
    process.start();
    // A timeout of -1 blocks until the program has started or failed to start.
    if (!process.waitForStarted(-1))
        throw AppError(FillPlaceholder(Message(QStringLiteral("EditorNotStarted")), program) +
                       QLatin1Char(' ') + process.errorString());
    // Blocks the top-level window that holds the given widget, not just the widget.
    const InputBlock block(window ? window->window() : nullptr);
    // A program that already ended would never quit the loop, so exec is skipped for it.
    if (process.state() != QProcess::NotRunning)
        wait.exec();
    return process.exitCode();
}
