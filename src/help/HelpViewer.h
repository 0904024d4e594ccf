#pragma once

#include <QTextEdit>

// The rich-text view redHelp of the Help page: read-only, on the tooltip colour, without
// clipboard commands. F3 asks for the next occurrence of the selected text.
class HelpViewer : public QTextEdit
{
    Q_OBJECT
public:
    explicit HelpViewer(QWidget* parent);

    // Selects the first occurrence of title (case counts) that is formatted as a heading and
    // brings its line to the top; occurrences in ordinary text are passed over. Without a
    // heading the view stays at the last occurrence; without any, the selection shrinks to its start.
    void jumpToTopic(const QString& title);
    // Selects the next occurrence of text, without regard to case, after the selection, or
    // from the top when nothing is selected. Nothing happens when there is none.
    void findText(const QString& text);
    // Pure blue, bold and underlined, neither italic nor struck out, throughout the selection.
    static bool isHeading(const QTextCursor& selection);

signals:
    void findNextRequested(const QString& selectedText);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void selectFound(const QTextCursor& found);
    void scrollLineToTop(int position);
    int lineOf(int position) const;
};
