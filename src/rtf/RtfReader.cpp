#include "rtf/RtfReader.h"

#include "common/Cp1252.h"
#include "rtf/RtfControlWords.h"
#include "rtf/RtfTokenizer.h"

#include <array>
#include <cmath>

using RtfControlWords::Id;
using RtfControlWords::Kind;
using Token = RtfTokenizer::Token;
using TokenType = RtfTokenizer::Type;

namespace {
void sanitize(QString& text);
}

QColor RtfTables::color(int index) const
{
    if (index <= 0 || index >= int(colors.size()))
        return {};
    return colors[size_t(index)];
}

const RtfFont* RtfTables::font(int index) const
{
    const auto it = fonts.constFind(index);
    return it == fonts.constEnd() ? nullptr : &*it;
}

int RtfTables::codePageOf(int fontIndex) const
{
    const RtfFont* entry = font(fontIndex);
    return entry && entry->codePage > 0 ? entry->codePage : codePage;
}

QString plainTextOfNonRtf(const QByteArray& bytes)
{
    QString text = Cp1252::decode(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    sanitize(text);
    return text;
}

bool looksLikeRtf(QByteArrayView bytes)
{
    qsizetype i = 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n'))
        ++i;
    const QByteArrayView rest = bytes.sliced(i);
    return rest.startsWith("{\\rtf") || rest.startsWith("{\\urtf");
}

namespace {

// Groups nested deeper than this share the innermost kept state; only their count grows.
constexpr int MaxKeptDepth = 500;

enum class Dest {
    Text,
    Skip,
    FontTable,
    ColorTable,
    StyleSheet,
    ListTable,
    ListOverrideTable,
    FieldInstruction,
    Picture,
    Numbering, // \pn
    Object,
    ObjectResult,
};

enum class Opens { Nothing, Picture, Numbering, Object, Field };

struct GroupState
{
    RtfCharState chars;
    RtfParaState para;
    Dest dest = Dest::Text;
    Opens opens = Opens::Nothing;
    int uc = 1;
    qsizetype start = 0;
};

struct ListDef
{
    int id = 0;
    std::vector<int> levelFormats;
};

struct Field
{
    size_t depth = 0;
    QByteArray instruction;
};

struct ObjectInProgress
{
    bool active = false;
    size_t depth = 0;
    qsizetype start = 0;
    int width = 0; // twips
    int height = 0;
    double scaleX = 100.0;
    double scaleY = 100.0;
    RtfReadPicture result;
    bool hasResult = false;
};

int charsetCodePage(int charset)
{
    switch (charset) {
    case 0:
        return 1252;
    case 2:
        return 1252; // symbol fonts: the bytes are glyph numbers
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 130:
        return 1361;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 254:
        return 437;
    case 255:
        return 850;
    default:
        return 0;
    }
}

RtfListKind listKindOfFormat(int nfc)
{
    switch (nfc) {
    case 0:
        return RtfListKind::Decimal;
    case 1:
        return RtfListKind::UpperRoman;
    case 2:
        return RtfListKind::LowerRoman;
    case 3:
        return RtfListKind::UpperAlpha;
    case 4:
        return RtfListKind::LowerAlpha;
    case 23:
        return RtfListKind::Bullet;
    case 255:
        return RtfListKind::None;
    default:
        return RtfListKind::Decimal;
    }
}

const std::array<char16_t, 256>& cp1252Table()
{
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> result{};
        QByteArray all(256, '\0');
        for (int i = 0; i < 256; ++i)
            all[i] = char(i);
        const QString decoded = Cp1252::decode(all);
        for (int i = 0; i < 256; ++i)
            result[size_t(i)] = i < decoded.size() ? decoded[i].unicode() : char16_t(i);
        return result;
    }();
    return table;
}

void appendDecoded(QString& out, const QByteArray& bytes, const RtfTables& tables, int font)
{
    const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
    const int codePage = ascii ? 1252 : tables.codePageOf(font);
    if (codePage == 1252) {
        const auto& table = cp1252Table();
        const qsizetype start = out.size();
        out.resize(start + bytes.size());
        QChar* p = out.data() + start;
        for (const char byte : bytes)
            *p++ = QChar(table[static_cast<unsigned char>(byte)]);
        return;
    }
    out += Cp1252::decode(bytes, codePage);
}

// Lone surrogates from broken \u pairs would upset the text layout, and control bytes are not text.
void sanitize(QString& text)
{
    qsizetype out = 0;
    const qsizetype n = text.size();
    QChar* p = text.data();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = p[i];
        if (c.isHighSurrogate() && i + 1 < n && p[i + 1].isLowSurrogate()) {
            p[out++] = c;
            p[out++] = p[++i];
        } else if (c.isSurrogate()) {
            p[out++] = QChar::ReplacementCharacter;
        } else if (c.unicode() >= 0x20 || c == u'\t' || c == u'\n') {
            p[out++] = c;
        }
    }
    text.truncate(out);
}

QString hyperlinkTarget(const QString& instruction)
{
    const QString trimmed = instruction.trimmed();
    if (!trimmed.startsWith(u"HYPERLINK", Qt::CaseInsensitive))
        return {};
    QString rest = trimmed.mid(9).trimmed();
    QString target;
    if (rest.startsWith(u'"')) {
        const qsizetype end = rest.indexOf(u'"', 1);
        target = end < 0 ? rest.mid(1) : rest.mid(1, end - 1);
    } else {
        // The first word that is not a switch (\l "bookmark" names a place in the document).
        const QStringList words = rest.split(u' ', Qt::SkipEmptyParts);
        for (const QString& word : words) {
            if (!word.startsWith(u'\\')) {
                target = word;
                break;
            }
        }
    }
    target.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    return target;
}

class Parser
{
public:
    Parser(QByteArrayView input, RtfSink& sink) : m_input(input), m_tokens(input), m_sink(sink)
    {
        m_sink.tables = &m_tables;
        m_wantPictureData = sink.wantsPictureData();
        m_stack.reserve(64);
        m_stack.push_back(GroupState{});
    }

    void run();

private:
    GroupState& top() { return m_stack.back(); }
    size_t depth() const { return m_stack.size() - 1 + size_t(m_extraDepth); }

    void openGroup(qsizetype offset);
    void closeGroup(qsizetype offset);
    void endOfGroup(const GroupState& closed, qsizetype closingBrace);
    void handleWord(const Token& token);
    void handleSymbol(char symbol);
    void handleBytes(std::string_view bytes);
    void handleUnicode(int value);
    void handleDestination(Id id);
    void handleCharWord(Id id, const Token& token);
    void handleParaWord(Id id, const Token& token);
    void handleTableWord(Id id, const Token& token);
    void handlePictureWord(Id id, const Token& token);
    void skipCurrentGroup();

    void flush();
    void beginContent();
    void paragraph();
    void cell();
    void row();
    void emitText(QStringView text);
    void finishPicture(const GroupState& closed, qsizetype closingBrace);
    void finishObject(qsizetype closingBrace);
    void finishFont();
    void finishColor();
    void finishStyle();
    void resolveList(RtfParaState& para) const;
    RtfReadPicture makePicture(QByteArray raw) const;

    QByteArrayView m_input;
    RtfTokenizer m_tokens;
    RtfSink& m_sink;
    RtfTables m_tables;
    std::vector<GroupState> m_stack;
    long long m_extraDepth = 0;
    bool m_started = false;
    bool m_done = false;
    bool m_ignorable = false; // the last token was \*
    int m_skip = 0;           // fallback bytes still to skip after \u
    bool m_wantPictureData = false;

    QByteArray m_pendingBytes;
    QString m_pendingText;
    bool m_paragraphPending = false;
    bool m_inTable = false;
    RtfRowDef m_row;
    RtfCellDef m_nextCell;
    int m_borderSide = -1;

    int m_fontIndex = 0;
    int m_fontCodePage = 0;
    QByteArray m_entryBytes; // name of a font or style being read
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorSet = false;
    int m_styleNumber = 0;
    int m_styleLevel = -1;

    std::vector<ListDef> m_lists;
    QHash<int, int> m_overrides; // \ls -> list id
    int m_overrideList = 0;
    RtfListKind m_numbering = RtfListKind::None;

    std::vector<Field> m_fields;
    RtfPictures::Picture m_picture;
    int m_hexHigh = -1;
    ObjectInProgress m_object;

    RtfParaState m_finalPara;
    RtfCharState m_finalChars;
    bool m_haveFinal = false;
};

void Parser::run()
{
    while (!m_done) {
        const Token token = m_tokens.next();
        switch (token.type) {
        case TokenType::End:
            m_done = true;
            break;
        case TokenType::GroupStart:
            openGroup(token.offset);
            break;
        case TokenType::GroupEnd:
            closeGroup(token.offset);
            break;
        case TokenType::ControlWord:
            if (m_skip > 0) {
                --m_skip;
                break;
            }
            handleWord(token);
            break;
        case TokenType::ControlSymbol:
            if (m_skip > 0) {
                --m_skip;
                break;
            }
            handleSymbol(token.symbol);
            break;
        case TokenType::HexByte: {
            if (m_skip > 0) {
                --m_skip;
                break;
            }
            const char byte = char(token.hex);
            handleBytes(std::string_view(&byte, 1));
            break;
        }
        case TokenType::Binary:
            if (m_skip > 0) {
                --m_skip;
                break;
            }
            if (top().dest == Dest::Picture && m_wantPictureData)
                m_picture.data.append(token.bytes.data(), qsizetype(token.bytes.size()));
            break;
        case TokenType::Text: {
            std::string_view bytes = token.bytes;
            if (m_skip > 0) {
                const size_t dropped = std::min(bytes.size(), size_t(m_skip));
                m_skip -= int(dropped);
                bytes.remove_prefix(dropped);
            }
            if (!bytes.empty())
                handleBytes(bytes);
            break;
        }
        }
        m_ignorable = token.type == TokenType::ControlSymbol && token.symbol == '*';
    }
    // A truncated document: close what is open so that pictures and fields read so far are kept.
    m_extraDepth = 0;
    while (m_stack.size() > 1)
        closeGroup(m_input.size());
    flush();
    if (m_inTable) {
        m_sink.tableEnd();
        m_inTable = false;
        m_paragraphPending = false;
    }
    if (!m_haveFinal) {
        m_finalPara = top().para;
        m_finalChars = top().chars;
    }
    resolveList(m_finalPara);
    m_sink.finish(m_finalPara, m_finalChars, !m_paragraphPending);
}

void Parser::openGroup(qsizetype offset)
{
    flush();
    m_skip = 0;
    m_started = true;
    if (m_stack.size() > MaxKeptDepth) {
        ++m_extraDepth;
        return;
    }
    GroupState state = top();
    state.opens = Opens::Nothing;
    state.start = offset;
    m_stack.push_back(state);
}

void Parser::closeGroup(qsizetype offset)
{
    flush();
    m_skip = 0;
    if (m_extraDepth > 0) {
        --m_extraDepth;
        return;
    }
    if (m_stack.size() == 1)
        return; // a stray '}' before any group
    if (m_stack.size() == 2) {
        m_finalPara = top().para;
        m_finalChars = top().chars;
        m_haveFinal = true;
    }
    const GroupState closed = top();
    m_stack.pop_back();
    endOfGroup(closed, offset);
    if (m_stack.size() == 1 && m_started)
        m_done = true; // the document's group has ended; what follows is not RTF
}

void Parser::endOfGroup(const GroupState& closed, qsizetype closingBrace)
{
    if (closed.dest == Dest::FontTable && !m_entryBytes.isEmpty())
        finishFont();
    if (closed.dest == Dest::StyleSheet && !m_entryBytes.isEmpty())
        finishStyle();
    switch (closed.opens) {
    case Opens::Picture:
        finishPicture(closed, closingBrace);
        break;
    case Opens::Numbering:
        top().para.numbering = m_numbering;
        break;
    case Opens::Object:
        finishObject(closingBrace);
        break;
    case Opens::Field:
        if (!m_fields.empty())
            m_fields.pop_back();
        break;
    case Opens::Nothing:
        break;
    }
}

void Parser::skipCurrentGroup()
{
    const qsizetype closing = m_tokens.skipGroup();
    closeGroup(closing);
}

void Parser::flush()
{
    if (m_pendingBytes.isEmpty() && m_pendingText.isEmpty())
        return;
    if (!m_pendingBytes.isEmpty()) {
        appendDecoded(m_pendingText, m_pendingBytes, m_tables, top().chars.font);
        m_pendingBytes.resize(0); // keeps the buffer
    }
    sanitize(m_pendingText);
    if (m_pendingText.isEmpty())
        return;
    m_sink.text(m_pendingText, top().chars);
    m_pendingText.resize(0);
}

void Parser::beginContent()
{
    const bool wantTable = top().para.inTable;
    if (wantTable && !m_inTable) {
        m_paragraphPending = false;
        m_sink.tableStart(m_row);
        m_inTable = true;
    } else if (!wantTable && m_inTable) {
        m_sink.tableEnd();
        m_inTable = false;
        m_paragraphPending = false;
    }
    if (m_paragraphPending) {
        m_sink.paragraphStart();
        m_paragraphPending = false;
    }
}

void Parser::emitText(QStringView text)
{
    if (top().dest != Dest::Text || top().chars.hidden)
        return;
    if (m_pendingBytes.isEmpty() && m_pendingText.isEmpty())
        beginContent();
    if (!m_pendingBytes.isEmpty()) {
        appendDecoded(m_pendingText, m_pendingBytes, m_tables, top().chars.font);
        m_pendingBytes.resize(0); // keeps the buffer
    }
    m_pendingText += text;
}

void Parser::handleBytes(std::string_view bytes)
{
    GroupState& state = top();
    switch (state.dest) {
    case Dest::Text:
        if (state.chars.hidden)
            return;
        if (m_pendingBytes.isEmpty() && m_pendingText.isEmpty())
            beginContent();
        m_pendingBytes.append(bytes.data(), qsizetype(bytes.size()));
        return;
    case Dest::FieldInstruction:
        if (!m_fields.empty())
            m_fields.back().instruction.append(bytes.data(), qsizetype(bytes.size()));
        return;
    case Dest::FontTable:
    case Dest::StyleSheet:
        for (const char c : bytes) {
            if (c != ';') {
                m_entryBytes.append(c);
                continue;
            }
            if (state.dest == Dest::FontTable)
                finishFont();
            else
                finishStyle();
        }
        return;
    case Dest::ColorTable:
        for (const char c : bytes)
            if (c == ';')
                finishColor();
        return;
    case Dest::Picture: {
        if (!m_wantPictureData)
            return;
        static const std::array<signed char, 256> hexValues = [] {
            std::array<signed char, 256> values{};
            values.fill(-1);
            for (int i = 0; i < 10; ++i)
                values[size_t('0' + i)] = static_cast<signed char>(i);
            for (int i = 0; i < 6; ++i) {
                values[size_t('a' + i)] = static_cast<signed char>(10 + i);
                values[size_t('A' + i)] = static_cast<signed char>(10 + i);
            }
            return values;
        }();
        QByteArray& data = m_picture.data;
        data.reserve(data.size() + qsizetype(bytes.size() / 2));
        for (const char c : bytes) {
            const int value = hexValues[static_cast<unsigned char>(c)];
            if (value < 0)
                continue;
            if (m_hexHigh < 0) {
                m_hexHigh = value;
            } else {
                data.append(char(m_hexHigh * 16 + value));
                m_hexHigh = -1;
            }
        }
        return;
    }
    default:
        return;
    }
}

void Parser::handleUnicode(int value)
{
    const auto unit = char16_t(value < 0 ? value + 65536 : value & 0xFFFF);
    m_skip = top().uc;
    const QChar character(unit);
    if (top().dest == Dest::FieldInstruction && !m_fields.empty()) {
        m_fields.back().instruction.append(QString(character).toUtf8());
        return;
    }
    emitText(QStringView(&character, 1));
}

void Parser::handleSymbol(char symbol)
{
    switch (symbol) {
    case '\\':
    case '{':
    case '}':
        handleBytes(std::string_view(&symbol, 1));
        return;
    case '~':
        emitText(u"\u00A0");
        return;
    case '_':
        emitText(u"\u2011");
        return;
    case '\r':
    case '\n':
        flush();
        if (top().dest == Dest::Text)
            paragraph();
        return;
    case '*':
        m_ignorable = true;
        return;
    default:
        return; // \- optional hyphen, \| \: and others show nothing
    }
}

void Parser::handleWord(const Token& token)
{
    const RtfControlWords::Entry* entry = RtfControlWords::find(token.word);
    if (!entry) {
        if (m_ignorable) {
            flush();
            skipCurrentGroup();
        }
        return;
    }
    if (entry->kind == Kind::Symbol) {
        const QChar c(entry->symbol);
        emitText(QStringView(&c, 1));
        return;
    }
    if (entry->id == Id::U) {
        if (token.hasParameter)
            handleUnicode(token.parameter);
        return;
    }
    if (entry->id == Id::Uc) {
        top().uc = std::clamp(token.parameter, 0, 16);
        return;
    }
    flush();
    if (entry->kind == Kind::Destination) {
        handleDestination(entry->id);
        return;
    }
    if (entry->kind == Kind::Value && !token.hasParameter)
        return;
    handleCharWord(entry->id, token);
    handleParaWord(entry->id, token);
    handleTableWord(entry->id, token);
    handlePictureWord(entry->id, token);
}

void Parser::handleDestination(Id id)
{
    GroupState& state = top();
    switch (id) {
    case Id::FontTable:
        state.dest = Dest::FontTable;
        m_entryBytes.clear();
        return;
    case Id::ColorTable:
        state.dest = Dest::ColorTable;
        m_red = m_green = m_blue = 0;
        m_colorSet = false;
        return;
    case Id::StyleSheet:
        state.dest = Dest::StyleSheet;
        m_entryBytes.clear();
        m_styleNumber = 0;
        m_styleLevel = -1;
        return;
    case Id::ListTable:
        state.dest = Dest::ListTable;
        return;
    case Id::ListOverrideTable:
        state.dest = Dest::ListOverrideTable;
        return;
    case Id::List:
        if (state.dest == Dest::ListTable)
            m_lists.push_back({});
        return;
    case Id::ListLevel:
        if (state.dest == Dest::ListTable && !m_lists.empty())
            m_lists.back().levelFormats.push_back(0);
        return;
    case Id::ListOverride:
        m_overrideList = 0;
        return;
    case Id::LevelText:
        return; // stays in the list table, its text is not shown
    case Id::Field:
        if (state.dest != Dest::Text)
            return;
        state.opens = Opens::Field;
        m_fields.push_back({depth(), {}});
        return;
    case Id::FldInst:
        if (state.dest == Dest::Text && !m_fields.empty())
            state.dest = Dest::FieldInstruction;
        else
            skipCurrentGroup();
        return;
    case Id::FldRslt:
        if (state.dest != Dest::Text || m_fields.empty())
            return;
        {
            const QString instruction = Cp1252::decode(m_fields.back().instruction, m_tables.codePage);
            const QString target = hyperlinkTarget(instruction);
            if (!target.isEmpty()) {
                m_tables.links.push_back(target);
                state.chars.link = int(m_tables.links.size()) - 1;
            }
        }
        return;
    case Id::ShpPict:
    case Id::Result:
        if (state.dest == Dest::Object)
            state.dest = Dest::ObjectResult;
        return; // entered: it may hold the only copy of a picture
    case Id::Pict:
        if ((state.dest != Dest::Text && state.dest != Dest::ObjectResult) ||
            (m_object.active && m_object.hasResult)) {
            skipCurrentGroup();
            return;
        }
        state.dest = Dest::Picture;
        state.opens = Opens::Picture;
        m_picture = RtfPictures::Picture{};
        m_hexHigh = -1;
        return;
    case Id::Object:
        if (state.dest != Dest::Text || m_object.active) {
            skipCurrentGroup();
            return;
        }
        state.dest = Dest::Object;
        state.opens = Opens::Object;
        m_object = ObjectInProgress{};
        m_object.active = true;
        m_object.depth = depth();
        m_object.start = state.start;
        return;
    case Id::Pn:
        state.dest = Dest::Numbering;
        state.opens = Opens::Numbering;
        m_numbering = RtfListKind::Decimal;
        return;
    case Id::PnTxtA:
    case Id::PnTxtB:
        state.dest = Dest::Skip;
        return;
    default:
        // \info, \pntext, \listtext, \nonshppict, \objdata, headers, footnotes ...
        skipCurrentGroup();
        return;
    }
}

void Parser::handleCharWord(Id id, const Token& token)
{
    RtfCharState& chars = top().chars;
    const bool on = !token.hasParameter || token.parameter != 0;
    switch (id) {
    case Id::Plain: {
        const int link = chars.link;
        chars = RtfCharState{};
        chars.font = m_tables.defaultFont;
        chars.link = link; // a field result stays a link
        return;
    }
    case Id::Bold:
        chars.bold = on;
        return;
    case Id::Italic:
        chars.italic = on;
        return;
    case Id::Underline:
        chars.underline = on;
        return;
    case Id::UnderlineNone:
        chars.underline = false;
        return;
    case Id::Strike:
        chars.strike = on;
        return;
    case Id::Hidden:
        chars.hidden = on;
        return;
    case Id::Font:
        if (top().dest == Dest::FontTable) {
            if (!m_entryBytes.trimmed().isEmpty())
                finishFont();
            m_fontIndex = token.parameter;
            m_fontCodePage = 0;
            m_entryBytes.clear();
        } else {
            chars.font = token.parameter;
        }
        return;
    case Id::FontSize:
        chars.halfPoints = token.parameter;
        return;
    case Id::Color:
        chars.color = token.parameter;
        return;
    case Id::Highlight:
    case Id::Background:
        chars.highlight = token.parameter;
        return;
    case Id::Super:
        chars.vertical = 1;
        chars.upHalfPoints = 0;
        return;
    case Id::Sub:
        chars.vertical = 2;
        chars.upHalfPoints = 0;
        return;
    case Id::NoSuperSub:
        chars.vertical = 0;
        chars.upHalfPoints = 0;
        return;
    case Id::Up:
        chars.upHalfPoints = token.hasParameter ? token.parameter : 6;
        chars.vertical = 0;
        return;
    case Id::Down:
        chars.upHalfPoints = -(token.hasParameter ? token.parameter : 6);
        chars.vertical = 0;
        return;
    case Id::FCharset:
        m_fontCodePage = m_fontCodePage > 0 ? m_fontCodePage : charsetCodePage(token.parameter);
        return;
    case Id::Cpg:
        m_fontCodePage = token.parameter;
        return;
    case Id::Red:
        m_red = token.parameter;
        m_colorSet = true;
        return;
    case Id::Green:
        m_green = token.parameter;
        m_colorSet = true;
        return;
    case Id::Blue:
        m_blue = token.parameter;
        m_colorSet = true;
        return;
    case Id::Ansi:
        m_tables.codePage = 1252;
        return;
    case Id::Mac:
        m_tables.codePage = 10000;
        return;
    case Id::Pc:
        m_tables.codePage = 437;
        return;
    case Id::Pca:
        m_tables.codePage = 850;
        return;
    case Id::AnsiCpg:
        if (token.parameter > 0)
            m_tables.codePage = token.parameter;
        return;
    case Id::Deff:
        m_tables.defaultFont = token.parameter;
        if (m_stack.size() <= 2)
            for (GroupState& state : m_stack)
                state.chars.font = token.parameter;
        return;
    default:
        return;
    }
}

void Parser::handleParaWord(Id id, const Token& token)
{
    GroupState& state = top();
    RtfParaState& para = state.para;
    switch (id) {
    case Id::Pard:
        para = RtfParaState{};
        return;
    case Id::Par:
        if (state.dest == Dest::Text)
            paragraph();
        return;
    case Id::AlignLeft:
        para.align = 0;
        return;
    case Id::AlignCenter:
        para.align = 1;
        return;
    case Id::AlignRight:
        para.align = 2;
        return;
    case Id::AlignJustify:
        para.align = 3;
        return;
    case Id::LeftIndent:
        para.leftIndent = token.parameter;
        return;
    case Id::RightIndent:
        para.rightIndent = token.parameter;
        return;
    case Id::FirstIndent:
        para.firstIndent = token.parameter;
        return;
    case Id::SpaceBefore:
        para.spaceBefore = token.parameter;
        return;
    case Id::SpaceAfter:
        para.spaceAfter = token.parameter;
        return;
    case Id::LineSpacing:
        para.lineSpacing = token.parameter;
        return;
    case Id::LineMultiple:
        para.lineMultiple = token.parameter != 0;
        return;
    case Id::Style:
        if (state.dest == Dest::StyleSheet)
            m_styleNumber = token.parameter;
        else
            para.style = token.parameter;
        return;
    case Id::OutlineLevel:
        if (state.dest == Dest::StyleSheet)
            m_styleLevel = token.parameter;
        return;
    case Id::Ls:
        if (state.dest == Dest::ListOverrideTable)
            m_overrides.insert(token.parameter, m_overrideList);
        else
            para.listOverride = token.parameter;
        return;
    case Id::ListId:
        if (state.dest == Dest::ListTable && !m_lists.empty())
            m_lists.back().id = token.parameter;
        else if (state.dest == Dest::ListOverrideTable)
            m_overrideList = token.parameter;
        return;
    case Id::LevelNfc:
    case Id::LevelNfcN:
        if (state.dest == Dest::ListTable && !m_lists.empty() && !m_lists.back().levelFormats.empty())
            m_lists.back().levelFormats.back() = token.parameter;
        return;
    case Id::Ilvl:
        para.listLevel = std::clamp(token.parameter, 0, 8);
        return;
    case Id::PnLvlBlt:
        m_numbering = RtfListKind::Bullet;
        return;
    case Id::PnLvlBody:
    case Id::PnLvl:
        m_numbering = m_numbering == RtfListKind::Bullet ? RtfListKind::Decimal : m_numbering;
        return;
    case Id::PnLvlCont:
        m_numbering = RtfListKind::None;
        return;
    case Id::PnDec:
        m_numbering = RtfListKind::Decimal;
        return;
    case Id::PnUcLtr:
        m_numbering = RtfListKind::UpperAlpha;
        return;
    case Id::PnLcLtr:
        m_numbering = RtfListKind::LowerAlpha;
        return;
    case Id::PnUcRm:
        m_numbering = RtfListKind::UpperRoman;
        return;
    case Id::PnLcRm:
        m_numbering = RtfListKind::LowerRoman;
        return;
    default:
        return;
    }
}

void Parser::handleTableWord(Id id, const Token& token)
{
    if (top().dest != Dest::Text)
        return;
    switch (id) {
    case Id::RowDefaults:
        m_row = RtfRowDef{};
        m_nextCell = RtfCellDef{};
        m_borderSide = -1;
        return;
    case Id::RowGap:
        m_row.gap = token.parameter;
        return;
    case Id::RowLeft:
        m_row.left = token.parameter;
        return;
    case Id::CellBorderTop:
        m_borderSide = 0;
        return;
    case Id::CellBorderLeft:
        m_borderSide = 1;
        return;
    case Id::CellBorderBottom:
        m_borderSide = 2;
        return;
    case Id::CellBorderRight:
        m_borderSide = 3;
        return;
    case Id::ParaBorder:
        m_borderSide = -1;
        return;
    case Id::BorderSingle:
        if (m_borderSide >= 0 && m_nextCell.borders[m_borderSide] == 0)
            m_nextCell.borders[m_borderSide] = 15;
        return;
    case Id::BorderWidth:
        if (m_borderSide >= 0)
            m_nextCell.borders[m_borderSide] = std::clamp(token.parameter, 1, 255);
        return;
    case Id::BorderNone:
        if (m_borderSide >= 0)
            m_nextCell.borders[m_borderSide] = 0;
        return;
    case Id::CellX:
        if (m_row.cells.size() < 64) {
            m_nextCell.right = token.parameter;
            m_row.cells.push_back(m_nextCell);
        }
        m_nextCell = RtfCellDef{};
        m_borderSide = -1;
        return;
    case Id::InTable:
        top().para.inTable = true;
        return;
    case Id::Cell:
        cell();
        return;
    case Id::Row:
        row();
        return;
    case Id::NestCell: {
        const QChar tab(u'\t');
        emitText(QStringView(&tab, 1));
        return;
    }
    case Id::NestRow:
        return;
    default:
        return;
    }
}

void Parser::handlePictureWord(Id id, const Token& token)
{
    const Dest dest = top().dest;
    using RtfPictures::Format;
    if (dest == Dest::Object || dest == Dest::ObjectResult) {
        switch (id) {
        case Id::ObjW:
            m_object.width = token.parameter;
            return;
        case Id::ObjH:
            m_object.height = token.parameter;
            return;
        case Id::ObjScaleX:
            m_object.scaleX = token.parameter;
            return;
        case Id::ObjScaleY:
            m_object.scaleY = token.parameter;
            return;
        default:
            break;
        }
    }
    if (dest != Dest::Picture)
        return;
    switch (id) {
    case Id::PngBlip:
        m_picture.format = Format::Png;
        return;
    case Id::JpegBlip:
        m_picture.format = Format::Jpeg;
        return;
    case Id::DibBitmap:
        m_picture.format = Format::Dib;
        return;
    case Id::WBitmap:
        m_picture.format = Format::DeviceBitmap;
        return;
    case Id::WMetafile:
        m_picture.format = Format::Wmf;
        return;
    case Id::EmfBlip:
        m_picture.format = Format::Emf;
        return;
    case Id::PicW:
        m_picture.picW = token.parameter;
        return;
    case Id::PicH:
        m_picture.picH = token.parameter;
        return;
    case Id::PicWGoal:
        m_picture.goalW = token.parameter;
        return;
    case Id::PicHGoal:
        m_picture.goalH = token.parameter;
        return;
    case Id::PicScaleX:
        m_picture.scaleX = token.parameter;
        return;
    case Id::PicScaleY:
        m_picture.scaleY = token.parameter;
        return;
    case Id::WbmBitsPixel:
        m_picture.bitsPerPixel = token.parameter;
        return;
    case Id::WbmWidthBytes:
        m_picture.widthBytes = token.parameter;
        return;
    default:
        return;
    }
}

void Parser::resolveList(RtfParaState& para) const
{
    para.list = RtfListKind::None;
    para.listIndent = 0;
    if (para.listOverride > 0) {
        const int listId = m_overrides.value(para.listOverride, 0);
        for (const ListDef& list : m_lists) {
            if (list.id != listId)
                continue;
            const size_t level = size_t(para.listLevel);
            para.list = level < list.levelFormats.size() ? listKindOfFormat(list.levelFormats[level])
                                                         : RtfListKind::Bullet;
            break;
        }
        if (para.list == RtfListKind::None && m_lists.empty())
            para.list = RtfListKind::Bullet;
        para.listIndent = para.listLevel + 1;
    } else if (para.numbering != RtfListKind::None) {
        para.list = para.numbering;
        para.listIndent = std::clamp(int(std::lround(para.leftIndent / 720.0)), 1, 9);
    }
    if (para.list == RtfListKind::None)
        para.listIndent = 0;
}

void Parser::paragraph()
{
    flush();
    if (top().chars.hidden)
        return;
    beginContent();
    RtfParaState para = top().para;
    resolveList(para);
    m_sink.paragraphEnd(para, top().chars);
    m_paragraphPending = true;
}

void Parser::cell()
{
    flush();
    if (!m_inTable) {
        m_sink.tableStart(m_row);
        m_inTable = true;
    }
    RtfParaState para = top().para;
    resolveList(para);
    m_sink.cellEnd(para, top().chars, m_paragraphPending);
    m_paragraphPending = false;
}

void Parser::row()
{
    flush();
    if (!m_inTable)
        return;
    m_paragraphPending = false;
    m_sink.rowEnd(m_row);
}

RtfReadPicture Parser::makePicture(QByteArray raw) const
{
    RtfReadPicture picture;
    picture.raw = std::move(raw);
    if (m_wantPictureData)
        picture.image = RtfPictures::decode(m_picture);
    picture.shown = !picture.image.isNull();
    picture.size = RtfPictures::displaySize(m_picture, picture.image);
    if (!picture.shown)
        picture.image = RtfPictures::placeholder();
    return picture;
}

void Parser::finishPicture(const GroupState& closed, qsizetype closingBrace)
{
    const qsizetype end = std::min(closingBrace + 1, m_input.size());
    QByteArray raw;
    if (m_wantPictureData)
        raw = m_input.sliced(closed.start, end - closed.start).toByteArray();
    RtfReadPicture picture = makePicture(std::move(raw));
    m_picture = RtfPictures::Picture{};
    if (m_object.active) {
        if (!m_object.hasResult) {
            m_object.result = std::move(picture);
            m_object.hasResult = true;
        }
        return;
    }
    if (top().dest != Dest::Text)
        return;
    beginContent();
    m_sink.picture(picture, top().chars);
}

void Parser::finishObject(qsizetype closingBrace)
{
    ObjectInProgress object = std::move(m_object);
    m_object = ObjectInProgress{};
    RtfReadPicture shown = object.hasResult ? std::move(object.result) : RtfReadPicture{};
    if (!object.hasResult) {
        shown.image = RtfPictures::placeholder();
        shown.shown = false;
        shown.size = QSizeF(32, 32);
    }
    if (object.width > 0 && object.height > 0)
        shown.size = QSizeF(std::clamp(object.width * object.scaleX / 100.0 / 15.0, 1.0, 20000.0),
                            std::clamp(object.height * object.scaleY / 100.0 / 15.0, 1.0, 20000.0));
    shown.raw.clear();
    if (m_wantPictureData) {
        const qsizetype end = std::min(closingBrace + 1, m_input.size());
        shown.raw = m_input.sliced(object.start, end - object.start).toByteArray();
    }
    shown.rawOnly = true; // an object is always written back as it came
    if (top().dest != Dest::Text)
        return;
    beginContent();
    m_sink.picture(shown, top().chars);
}

void Parser::finishFont()
{
    QByteArray name = m_entryBytes.trimmed();
    m_entryBytes.clear();
    const int codePage = m_fontCodePage;
    RtfFont font;
    font.codePage = codePage;
    font.name = Cp1252::decode(name, codePage > 0 ? codePage : m_tables.codePage).trimmed();
    m_tables.fonts.insert(m_fontIndex, font);
    m_fontCodePage = 0;
}

void Parser::finishColor()
{
    m_tables.colors.push_back(m_colorSet ? QColor(std::clamp(m_red, 0, 255), std::clamp(m_green, 0, 255),
                                                  std::clamp(m_blue, 0, 255))
                                         : QColor());
    m_red = m_green = m_blue = 0;
    m_colorSet = false;
}

void Parser::finishStyle()
{
    const QByteArray name = m_entryBytes.trimmed().toLower();
    m_entryBytes.clear();
    int level = m_styleLevel >= 0 && m_styleLevel < 9 ? m_styleLevel + 1 : 0;
    if (level == 0 && name.startsWith("heading ")) {
        bool ok = false;
        const int number = name.mid(8).toInt(&ok);
        if (ok && number >= 1 && number <= 9)
            level = number;
    }
    if (level > 0)
        m_tables.headingLevels.insert(m_styleNumber, level);
    m_styleNumber = 0;
    m_styleLevel = -1;
}

} // namespace

void parseRtf(QByteArrayView input, RtfSink& sink)
{
    Parser parser(input, sink);
    parser.run();
}
