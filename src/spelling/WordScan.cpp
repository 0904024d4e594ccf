/*
 * Splits a line into the words a spelling check looks at, in one left-to-right scan; checkedWordAt
 * reruns that scan to find the word at a position.
 */
#include "spelling/WordScan.h"

namespace {

bool isWordLetter(QChar c)
{
    return c.isLetter() || c.isMark();
}

bool isApostrophe(QChar c)
{
    // Both the straight apostrophe and U+2019, the typographic one, count.
    return c == QLatin1Char('\'') || c == QChar(0x2019);
}

// A word glued to these is no word of the language.
bool isJoiner(QChar c)
{
    return c.isDigit() || c == QLatin1Char('_') || c == QLatin1Char('@');
}

} // namespace

QList<WordSpan> checkedWords(const QString& text)
{
    QList<WordSpan> words;
    const int size = int(text.size());
    int at = 0;
    while (at < size) {
        if (!isWordLetter(text.at(at))) {
            ++at;
            continue;
        }
        const int start = at;
        // An apostrophe stays in a word only when a letter follows it. "don't" is one word, while
        // in "dogs'" the word ends before the apostrophe.
        while (at < size && (isWordLetter(text.at(at)) ||
                             (isApostrophe(text.at(at)) && at + 1 < size && isWordLetter(text.at(at + 1)))))
            ++at;
        const bool joined =
            (start > 0 && isJoiner(text.at(start - 1))) || (at < size && isJoiner(text.at(at)));
        // For example, "abc1" is dropped as joined, "a" is dropped as a single letter, and "word"
        // is kept.
        if (!joined && at - start > 1)
            words.append({start, at - start});
    }
    return words;
}

WordSpan checkedWordAt(const QString& text, int at)
{
    for (const WordSpan& word : checkedWords(text))
        if (at >= word.start && at <= word.start + word.length)
            return word;
    return {};
}
