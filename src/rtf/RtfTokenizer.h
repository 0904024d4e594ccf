#pragma once

#include <QByteArrayView>

#include <string_view>

// Splits RTF bytes into groups, control words, control symbols, \'xx bytes, \binN data and text runs.
// It never reads past the input and every token consumes at least one byte, so any input ends.
class RtfTokenizer
{
public:
    enum class Type { GroupStart, GroupEnd, ControlWord, ControlSymbol, HexByte, Binary, Text, End };

    struct Token
    {
        Type type = Type::End;
        std::string_view word; // ControlWord: the letters
        bool hasParameter = false;
        int parameter = 0;      // saturated to the int range
        char symbol = 0;        // ControlSymbol
        unsigned char hex = 0;  // HexByte
        std::string_view bytes; // Text, Binary
        qsizetype offset = 0;   // where the token starts
    };

    explicit RtfTokenizer(QByteArrayView input) : m_input(input.data(), size_t(input.size())) {}

    Token next();
    // Consumes everything up to and including the '}' that closes the group being read.
    // Returns the offset of that '}' (or the input size when it is missing).
    qsizetype skipGroup();
    qsizetype position() const { return qsizetype(m_pos); }
    std::string_view input() const { return m_input; }

private:
    Token readControl(size_t start);
    void readParameter(Token& token);

    std::string_view m_input;
    size_t m_pos = 0;
};
