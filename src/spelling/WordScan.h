#pragma once

#include <QList>
#include <QString>

// Where a word stands in a line of text.
struct WordSpan
{
    int start = 0;
    int length = 0;
};

// The words of a line that a spelling check looks at: runs of letters (with their accents),
// an apostrophe inside a word kept ("don't", "l'homme"). Single letters and words that touch
// a digit, an underscore or an "@" (codes, names of files, mail addresses) are left out.
QList<WordSpan> checkedWords(const QString& text);

// The word of `text` that holds position `at` (or ends there); empty when none does.
WordSpan checkedWordAt(const QString& text, int at);
