/*
 * Maps key presses on the Diary page's window to commands and runs the handler registered for
 * each. An application-wide event filter, installed at construction, sees each key press. The
 * three key tables give the commands for a key and its Ctrl and Alt state. The formatting commands
 * are dropped unless the day text has the focus, and any command found consumes the key. Handlers
 * are set per command with setHandler.
 */
#include "diary/DiaryShortcuts.h"
#include "widgets/ActionGuard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

using Command = DiaryShortcuts::Command;

namespace {

// F3, F7 and F8 match whatever modifiers are held, so Ctrl+F7 prints just as F7 does.
QList<Command> plainKeyCommands(int key)
{
    switch (key) {
    case Qt::Key_F3:
        return {Command::FindNext};
    case Qt::Key_F7:
        return {Command::Print};
    case Qt::Key_F8:
        return {Command::Preview};
    default:
        return {};
    }
}

QList<Command> ctrlCommands(int key)
{
    switch (key) {
    case Qt::Key_S:
        return {Command::Save};
    case Qt::Key_D:
        return {Command::Delete};
    case Qt::Key_B:
        return {Command::Bold};
    case Qt::Key_A:
        return {Command::Italic};
    case Qt::Key_U:
        return {Command::Underline};
    case Qt::Key_T:
        return {Command::StrikeOut};
    case Qt::Key_L:
        return {Command::Bullets};
    case Qt::Key_H:
        return {Command::Superscript};
    case Qt::Key_K:
        return {Command::FontColor};
    case Qt::Key_G:
        return {Command::FieldColor};
    case Qt::Key_F:
        return {Command::Find};
    case Qt::Key_E:
        return {Command::ExternalEdit};
    default:
        return {};
    }
}

QList<Command> altCommands(int key)
{
    switch (key) {
    // The key of "=" and "+", and the key of "-" and "_", with or without Shift.
    case Qt::Key_Equal:
    case Qt::Key_Plus:
        return {Command::FontLarger};
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
        return {Command::FontSmaller};
    case Qt::Key_L:
        return {Command::AlignLeft};
    case Qt::Key_C:
        return {Command::AlignCenter};
    case Qt::Key_R:
        return {Command::AlignRight};
    default:
        return {};
    }
}

} // namespace

DiaryShortcuts::DiaryShortcuts(QWidget* diaryPage, QWidget* dayText, QObject* parent)
    : QObject(parent), m_diaryPage(diaryPage), m_dayText(dayText)
{
    // Installed on the application, so key presses meant for every window pass here first;
    // eventFilter narrows them to the window of this page.
    qApp->installEventFilter(this);
}

void DiaryShortcuts::setHandler(Command command, std::function<void()> handler)
{
    // A second call for the same command replaces the first handler; an empty function keeps the
    // key consumed but runs nothing.
    m_handlers[command] = std::move(handler);
}

QList<Command> DiaryShortcuts::commandsFor(const QKeyEvent& event)
{
    const int key = event.key();
    // The list order is plain, then Ctrl, then Alt, which is the order the handlers run;
    // Ctrl+Alt+F3 gives FindNext only, since neither modifier table has F3.
    QList<Command> commands = plainKeyCommands(key);
    if (event.modifiers() & Qt::ControlModifier)
        commands += ctrlCommands(key);
    if (event.modifiers() & Qt::AltModifier)
        commands += altCommands(key);
    return commands;
}

bool DiaryShortcuts::isTextCommand(Command command)
{
    // The page commands are listed here; every other command counts as formatting.
    switch (command) {
    case Command::FindNext:
    case Command::Print:
    case Command::Preview:
    case Command::Save:
    case Command::Delete:
    case Command::FieldColor:
    case Command::Find:
    case Command::ExternalEdit:
        return false;
    default:
        return true;
    }
}

QList<Command> DiaryShortcuts::commandsFor(const QKeyEvent& event, const QWidget* focus) const
{
    QList<Command> commands = commandsFor(event);
    // Only the day text widget itself counts: any other focus widget, or the window when nothing
    // has the focus, drops the formatting commands.
    if (focus != m_dayText)
        commands.removeIf(isTextCommand);
    return commands;
}

bool DiaryShortcuts::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !m_diaryPage->isVisible())
        return QObject::eventFilter(watched, event);
    // Only keys aimed at this window: not those of a dialog that is open above it.
    // A key not taken by its receiver travels on to the parents; act on its first delivery.
    auto* target = qobject_cast<QWidget*>(watched);
    if (!target || target->window() != m_diaryPage->window())
        return QObject::eventFilter(watched, event);
    // The window's own focus widget: the application's is null while another program is active.
    const QWidget* focus = m_diaryPage->window()->focusWidget();
    // With a focus widget, only its own delivery is acted on, not the copies propagated to its
    // parents; with none, the key is taken only when it reaches the window widget.
    if (focus ? target != focus : !target->isWindow())
        return QObject::eventFilter(watched, event);

    // Formatting commands are judged by the focus widget, or by the window when nothing has the
    // focus.
    const QList<Command> commands = commandsFor(*static_cast<QKeyEvent*>(event), focus ? focus : target);
    for (Command command : commands) {
        auto handler = m_handlers.find(command);
        if (handler != m_handlers.end() && handler->second)
            runAction(handler->second);
    }
    // True consumes the key even when no handler is set for its commands, so the receiver never
    // sees it; a key outside the tables returns false and is delivered normally.
    return !commands.isEmpty();
}
