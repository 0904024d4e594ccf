#include "help/HelpViewer.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace {

const QColor HeadingBlue(0, 0, 255);

bool isHeadingFormat(const QTextCharFormat& format)
{
    const QFont font = format.font();
    return format.foreground().style() != Qt::NoBrush &&
           format.foreground().color().rgb() == HeadingBlue.rgb() && font.bold() && font.underline() &&
           !font.italic() && !font.strikeOut();
}

} // namespace

HelpViewer::HelpViewer(QWidget* parent) : QTextEdit(parent)
{
    setObjectName(QStringLiteral("redHelp"));
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setContextMenuPolicy(Qt::NoContextMenu);
    QPalette colors = palette();
    colors.setColor(QPalette::Base, colors.color(QPalette::ToolTipBase));
    colors.setColor(QPalette::Text, colors.color(QPalette::ToolTipText));
    setPalette(colors);
}

void HelpViewer::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F3 && event->modifiers() == Qt::NoModifier) {
        emit findNextRequested(textCursor().selectedText());
        return;
    }
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut))
        return;
    QTextEdit::keyPressEvent(event);
}

bool HelpViewer::isHeading(const QTextCursor& selection)
{
    if (!selection.hasSelection())
        return false;
    QTextCursor probe(selection.document());
    for (int position = selection.selectionStart() + 1; position <= selection.selectionEnd(); ++position) {
        probe.setPosition(position); // the format of the character before the position
        if (!isHeadingFormat(probe.charFormat()))
            return false;
    }
    return true;
}

void HelpViewer::jumpToTopic(const QString& title)
{
    int from = 0;
    for (;;) {
        const QTextCursor found = document()->find(title, from, QTextDocument::FindCaseSensitively);
        if (found.isNull()) {
            QTextCursor cursor = textCursor();
            cursor.setPosition(cursor.selectionStart());
            setTextCursor(cursor);
            return;
        }
        selectFound(found);
        scrollLineToTop(found.selectionStart());
        if (isHeading(found))
            return;
        from = found.selectionEnd();
    }
}

void HelpViewer::findText(const QString& text)
{
    if (text.isEmpty())
        return;
    const QTextCursor current = textCursor();
    const int from = current.hasSelection() ? current.selectionEnd() : 0;
    const QTextCursor found = document()->find(text, from);
    if (!found.isNull())
        selectFound(found);
}

void HelpViewer::selectFound(const QTextCursor& found)
{
    setFocus();
    setTextCursor(found);
}

// Visual lines, as the reader sees them: a wrapped paragraph counts each of its lines.
int HelpViewer::lineOf(int position) const
{
    const QTextBlock target = document()->findBlock(position);
    int lines = 0;
    for (QTextBlock block = document()->begin(); block.isValid() && block != target; block = block.next())
        lines += qMax(1, block.layout()->lineCount());
    const QTextLine line = target.layout()->lineForTextPosition(position - target.position());
    return lines + (line.isValid() ? line.lineNumber() : 0);
}

// A heading found below the top of the view moves up to stand at the top; the view never
// scrolls back for a heading above it, nor for one in the first two lines of the document.
void HelpViewer::scrollLineToTop(int position)
{
    const QTextBlock block = document()->findBlock(position);
    // Also lays the document out up to the block, which lineOf() counts on.
    const qreal blockTop = document()->documentLayout()->blockBoundingRect(block).top();
    if (lineOf(position) <= 1)
        return;
    const QTextLine line = block.layout()->lineForTextPosition(position - block.position());
    const int top = qRound(blockTop + (line.isValid() ? line.y() : 0));
    QScrollBar* bar = verticalScrollBar();
    if (top > bar->value())
        bar->setValue(qMin(top, bar->maximum()));
}
