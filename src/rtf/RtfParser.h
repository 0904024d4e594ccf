#pragma once

// The parser behind parseRtf(), shared by its source files; not for use elsewhere.

#include "rtf/RtfControlWords.h"
#include "rtf/RtfReader.h"
#include "rtf/RtfTokenizer.h"

#include <array>
#include <vector>

namespace RtfParsing {

using RtfControlWords::Id;
using RtfControlWords::Kind;
using Token = RtfTokenizer::Token;
using TokenType = RtfTokenizer::Type;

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

int charsetCodePage(int charset);
// The characters of the 256 Windows-1252 bytes.
const std::array<char16_t, 256>& cp1252Table();
RtfListKind listKindOfFormat(int nfc);
void appendDecoded(QString& out, const QByteArray& bytes, const RtfTables& tables, int font);
// Lone surrogates from broken \u pairs would upset the text layout, and control bytes are not text.
void sanitize(QString& text);
QString hyperlinkTarget(const QString& instruction);
// The token with its number brought into the range the word's meaning allows.
Token withClampedParameter(Id id, Token token);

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
    void handleWord(const Token& read);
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

} // namespace RtfParsing
