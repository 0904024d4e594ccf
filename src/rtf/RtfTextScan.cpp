// The one-pass plain-text reader behind Rtf::plainText. It follows the parser token by token for
// the forms it knows and gives up on the rest, so that its text is always the parser's.
#include "rtf/RtfParser.h"
#include "rtf/RtfPlainText.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

using RtfControlWords::Id;
using RtfControlWords::Kind;

constexpr size_t MaxWordLength = 32;
// Far below the depth where the parser starts sharing group states.
constexpr int MaxDepth = 200;

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isHex(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int hexValue(char c)
{
    return isDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
}

// A character as it ends up in the plain text: control characters other than tab and line feed
// are dropped (0 here), a no-break space reads as a blank and a line separator as a line feed.
char16_t shown(char16_t c, Rtf::Letters letters)
{
    if (c < 0x20)
        return c == u'\t' || c == u'\n' ? c : 0;
    if (c == QChar::Nbsp)
        return u' ';
    if (c == QChar::LineSeparator)
        return u'\n';
    if (letters == Rtf::Letters::AsciiLowered && c >= u'A' && c <= u'Z')
        return c + (u'a' - u'A');
    return c;
}

// Bytes of a text run as they show, and EndsRun for those that end the run, as the tokenizer
// splits them.
constexpr char16_t EndsRun = 0xFFFF;

using ByteTable = std::array<char16_t, 256>;

ByteTable makeByteTable(Rtf::Letters letters)
{
    ByteTable table{};
    const auto& characters = RtfParsing::cp1252Table();
    for (size_t byte = 0; byte < 256; ++byte)
        table[byte] = shown(characters[byte], letters);
    for (const char c : {'\\', '{', '}', '\r', '\n', '\0'})
        table[static_cast<unsigned char>(c)] = EndsRun;
    return table;
}

const ByteTable& byteTable(Rtf::Letters letters)
{
    static const ByteTable asWritten = makeByteTable(Rtf::Letters::AsWritten);
    static const ByteTable lowered = makeByteTable(Rtf::Letters::AsciiLowered);
    return letters == Rtf::Letters::AsWritten ? asWritten : lowered;
}

// Whether none of eight bytes is a control byte or one of the RTF specials \\, { and }: most of a
// body's text, whose bytes all show as one character each, taken eight at a time.
bool eightPlainBytes(const char* bytes)
{
    constexpr quint64 ones = 0x0101010101010101ull;
    constexpr quint64 highBits = ones * 0x80;
    quint64 word;
    std::memcpy(&word, bytes, sizeof word);
    const auto anyZero = [](quint64 value) { return (value - ones) & ~value & highBits; };
    const quint64 anyBelowBlank = (word - ones * 0x20) & ~word & highBits;
    return (anyBelowBlank | anyZero(word ^ (ones * '\\')) | anyZero(word ^ (ones * '{')) |
            anyZero(word ^ (ones * '}'))) == 0;
}

// The few words a body uses over and over, remembered by their letters (up to eight packed in an
// integer) so that most are not looked up in the word table again.
class WordMemo
{
public:
    const RtfControlWords::Entry* find(std::string_view word)
    {
        if (word.size() > sizeof(quint64))
            return RtfControlWords::find(word);
        quint64 key = 0;
        for (const char c : word)
            key = (key << 8) | static_cast<unsigned char>(c);
        const size_t slot = size_t((key * 0x9E3779B97F4A7C15ull) >> 58);
        if (m_keys[slot] != key) {
            m_keys[slot] = key;
            m_entries[slot] = RtfControlWords::find(word);
        }
        return m_entries[slot];
    }

private:
    std::array<quint64, 64> m_keys{}; // 0 is no word: every word has a letter
    std::array<const RtfControlWords::Entry*, 64> m_entries{};
};

// Code pages other than Windows-1252 change how bytes above 127 read.
bool keepsWindows1252(const RtfControlWords::Entry& entry, bool hasParameter, int parameter)
{
    switch (entry.id) {
    case Id::Mac:
    case Id::Pc:
    case Id::Pca:
    case Id::Cpg:
        return false;
    case Id::AnsiCpg:
        return !hasParameter || parameter <= 0 || parameter == 1252;
    case Id::FCharset: {
        const int codePage = RtfParsing::charsetCodePage(std::clamp(parameter, 0, 255));
        return codePage == 0 || codePage == 1252;
    }
    default:
        return true;
    }
}

class TextScan
{
public:
    TextScan(QByteArrayView rtf, QString& text, Rtf::Letters letters)
        : m_in(rtf.data(), size_t(rtf.size())), m_text(text), m_letters(letters), m_bytes(byteTable(letters))
    {
        m_groups[0] = Group{};
    }

    bool run();

private:
    struct Group
    {
        bool hidden = false;
        int uc = 1;
    };
    struct Word
    {
        std::string_view name;
        bool hasParameter = false;
        int parameter = 0;
    };

    Group& top() { return m_groups[size_t(m_depth)]; }
    bool openGroup();
    void closeGroup();
    bool control();
    Word readWord();
    void textRun();
    void textRunWithSkip();
    bool word(const Word& read);
    bool destination(Id id);
    bool skipRestOfGroup();
    void symbol(char c);
    void contentArrives();
    void paragraph();
    void put(char16_t c);
    void putBytes(std::string_view bytes);

    std::string_view m_in;
    size_t m_pos = 0;
    QString& m_text;
    char16_t* m_out = nullptr; // never more characters than bytes read
    const Rtf::Letters m_letters;
    const ByteTable& m_bytes;
    WordMemo m_words;
    std::array<Group, MaxDepth + 1> m_groups; // up to m_depth in use
    int m_depth = 0;
    int m_skip = 0; // bytes or tokens after \u still to drop
    bool m_ignorable = false;
    bool m_paragraphPending = false;
    bool m_done = false;
};

bool TextScan::run()
{
    if (m_in.empty() || m_in[0] != '{')
        return false; // leading blanks are text to the parser
    m_text.resize(qsizetype(m_in.size()) + 1);
    m_out = reinterpret_cast<char16_t*>(m_text.data());
    while (!m_done) {
        if (m_pos >= m_in.size())
            return false; // a truncated document: the parser closes what is open
        switch (m_in[m_pos]) {
        case '{':
            if (!openGroup())
                return false;
            break;
        case '}':
            closeGroup();
            break;
        case '\r':
        case '\n':
        case '\0':
            ++m_pos;
            break;
        case '\\':
            if (!control())
                return false;
            break;
        default:
            textRun();
            break;
        }
    }
    m_text.truncate(m_out - reinterpret_cast<char16_t*>(m_text.data()));
    return true;
}

bool TextScan::openGroup()
{
    ++m_pos;
    m_skip = 0;
    m_ignorable = false;
    if (m_depth == MaxDepth)
        return false;
    m_groups[size_t(m_depth) + 1] = top();
    ++m_depth;
    return true;
}

void TextScan::closeGroup()
{
    ++m_pos;
    m_skip = 0;
    m_ignorable = false;
    if (--m_depth == 0)
        m_done = true; // what follows the document's group is not read
}

void TextScan::textRun()
{
    if (m_skip > 0 || top().hidden) {
        textRunWithSkip();
        return;
    }
    // The common case in one pass: every byte of the run goes to the text.
    m_ignorable = false;
    contentArrives();
    const char* in = m_in.data() + m_pos;
    const char* const end = m_in.data() + m_in.size();
    char16_t* out = m_out;
    const ByteTable& bytes = m_bytes;
    for (; end - in >= 8 && eightPlainBytes(in); in += 8, out += 8) {
        for (size_t i = 0; i < 8; ++i)
            out[i] = bytes[static_cast<unsigned char>(in[i])];
    }
    for (; in != end; ++in) {
        const char16_t character = bytes[static_cast<unsigned char>(*in)];
        if (character == EndsRun)
            break;
        *out = character;
        out += character != 0;
    }
    m_pos = size_t(in - m_in.data());
    m_out = out;
}

void TextScan::textRunWithSkip()
{
    const size_t start = m_pos;
    while (m_pos < m_in.size() && m_bytes[static_cast<unsigned char>(m_in[m_pos])] != EndsRun)
        ++m_pos;
    std::string_view bytes = m_in.substr(start, m_pos - start);
    m_ignorable = false;
    const size_t dropped = std::min(bytes.size(), size_t(m_skip));
    m_skip -= int(dropped);
    bytes.remove_prefix(dropped);
    if (!bytes.empty())
        putBytes(bytes);
}

bool TextScan::control()
{
    const size_t start = m_pos;
    if (start + 1 >= m_in.size())
        return false;
    const char c = m_in[start + 1];
    if (c == '\'') {
        if (start + 3 >= m_in.size() || !isHex(m_in[start + 2]) || !isHex(m_in[start + 3])) {
            m_pos = start + 2; // dropped, and not a token
            return true;
        }
        m_pos = start + 4;
        m_ignorable = false;
        if (m_skip > 0) {
            --m_skip;
            return true;
        }
        const char byte = char(hexValue(m_in[start + 2]) * 16 + hexValue(m_in[start + 3]));
        putBytes(std::string_view(&byte, 1));
        return true;
    }
    if (!isLetter(c)) {
        m_pos = start + 2;
        if (m_skip > 0)
            --m_skip;
        else
            symbol(c);
        m_ignorable = c == '*';
        return true;
    }
    const Word read = readWord();
    if (read.name == "bin" && read.hasParameter)
        return false;
    if (m_skip > 0) {
        --m_skip;
        m_ignorable = false;
        return true;
    }
    const bool known = word(read);
    m_ignorable = false;
    return known;
}

TextScan::Word TextScan::readWord()
{
    const char* const begin = m_in.data();
    const char* const end = begin + m_in.size();
    const char* p = begin + m_pos + 1;
    const char* const wordStart = p;
    while (p != end && isLetter(*p))
        ++p;
    Word read;
    read.name = std::string_view(wordStart, std::min(size_t(p - wordStart), MaxWordLength));
    const bool negative = end - p > 1 && *p == '-' && isDigit(p[1]);
    p += negative ? 1 : 0;
    if (p != end && isDigit(*p)) {
        long long value = 0;
        for (; p != end && isDigit(*p); ++p) {
            if (value <= INT_MAX)
                value = value * 10 + (*p - '0');
        }
        read.hasParameter = true;
        read.parameter = int(std::clamp<long long>(negative ? -value : value, INT_MIN, INT_MAX));
    }
    if (p != end && *p == ' ')
        ++p;
    m_pos = size_t(p - begin);
    return read;
}

// False for a word whose effect is left to the parser.
bool TextScan::word(const Word& read)
{
    const RtfControlWords::Entry* entry = m_words.find(read.name);
    if (!entry)
        return m_ignorable ? skipRestOfGroup() : true;
    if (entry->kind == Kind::Symbol) {
        put(entry->symbol);
        return true;
    }
    if (!keepsWindows1252(*entry, read.hasParameter, read.parameter))
        return false;
    switch (entry->id) {
    case Id::U: {
        if (!read.hasParameter)
            return true;
        const int value = std::clamp(read.parameter, -32768, 65535);
        const auto unit = char16_t(value < 0 ? value + 65536 : value);
        if (QChar::isSurrogate(unit))
            return false; // the parser pairs them up or replaces them
        m_skip = top().uc;
        put(unit);
        return true;
    }
    case Id::Uc:
        top().uc = std::clamp(read.parameter, 0, 16);
        return true;
    case Id::Hidden:
        top().hidden = !read.hasParameter || read.parameter != 0;
        return true;
    case Id::Plain:
        top().hidden = false;
        return true;
    case Id::Par:
        paragraph();
        return true;
    case Id::RowDefaults:
    case Id::CellX:
    case Id::InTable:
    case Id::Cell:
    case Id::Row:
    case Id::NestCell:
    case Id::NestRow:
        return false;
    default:
        return entry->kind == Kind::Destination ? destination(entry->id) : true;
    }
}

bool TextScan::destination(Id id)
{
    switch (id) {
    case Id::Object:
        return false;
    case Id::Pict:
        // Shown where its group ends, hidden or not; nothing inside it is text.
        if (!skipRestOfGroup())
            return false;
        contentArrives();
        *m_out++ = QChar::ObjectReplacementCharacter;
        return true;
    case Id::Field:
    case Id::FldRslt:
    case Id::ShpPict:
    case Id::Result:
    case Id::List:
    case Id::ListLevel:
    case Id::ListOverride:
    case Id::LevelText:
        return true; // in running text the group goes on as text
    default:
        return skipRestOfGroup(); // tables, field instructions, numbering, skipped destinations
    }
}

// The rest of the current group holds no text. Braces pair up as the tokenizer reads them.
bool TextScan::skipRestOfGroup()
{
    int depth = 1;
    while (m_pos < m_in.size()) {
        const char c = m_in[m_pos];
        if (c == '{') {
            ++depth;
            ++m_pos;
        } else if (c == '}') {
            if (--depth == 0) {
                closeGroup();
                return true;
            }
            ++m_pos;
        } else if (c == '\\' && m_pos + 1 < m_in.size() && isLetter(m_in[m_pos + 1])) {
            const Word read = readWord();
            if (read.name == "bin" && read.hasParameter)
                return false;
            const RtfControlWords::Entry* entry = m_words.find(read.name);
            if (entry && !keepsWindows1252(*entry, read.hasParameter, read.parameter))
                return false;
        } else {
            m_pos += c == '\\' ? 2 : 1;
        }
    }
    return false;
}

void TextScan::symbol(char c)
{
    switch (c) {
    case '\\':
    case '{':
    case '}':
        putBytes(std::string_view(&c, 1));
        return;
    case '~':
        put(QChar::Nbsp);
        return;
    case '_':
        put(u'\u2011');
        return;
    case '\r':
    case '\n':
        paragraph();
        return;
    default:
        return;
    }
}

// A paragraph break shows once something follows it.
void TextScan::contentArrives()
{
    if (m_paragraphPending) {
        *m_out++ = u'\n';
        m_paragraphPending = false;
    }
}

void TextScan::paragraph()
{
    if (top().hidden)
        return;
    contentArrives();
    m_paragraphPending = true;
}

void TextScan::put(char16_t c)
{
    if (top().hidden)
        return;
    contentArrives();
    if (const char16_t character = shown(c, m_letters))
        *m_out++ = character;
}

void TextScan::putBytes(std::string_view bytes)
{
    if (top().hidden)
        return;
    contentArrives();
    for (const char byte : bytes) {
        // Bytes that end a run reach here one at a time, as an escape or a hex byte.
        char16_t character = m_bytes[static_cast<unsigned char>(byte)];
        if (character == EndsRun)
            character = shown(RtfParsing::cp1252Table()[static_cast<unsigned char>(byte)], m_letters);
        *m_out = character;
        m_out += character != 0;
    }
}

} // namespace

bool scanPlainText(QByteArrayView rtf, QString& text, Rtf::Letters letters)
{
    return TextScan(rtf, text, letters).run();
}
