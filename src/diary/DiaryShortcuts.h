#pragma once

#include <QList>
#include <QObject>
#include <functional>
#include <map>

class QKeyEvent;

// The keyboard commands of the Diary page. The window sees every key first; while the
// Diary page is visible the page commands (save, delete, find, print, the day colour, the
// external editor) run whatever control has the focus. The formatting commands work on the
// day text and run only while it has the focus: in any other control their keys keep the
// control's own meaning (Ctrl+A selects all in the title or the Find field), and the focus
// stays where the user put it. The Ctrl and Alt rows are looked up independently of each
// other and of Shift, so Ctrl+Alt+L runs both the bullet list and align left. A key of the
// table that runs a command never reaches the day text, where this desktop binds several of
// them to editing (Ctrl+K deletes to the end of the line).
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

    // `diaryPage` is the page whose visibility switches the shortcuts on; `dayText` is the
    // control the formatting commands work on.
    DiaryShortcuts(QWidget* diaryPage, QWidget* dayText, QObject* parent);

    void setHandler(Command command, std::function<void()> handler);
    static QList<Command> commandsFor(const QKeyEvent& event);
    // Commands that change the day text's formatting, as opposed to commands of the page.
    static bool isTextCommand(Command command);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<Command> commandsFor(const QKeyEvent& event, const QWidget* focus) const;

    QWidget* m_diaryPage;
    QWidget* m_dayText;
    std::map<Command, std::function<void()>> m_handlers;
};
