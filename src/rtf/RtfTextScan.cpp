// The one-pass plain-text reader behind Rtf::plainText. It follows the parser token by token for
// the forms it knows and gives up on the rest, so that its text is always the parser's.
#include "rtf/LetterCase.h"
#include "rtf/RtfParser.h"
#include "rtf/RtfPlainText.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    return Rtf::letterAs(c, letters);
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

#if defined(__SSE2__)
// Sixteen bytes of a run at once: every byte is widened, A-Z lowered if asked, and the bytes
// above 127 looked up. Gives how many of the bytes belong to the run (16 when it goes on), or -1
// when the run holds a control byte there, which the byte-by-byte loop handles. The sixteen
// characters are written even when fewer count: the text always has room for them.
int sixteenRunBytes(const char* in, char16_t* out, const ByteTable& bytes, Rtf::Letters letters)
{
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const auto equal = [&](char c) { return _mm_cmpeq_epi8(block, _mm_set1_epi8(c)); };
    const __m128i endsRun = _mm_or_si128(_mm_or_si128(_mm_or_si128(equal('\\'), equal('{')), equal('}')),
                                         _mm_or_si128(_mm_or_si128(equal('\r'), equal('\n')), equal('\0')));
    const unsigned ends = unsigned(_mm_movemask_epi8(endsRun));
    const int taken = ends ? std::countr_zero(ends) : 16;
    const unsigned inRun = (1u << taken) - 1;
    const unsigned high = unsigned(_mm_movemask_epi8(block)) & inRun;
    // Signed, the bytes above 127 are below the blank too.
    const unsigned belowBlank = unsigned(_mm_movemask_epi8(_mm_cmplt_epi8(block, _mm_set1_epi8(0x20))));
    if ((belowBlank & ~high & inRun) != 0)
        return -1;
    __m128i shownBytes = block;
    if (letters == Rtf::Letters::AsciiLowered) {
        const __m128i folded =
            _mm_and_si128(_mm_cmpgt_epi8(block, _mm_set1_epi8(char(Rtf::FirstFoldedLetter - 1))),
                          _mm_cmplt_epi8(block, _mm_set1_epi8(char(Rtf::LastFoldedLetter + 1))));
        shownBytes = _mm_add_epi8(block, _mm_and_si128(folded, _mm_set1_epi8(char(Rtf::FoldDistance))));
    }
    const __m128i zero = _mm_setzero_si128();
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(shownBytes, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(shownBytes, zero));
    // Bytes above 127 all show as a character: Windows-1252 drops none of them.
    for (unsigned rest = high; rest != 0; rest &= rest - 1) {
        const int index = std::countr_zero(rest);
        out[index] = bytes[static_cast<unsigned char>(in[index])];
    }
    return taken;
}
#else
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
#endif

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

// A control word as read: its letters, up to eight also packed in an integer (0 for a longer
// word), and its parameter.
struct Word
{
    std::string_view name;
    quint64 key = 0;
    bool hasParameter = false;
    int parameter = 0;
};

constexpr quint64 BinKey = (quint64('b') << 16) | (quint64('i') << 8) | quint64('n');

// What a word does to the plain text, decided once per word the table knows.
enum class Effect : quint8 {
    Unknown,
    None,
    Symbol,
    CodePage,
    Unicode,
    UnicodeSkip,
    Hidden,
    Plain,
    Paragraph,
    LeftToParser,
    Destination,
};

Effect effectOf(const RtfControlWords::Entry* entry)
{
    if (!entry)
        return Effect::Unknown;
    if (entry->kind == Kind::Symbol)
        return Effect::Symbol;
    switch (entry->id) {
    case Id::Mac:
    case Id::Pc:
    case Id::Pca:
    case Id::Cpg:
    case Id::AnsiCpg:
    case Id::FCharset:
        return Effect::CodePage;
    case Id::U:
        return Effect::Unicode;
    case Id::Uc:
        return Effect::UnicodeSkip;
    case Id::Hidden:
        return Effect::Hidden;
    case Id::Plain:
        return Effect::Plain;
    case Id::Par:
        return Effect::Paragraph;
    case Id::RowDefaults:
    case Id::CellX:
    case Id::InTable:
    case Id::Cell:
    case Id::Row:
    case Id::NestCell:
    case Id::NestRow:
        return Effect::LeftToParser; // tables
    default:
        return entry->kind == Kind::Destination ? Effect::Destination : Effect::None;
    }
}

struct KnownWord
{
    const RtfControlWords::Entry* entry = nullptr;
    Effect effect = Effect::Unknown;
};

// The few words a body uses over and over, remembered by their packed letters so that most are
// not looked up in the word table again.
class WordMemo
{
public:
    KnownWord find(const Word& word)
    {
        if (word.key == 0)
            return lookUp(word.name);
        const size_t slot = size_t((word.key * 0x9E3779B97F4A7C15ull) >> 58);
        if (m_keys[slot] != word.key) {
            m_keys[slot] = word.key;
            m_words[slot] = lookUp(word.name);
        }
        return m_words[slot];
    }

private:
    static KnownWord lookUp(std::string_view name)
    {
        const RtfControlWords::Entry* entry = RtfControlWords::find(name);
        return {entry, effectOf(entry)};
    }

    std::array<quint64, 64> m_keys{}; // 0 is no word: every word has a letter
    std::array<KnownWord, 64> m_words{};
};

// One memo per thread, kept from body to body: a search reads thousands that use the same words.
WordMemo& wordMemo()
{
    static thread_local WordMemo memo;
    return memo;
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
    WordMemo& m_words = wordMemo();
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
#if defined(__SSE2__)
    while (end - in >= 16) {
        const int taken = sixteenRunBytes(in, out, bytes, m_letters);
        if (taken < 0)
            break;
        in += taken;
        out += taken;
        if (taken < 16) {
            m_pos = size_t(in - m_in.data());
            m_out = out;
            return;
        }
    }
#else
    for (; end - in >= 8 && eightPlainBytes(in); in += 8, out += 8) {
        for (size_t i = 0; i < 8; ++i)
            out[i] = bytes[static_cast<unsigned char>(in[i])];
    }
#endif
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
    if (read.key == BinKey && read.hasParameter)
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

Word TextScan::readWord()
{
    const char* const begin = m_in.data();
    const char* const end = begin + m_in.size();
    const char* p = begin + m_pos + 1;
    const char* const wordStart = p;
    quint64 key = 0;
    for (; p != end && isLetter(*p); ++p)
        key = (key << 8) | static_cast<unsigned char>(*p);
    Word read;
    read.name = std::string_view(wordStart, std::min(size_t(p - wordStart), MaxWordLength));
    read.key = size_t(p - wordStart) <= sizeof key ? key : 0;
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
    const KnownWord known = m_words.find(read);
    switch (known.effect) {
    case Effect::None:
        return true;
    case Effect::Unknown:
        return m_ignorable ? skipRestOfGroup() : true;
    case Effect::Symbol:
        put(known.entry->symbol);
        return true;
    case Effect::CodePage:
        return keepsWindows1252(*known.entry, read.hasParameter, read.parameter);
    case Effect::Unicode: {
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
    case Effect::UnicodeSkip:
        top().uc = std::clamp(read.parameter, 0, 16);
        return true;
    case Effect::Hidden:
        top().hidden = !read.hasParameter || read.parameter != 0;
        return true;
    case Effect::Plain:
        top().hidden = false;
        return true;
    case Effect::Paragraph:
        paragraph();
        return true;
    case Effect::LeftToParser:
        return false;
    case Effect::Destination:
        return destination(known.entry->id);
    }
    return true;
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
            if (read.key == BinKey && read.hasParameter)
                return false;
            const KnownWord known = m_words.find(read);
            if (known.effect == Effect::CodePage &&
                !keepsWindows1252(*known.entry, read.hasParameter, read.parameter))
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
