/*
 * Reads RTF bytes through a token stream, keeps a stack of group states, and reports text,
 * paragraphs, tables, pictures and the last paragraph to an RtfSink. run() pulls tokens: braces
 * push or pop a copy of the top state, control words are looked up in the control-word table, and
 * text and hex bytes go to handleBytes, which routes them by the current destination. Text bytes
 * wait in a pending buffer until flush(), which runs before every group change and formatting
 * word, so each run reaches the sink with the character state it was read under. The helpers at
 * the top map charsets to code pages, decode Windows-1252 by table, strip control characters and
 * unpaired surrogates, and pull HYPERLINK targets.
 */
#include "rtf/RtfReader.h"

#include "common/Cp1252.h"
#include "rtf/RtfParser.h"

#include <algorithm>
#include <array>
#include <cmath>

using namespace RtfParsing;

// Index 0 and any index outside the table give an invalid QColor, the automatic colour; with three
// entries only 1 and 2 yield a colour.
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

// A font's own code page wins only when positive; an unknown font index or a code page of 0 falls
// back to the document's.
int RtfTables::codePageOf(int fontIndex) const
{
    const RtfFont* entry = font(fontIndex);
    return entry && entry->codePage > 0 ? entry->codePage : codePage;
}

QString plainTextOfNonRtf(const QByteArray& bytes)
{
    QString text = Cp1252::decode(bytes);
    // CRLF is replaced before lone CR so that "\r\n" becomes one line feed, not two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    sanitize(text);
    return text;
}

// Only spaces, tabs, CR and LF are skipped, so "  \n{\rtf1" is accepted but any other leading byte
// is not.
bool looksLikeRtf(QByteArrayView bytes)
{
    qsizetype i = 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n'))
        ++i;
    const QByteArrayView rest = bytes.sliced(i);
    return rest.startsWith("{\\rtf") || rest.startsWith("{\\urtf");
}

namespace RtfParsing {

// Charsets not listed give 0.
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

// Format 255 means no numbering; formats not listed read as decimal.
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
    // Built once, on first use, by decoding all 256 byte values; if the decoded string is shorter
    // than 256, the bytes past its end map to the code point of the same value.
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
    // A run with no byte above 0x7F skips the font lookup and goes through the Windows-1252 table.
    const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
    const int codePage = ascii ? 1252 : tables.codePageOf(font);
    if (codePage == 1252) {
        const auto& table = cp1252Table();
        const qsizetype start = out.size();
        // One resize, then a fill in place: each byte becomes exactly one UTF-16 unit.
        out.resize(start + bytes.size());
        QChar* p = out.data() + start;
        for (const char byte : bytes)
            *p++ = QChar(table[static_cast<unsigned char>(byte)]);
        return;
    }
    out += Cp1252::decode(bytes, codePage);
}

// Keeps tab, line feed, everything from 0x20 up and well-formed surrogate pairs, drops other
// control characters, replaces unpaired surrogates with U+FFFD and compacts the string in place.
void sanitize(QString& text)
{
    const auto clean = [](QChar c) {
        const char16_t u = c.unicode();
        // (u & 0xF800) == 0xD800 holds for D800..DFFF, so any surrogate, even a paired one, takes
        // the slower loop below.
        return (u >= 0x20 || u == u'\t' || u == u'\n') && (u & 0xF800) != 0xD800;
    };
    if (std::all_of(text.cbegin(), text.cend(), clean))
        return;
    qsizetype out = 0;
    const qsizetype n = text.size();
    QChar* p = text.data();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = p[i];
        // For example, D83D DE00 is copied as a pair, while a lone DE00 becomes U+FFFD.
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

// Gives an empty string unless the instruction starts with HYPERLINK in any case; ` HYPERLINK
// "page.html" \o "tip"` gives page.html, and an unclosed quote takes the rest of the line.
QString hyperlinkTarget(const QString& instruction)
{
    const QString trimmed = instruction.trimmed();
    if (!trimmed.startsWith(u"HYPERLINK", Qt::CaseInsensitive))
        return {};
    // 9 is the length of "HYPERLINK".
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
    // Doubled backslashes in the instruction stand for one.
    target.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    return target;
}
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
        // Set only by the token just read, so \* marks only the control word that follows it.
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
    // When the document's group never closed, the final paragraph takes the state that is on top
    // now.
    if (!m_haveFinal) {
        m_finalPara = top().para;
        m_finalChars = top().chars;
    }
    resolveList(m_finalPara);
    // The last argument is true when the last paragraph was not ended by \par.
    m_sink.finish(m_finalPara, m_finalChars, !m_paragraphPending);
}

void Parser::openGroup(qsizetype offset)
{
    flush();
    m_skip = 0;
    m_started = true;
    // Past MaxKeptDepth only the depth is counted, and words inside change the deepest kept state.
    if (m_stack.size() > MaxKeptDepth) {
        ++m_extraDepth;
        return;
    }
    GroupState state = top();
    // The copy inherits formatting but not opens, so only the group that held the destination word
    // runs its end action.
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
    // Two entries means the document's own group is closing: its paragraph and character state
    // become the final ones.
    if (m_stack.size() == 2) {
        m_finalPara = top().para;
        m_finalChars = top().chars;
        m_haveFinal = true;
    }
    // Copied out because pop_back destroys it.
    const GroupState closed = top();
    m_stack.pop_back();
    endOfGroup(closed, offset);
    if (m_stack.size() == 1 && m_started)
        m_done = true; // the document's group has ended; what follows is not RTF
}

void Parser::endOfGroup(const GroupState& closed, qsizetype closingBrace)
{
    // A font or style entry with no closing ';' is completed when its table's group ends.
    if (closed.dest == Dest::FontTable && !m_entryBytes.isEmpty())
        finishFont();
    if (closed.dest == Dest::StyleSheet && !m_entryBytes.isEmpty())
        finishStyle();
    switch (closed.opens) {
    case Opens::Picture:
        finishPicture(closed, closingBrace);
        break;
    case Opens::Numbering:
        // The \pn group's numbering goes to the paragraph state of the group around it.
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
    // The tokenizer jumps to the matching brace and gives its offset; closeGroup then pops the
    // state as if the group had been read.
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
    // Sanitizing can leave nothing, for example a run of control characters only, and then the
    // sink gets no call.
    sanitize(m_pendingText);
    if (m_pendingText.isEmpty())
        return;
    m_sink.text(m_pendingText, top().chars);
    m_pendingText.resize(0);
}

// Runs at the first content of a run: it opens or closes the table when the paragraph's \intbl
// differs from the current mode, and only then emits a deferred paragraphStart. Crossing a table
// edge drops the pending start.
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
    // Text outside the Text destination, or hidden, is dropped.
    if (top().dest != Dest::Text || top().chars.hidden)
        return;
    if (m_pendingBytes.isEmpty() && m_pendingText.isEmpty())
        beginContent();
    // Pending bytes are decoded first so they stay ahead of the new text.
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
        // Text and hex bytes join here undecoded, so a character written as several \'xx escapes
        // is decoded from all its bytes at flush.
        m_pendingBytes.append(bytes.data(), qsizetype(bytes.size()));
        return;
    case Dest::FieldInstruction:
        if (!m_fields.empty())
            m_fields.back().instruction.append(bytes.data(), qsizetype(bytes.size()));
        return;
    case Dest::FontTable:
    case Dest::StyleSheet:
        // A ';' ends a font or style entry; every other byte is added to the entry.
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
        // In the colour table, text bytes other than ';' are ignored.
        for (const char c : bytes)
            if (c == ';')
                finishColor();
        return;
    case Dest::Picture: {
        if (!m_wantPictureData)
            return;
        // -1 marks bytes that are not hex digits, so blanks and line breaks inside picture data
        // are skipped.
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
            // m_hexHigh keeps a high nibble across calls: "4" at the end of one run and "1" at the
            // start of the next give byte 0x41.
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
    // Negative parameters are the signed form: -10 becomes 65526. Larger values keep their low 16
    // bits.
    const auto unit = char16_t(value < 0 ? value + 65536 : value & 0xFFFF);
    m_skip = top().uc;
    const QChar character(unit);
    if (top().dest == Dest::FieldInstruction && !m_fields.empty()) {
        // In a field instruction, the character is added as UTF-8 to the instruction's bytes.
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
    // A backslash before CR or LF ends the paragraph, as \par does.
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

void Parser::handleWord(const Token& read)
{
    const RtfControlWords::Entry* entry = RtfControlWords::find(read.word);
    // An unknown word after \* drops its whole group; any other unknown word is ignored.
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
    const Token token = withClampedParameter(entry->id, read);
    if (entry->id == Id::U) {
        if (token.hasParameter)
            handleUnicode(token.parameter);
        return;
    }
    if (entry->id == Id::Uc) {
        // Kept in the group state, so the count reverts when the group closes.
        top().uc = token.parameter;
        return;
    }
    flush();
    if (entry->kind == Kind::Destination) {
        handleDestination(entry->id);
        return;
    }
    // A value word without a parameter is ignored.
    if (entry->kind == Kind::Value && !token.hasParameter)
        return;
    // The word goes to each of the four handlers in turn.
    handleCharWord(entry->id, token);
    handleParaWord(entry->id, token);
    handleTableWord(entry->id, token);
    handlePictureWord(entry->id, token);
}

} // namespace RtfParsing

void parseRtf(QByteArrayView input, RtfSink& sink)
{
    Parser parser(input, sink);
    parser.run();
}
