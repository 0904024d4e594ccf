#pragma once

#include <QString>

// How the letters of a plain text come out of the RTF readers. The text search compares texts
// with their letters folded: A to Z become a to z and every other character, accented letters and
// umlauts included, stays as written, so that it matches only itself. The plain-text scanner
// folds while it reads, sixteen bytes at a time, with the range and distance below; everything
// else folds through foldedLetter().
namespace Rtf {

enum class Letters {
    AsWritten,
    AsciiLowered, // A to Z turned into a to z, nothing else changed: what a search compares
};

constexpr char16_t FirstFoldedLetter = u'A';
constexpr char16_t LastFoldedLetter = u'Z';
constexpr char16_t FoldDistance = u'a' - u'A';

constexpr char16_t foldedLetter(char16_t c)
{
    return c >= FirstFoldedLetter && c <= LastFoldedLetter ? char16_t(c + FoldDistance) : c;
}

constexpr char16_t letterAs(char16_t c, Letters letters)
{
    return letters == Letters::AsciiLowered ? foldedLetter(c) : c;
}

// Folds every letter of the text as the search compares them.
void lowerAsciiLetters(QString& text);

} // namespace Rtf
