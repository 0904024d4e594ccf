#pragma once

#include <QPlainTextEdit>
#include <QValidator>

// Refuses any edit that would put a character into a one-line field that the database
// column cannot hold (see StorableText): the keystroke or paste simply does not happen,
// so what the user sees is always what gets stored.
class StorableTextValidator : public QValidator
{
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString& input, int& position) const override;
};

// The same rule for a multi-line field: a typed character that cannot be stored is
// refused, and pasted or dropped text arrives without such characters.
class StorableTextEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
};
