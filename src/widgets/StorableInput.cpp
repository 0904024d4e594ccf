/*
 * Applies StorableText's rule at each way text can enter a field: the validator judges the whole
 * line of a one-line field, while the multi-line edit filters key presses, input-method commits
 * and pasted or dropped data before passing them on.
 */
#include "widgets/StorableInput.h"

#include "common/StorableText.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>

QValidator::State StorableTextValidator::validate(QString& input, int& /*position*/) const
{
    // There is no Intermediate answer: one character that cannot be stored makes the whole input
    // Invalid, so the edit is refused.
    return StorableText::isStorable(input) ? Acceptable : Invalid;
}

void StorableTextEdit::keyPressEvent(QKeyEvent* event)
{
    if (!StorableText::isStorable(event->text())) {
        // Accepting the event swallows the keystroke, so it reaches no other handler.
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void StorableTextEdit::inputMethodEvent(QInputMethodEvent* event)
{
    if (!StorableText::isStorable(event->commitString())) {
        // The preedit text and its attributes are kept so composing still shows; only the
        // committed text is cut down to its storable part.
        QInputMethodEvent kept(event->preeditString(), event->attributes());
        kept.setCommitString(StorableText::storablePart(event->commitString()), event->replacementStart(),
                             event->replacementLength());
        QPlainTextEdit::inputMethodEvent(&kept);
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void StorableTextEdit::insertFromMimeData(const QMimeData* source)
{
    // Data without text, and text that can be stored, go through unchanged.
    if (!source->hasText() || StorableText::isStorable(source->text())) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    // Only the storable plain text is carried over; any other format of the source, such as HTML,
    // is dropped.
    QMimeData kept;
    kept.setText(StorableText::storablePart(source->text()));
    QPlainTextEdit::insertFromMimeData(&kept);
}
