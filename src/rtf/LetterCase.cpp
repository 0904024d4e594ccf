/*
 * Folds each UTF-16 code unit of the string in place through foldedLetter.
 */
#include "rtf/LetterCase.h"

namespace Rtf {

void lowerAsciiLetters(QString& text)
{
    char16_t* c = reinterpret_cast<char16_t*>(text.data());
    char16_t* const end = c + text.size();
    for (; c != end; ++c)
        *c = foldedLetter(*c);
}

} // namespace Rtf
