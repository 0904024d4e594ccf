/*
 * Turns a byte view into tokens one at a time. next() reads from m_pos and sends each backslash to
 * readControl, which calls readParameter and takes in the payload of a \binN word. Every token's
 * views point into the input, so the input must outlive them. skipGroup jumps past a group whose
 * '{' was already read. It reads letter control words the same way next() does, so braces inside
 * binary data never change its depth count. Line ends and NUL bytes between tokens are dropped,
 * and a lone trailing backslash or a broken \' escape gives no token.
 */
#include "rtf/RtfTokenizer.h"

#include <algorithm>
#include <array>
#include <climits>

namespace {

// Longer control words keep only this many letters in their view, but all their letters are still
// consumed.
constexpr size_t MaxWordLength = 32;

bool isLetter(char c)
{
    // ASCII letters only, so the result never depends on the locale.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Returns -1 for any byte that is not a hex digit, and callers test both digits of an escape for
// that.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Bytes that end a run of text: the RTF specials, line ends (ignored) and NUL (dropped).
constexpr std::array<bool, 256> textEnds = [] {
    // Indexed through unsigned char, so bytes from 0x80 up never give a negative index.
    std::array<bool, 256> table{};
    for (const char c : {'\\', '{', '}', '\r', '\n', '\0'})
        table[static_cast<unsigned char>(c)] = true;
    return table;
}();

bool endsText(char c)
{
    return textEnds[static_cast<unsigned char>(c)];
}

} // namespace

RtfTokenizer::Token RtfTokenizer::next()
{
    const size_t size = m_input.size();
    while (m_pos < size) {
        const size_t start = m_pos;
        const char c = m_input[m_pos];
        Token token;
        // Every token, including the End token of a failed control, reports the offset of its
        // first byte.
        token.offset = qsizetype(start);
        switch (c) {
        case '{':
            ++m_pos;
            token.type = Type::GroupStart;
            return token;
        case '}':
            ++m_pos;
            token.type = Type::GroupEnd;
            return token;
        case '\\':
            token = readControl(start);
            // End from readControl means nothing usable was read; m_pos has already moved past it,
            // so the scan goes on.
            if (token.type != Type::End)
                return token;
            continue;
        case '\r':
        case '\n':
        case '\0':
            ++m_pos;
            continue;
        default:
            // A run stops at the first special byte, so "ab\c" gives the Text "ab" and then a
            // control word.
            while (m_pos < size && !endsText(m_input[m_pos]))
                ++m_pos;
            token.type = Type::Text;
            token.bytes = m_input.substr(start, m_pos - start);
            return token;
        }
    }
    // Reached only at the end of the input, and m_pos stays there, so later calls keep returning
    // End.
    return Token{};
}

RtfTokenizer::Token RtfTokenizer::readControl(size_t start)
{
    Token token;
    token.offset = qsizetype(start);
    const size_t size = m_input.size();
    // Restarts from the given backslash, so skipGroup can hand over the backslash at m_pos.
    m_pos = start + 1;
    if (m_pos >= size)
        return token; // a lone backslash at the end
    const char c = m_input[m_pos];
    if (c == '\'') {
        // Each digit is bounds-checked, so a "\'4" at the very end gives a low value of -1 and
        // counts as malformed.
        const int high = m_pos + 1 < size ? hexValue(m_input[m_pos + 1]) : -1;
        const int low = m_pos + 2 < size ? hexValue(m_input[m_pos + 2]) : -1;
        if (high < 0 || low < 0) {
            // Malformed escape: drop the "\'" and read on from the next byte.
            ++m_pos;
            return token;
        }
        m_pos += 3;
        token.type = Type::HexByte;
        // For example, "\'e9" gives 14 * 16 + 9 = 233.
        token.hex = static_cast<unsigned char>(high * 16 + low);
        return token;
    }
    // Any byte that is not a letter, including a digit or a space, forms a one-byte symbol such as
    // \~ or \{.
    if (!isLetter(c)) {
        ++m_pos;
        token.type = Type::ControlSymbol;
        token.symbol = c;
        return token;
    }
    const size_t wordStart = m_pos;
    while (m_pos < size && isLetter(m_input[m_pos]))
        ++m_pos;
    token.type = Type::ControlWord;
    // A 40-letter word gives a view of its first 32 letters, while m_pos ends after all 40.
    token.word = m_input.substr(wordStart, std::min(m_pos - wordStart, MaxWordLength));
    readParameter(token);
    // Only one space is the word's delimiter and is consumed; further spaces start a Text token.
    if (m_pos < size && m_input[m_pos] == ' ')
        ++m_pos;
    const std::string_view word = token.word;
    // \bin without a number stays an ordinary ControlWord with no payload.
    if (word.size() == 3 && word[0] == 'b' && word[1] == 'i' && word[2] == 'n' && token.hasParameter) {
        const size_t available = size - m_pos;
        // The payload is clamped to what is left: \bin10 with 4 bytes remaining takes those 4 and
        // leaves m_pos at the end. A zero or negative count gives an empty payload.
        const size_t length = token.parameter > 0 ? std::min(size_t(token.parameter), available) : 0;
        token.type = Type::Binary;
        token.bytes = m_input.substr(m_pos, length);
        m_pos += length;
    }
    return token;
}

void RtfTokenizer::readParameter(Token& token)
{
    const size_t size = m_input.size();
    bool negative = false;
    // The minus is taken only when a digit follows; otherwise it stays in the input for the next
    // token.
    if (m_pos < size && m_input[m_pos] == '-' && m_pos + 1 < size && isDigit(m_input[m_pos + 1])) {
        negative = true;
        ++m_pos;
    }
    if (m_pos >= size || !isDigit(m_input[m_pos]))
        return;
    long long value = 0;
    while (m_pos < size && isDigit(m_input[m_pos])) {
        // Digits past INT_MAX are consumed but no longer added, so the value stays within long
        // long. For example, "-99999999999" becomes -9999999999 and is clamped to INT_MIN.
        if (value <= INT_MAX)
            value = value * 10 + (m_input[m_pos] - '0');
        ++m_pos;
    }
    if (negative)
        value = -value;
    token.hasParameter = true;
    token.parameter = int(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

qsizetype RtfTokenizer::skipGroup()
{
    const size_t size = m_input.size();
    // Starts at one for the '{' that the caller has already read.
    long long depth = 1;
    while (m_pos < size) {
        const char c = m_input[m_pos];
        if (c == '{') {
            ++depth;
            ++m_pos;
        } else if (c == '}') {
            if (--depth == 0)
                return qsizetype(m_pos++);
            ++m_pos;
        } else if (c == '\\') {
            const size_t start = m_pos;
            // Letter words go through readControl so that a \binN payload is skipped whole,
            // whatever bytes it holds.
            if (start + 1 < size && isLetter(m_input[start + 1])) {
                const Token token = readControl(start); // handles \binN
                (void)token;
            } else {
                // Any other escape skips the backslash and the next byte, which covers \{, \} and
                // \\. The digits of a \' escape are then stepped over as plain bytes.
                m_pos = std::min(size, start + 2);
            }
        } else {
            ++m_pos;
        }
    }
    // On an unbalanced group, m_pos is left at the end of the input.
    return qsizetype(size);
}
