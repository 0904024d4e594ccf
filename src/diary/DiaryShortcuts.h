#pragma once

#include <QList>
#include <QObject>
#include <functional>
#include <map>

class QKeyEvent;

// The keyboard commands of the Diary page. The window sees every key first; while the
// Diary page is visible a key runs its commands whatever control has the focus. The Ctrl
// and Alt rows are looked up independently of each other and of Shift, so Ctrl+Alt+L runs
// both the bullet list and align left. Every key of the table belongs to the page while it
// shows, whether its command has a handler or not: none reaches a text control, where this
// desktop binds several of them to editing (Ctrl+K deletes to the end of the line).
class DiaryShortcuts : public QObject
{
    Q_OBJECT
public:
    enum class Command {
        FindNext,
        Print,
        Preview,
        Save,
        Delete,
        Bold,
        Italic,
        Underline,
        StrikeOut,
        Bullets,
        Superscript,
        FontColor,
        FieldColor,
        Find,
        ExternalEdit,
        FontLarger,
        FontSmaller,
        AlignLeft,
        AlignCenter,
        AlignRight,
    };

    // `diaryPage` is the page whose visibility switches the shortcuts on.
    DiaryShortcuts(QWidget* diaryPage, QObject* parent);

    void setHandler(Command command, std::function<void()> handler);
    static QList<Command> commandsFor(const QKeyEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_diaryPage;
    std::map<Command, std::function<void()>> m_handlers;
};
