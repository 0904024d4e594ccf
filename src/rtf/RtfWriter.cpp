/*
 * Turns a QTextDocument into RTF bytes. write() first stores the raw text and the format list, and
 * collect() gathers the fonts, colours and heading levels that the header's tables need. After
 * that, writeFrame walks blocks and tables in document order and appends everything to m_out.
 * Character format words are built once per format index in m_charWords, using a swap with m_out,
 * so they depend on the tables being complete. The Rtf functions at the end escape text, tell
 * picture kinds apart, and rewrite RTF so that non-PNG/JPEG pictures become PNG groups and
 * \nonshppict copies are dropped.
 */
#include "rtf/RtfWriter.h"

#include "common/Cp1252.h"
#include "rtf/Rtf.h"
#include "rtf/RtfPictures.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <charconv>
#include <cmath>

namespace {

// Each pixel counts as 15 twips, so 10 px becomes 150 twips.
constexpr double TwipsPerPixel = 15.0;
// Index of the "Symbol" entry that collect() puts second in the font table; the header gives it
// \fcharset2.
constexpr int SymbolFont = 1;
// Shared out among columns without a fixed width, and the base for percentage widths. For example,
// 3 columns get 3212 twips each.
constexpr int DefaultTextWidthTwips = 9638;

// Windows-1252 byte of each character that has one; 0 for the rest.
const QHash<char16_t, unsigned char>& cp1252Bytes()
{
    // Built on first use by decoding the bytes 0x80 to 0xFF and mapping each decoded character
    // back to its byte. Characters below 0x80 are never looked up here.
    static const QHash<char16_t, unsigned char> bytes = [] {
        QHash<char16_t, unsigned char> result;
        QByteArray high(128, '\0');
        for (int i = 0; i < 128; ++i)
            high[i] = char(0x80 + i);
        const QString decoded = Cp1252::decode(high);
        // Bounded by both sizes in case the decoded string's length differs from 128.
        for (int i = 0; i < decoded.size() && i < 128; ++i)
            result.insert(decoded[i].unicode(), static_cast<unsigned char>(0x80 + i));
        return result;
    }();
    return bytes;
}

int twips(double pixels)
{
    // std::lround rounds halves away from zero, so 1.5 px gives 22.5 and then 23 twips.
    return int(std::lround(pixels * TwipsPerPixel));
}

QString familyOf(const QTextCharFormat& format)
{
    const QStringList families = format.fontFamilies().toStringList();
    // Only the first family counts for the font table.
    return families.isEmpty() ? QString() : families.constFirst();
}

bool isBullet(QTextListFormat::Style style)
{
    return style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle ||
           style == QTextListFormat::ListSquare;
}

// Any style other than the four alphabetic and roman ones gets decimal numbering; bullets never
// reach here because writeListLabel tests them first.
const char* numberingWord(QTextListFormat::Style style)
{
    switch (style) {
    case QTextListFormat::ListLowerAlpha:
        return "\\pnlcltr";
    case QTextListFormat::ListUpperAlpha:
        return "\\pnucltr";
    case QTextListFormat::ListLowerRoman:
        return "\\pnlcrm";
    case QTextListFormat::ListUpperRoman:
        return "\\pnucrm";
    default:
        return "\\pndec";
    }
}

QImage imageOf(const QTextDocument& doc, const QString& name)
{
    // The resource may be an image or encoded bytes. The image is tried first, then the bytes are
    // decoded, and otherwise a null image comes back.
    const QVariant resource = doc.resource(QTextDocument::ImageResource, QUrl(name));
    if (resource.canConvert<QImage>()) {
        const QImage image = qvariant_cast<QImage>(resource);
        if (!image.isNull())
            return image;
    }
    if (resource.typeId() == QMetaType::QByteArray)
        return QImage::fromData(resource.toByteArray());
    return {};
}

bool passesUnchanged(char16_t u)
{
    // Printable ASCII other than the three RTF specials, which appendPlainStretch can copy byte
    // for byte.
    return u >= 0x20 && u < 0x80 && u != u'\\' && u != u'{' && u != u'}';
}

// Most of a body is plain ASCII: such a stretch goes out in one piece.
qsizetype appendPlainStretch(QByteArray& out, QStringView text)
{
    qsizetype length = 0;
    while (length < text.size() && passesUnchanged(text[length].unicode()))
        ++length;
    if (length == 0)
        return 0;
    const qsizetype start = out.size();
    // Grows the buffer once and writes into it directly instead of appending one character at a
    // time.
    out.resize(start + length);
    char* to = out.data() + start;
    for (qsizetype i = 0; i < length; ++i)
        to[i] = char(text[i].unicode());
    return length;
}

// Text as RTF: the RTF specials escaped, Windows-1252 as \'xx, the rest as \uN with a '?' fallback.
void appendText(QByteArray& out, QStringView text)
{
    const auto& bytes = cp1252Bytes();
    for (qsizetype at = 0; at < text.size(); ++at) {
        // After a special character is handled, continue moves on through ++at. For "a{b", "a" is
        // copied, '{' becomes "\{", and then "b" is copied.
        at += appendPlainStretch(out, text.sliced(at));
        if (at == text.size())
            break;
        const char16_t u = text[at].unicode();
        switch (u) {
        case u'\\':
            out += "\\\\";
            continue;
        case u'{':
            out += "\\{";
            continue;
        case u'}':
            out += "\\}";
            continue;
        case u'\t':
            out += "\\tab ";
            continue;
        case 0x2028:
            out += "\\line ";
            continue;
        case 0x00A0:
            out += "\\~";
            continue;
        case 0xFFFC:
            // Dropped because pictures are written from their image format, not from this
            // character.
            continue;
        default:
            break;
        }
        // The remaining control characters have no RTF form here and are dropped.
        if (u < 0x20)
            continue;
        if (u < 0x80) {
            out += char(u);
            continue;
        }
        if (const auto it = bytes.constFind(u); it != bytes.constEnd()) {
            // Two uppercase hex digits, so the byte 0xE9 is written as "\'E9".
            static constexpr char digits[] = "0123456789ABCDEF";
            const unsigned char byte = *it;
            out += "\\'";
            out += digits[byte >> 4];
            out += digits[byte & 0x0F];
            continue;
        }
        out += "\\u";
        out += QByteArray::number(int(static_cast<short>(u))); // signed, as RTF readers expect
        out += '?';
    }
}

} // namespace

RtfWriter::RtfWriter(const QTextDocument& doc) : m_doc(doc) {}

QByteArray RtfWriter::write()
{
    // Fragments are written as slices of the whole text, not as strings of their own.
    m_text = m_doc.toRawText();
    m_allFormats = m_doc.allFormats();
    // An empty entry means the words for that format have not been built yet.
    m_charWords.assign(size_t(m_allFormats.size()), QByteArray());
    // Plain text grows by about a third as RTF; the format words come on top.
    m_out.reserve(m_text.size() * 3 / 2 + 1024);
    // Must come before writeHeader and before any charWords call, since both depend on the
    // complete font and colour tables.
    collect();
    writeHeader();
    writeFrame(m_doc.rootFrame());
    // Closes the group opened by "{\rtf1" in the header.
    m_out += "}\r\n";
    return m_out;
}

void RtfWriter::collect()
{
    const QFont font = m_doc.defaultFont();
    m_defaultPoints = font.pointSizeF() > 0 ? font.pointSizeF() : 12.0;
    m_fonts = {font.family().isEmpty() ? QStringLiteral("Arial") : font.family(), QStringLiteral("Symbol")};
    m_fontIndex.insert(m_fonts[0], 0);
    // Colour index 0 is a placeholder that the header writes as the bare leading ";", so
    // colorIndex falls back to it for unknown colours.
    m_colors = {QColor()};
    // A body uses a few formats thousands of times: each is looked at once.
    std::vector<bool> seen(size_t(m_allFormats.size()), false);
    const auto collectOnce = [&](int index) {
        if (index < 0 || size_t(index) >= seen.size() || seen[size_t(index)])
            return;
        seen[size_t(index)] = true;
        // Runs once per distinct format index, however many fragments use it.
        collectFormat(m_allFormats[index].toCharFormat());
    };
    for (QTextBlock block = m_doc.begin(); block.isValid(); block = block.next()) {
        // The block's own character format is collected too, because writeParagraphFormat writes
        // its words.
        collectOnce(block.charFormatIndex());
        for (auto it = block.begin(); !it.atEnd(); ++it)
            collectOnce(it.fragment().charFormatIndex());
        const int level = block.blockFormat().headingLevel();
        // Keeps the distinct levels 1 to 9, sorted below so that the stylesheet lists them in
        // order.
        if (level > 0 && level <= 9 && !m_headingLevels.contains(level))
            m_headingLevels.append(level);
    }
    std::sort(m_headingLevels.begin(), m_headingLevels.end());
}

void RtfWriter::collectFormat(const QTextCharFormat& format)
{
    const QString family = familyOf(format);
    if (!family.isEmpty() && !m_fontIndex.contains(family)) {
        // New families get the next index in the order they are first seen.
        m_fontIndex.insert(family, int(m_fonts.size()));
        m_fonts.append(family);
    }
    for (const QBrush& brush : {format.foreground(), format.background()}) {
        if (brush.style() == Qt::NoBrush)
            continue;
        // Colours are keyed by rgb(), which drops alpha, so colours that differ only in alpha
        // share one entry.
        const QRgb rgb = brush.color().rgb();
        if (!m_colorIndex.contains(rgb)) {
            m_colorIndex.insert(rgb, int(m_colors.size()));
            m_colors.append(brush.color());
        }
    }
}

int RtfWriter::fontIndex(const QTextCharFormat& format) const
{
    // Families missing from the table fall back to font 0.
    return m_fontIndex.value(familyOf(format), 0);
}

int RtfWriter::colorIndex(const QColor& color) const
{
    return m_colorIndex.value(color.rgb(), 0);
}

void RtfWriter::writeWord(const char* word, int value)
{
    m_out += word;
    char digits[16];
    // Sixteen bytes hold any int. For example, ("\fs", 24) appends "\fs24".
    const auto end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
    m_out.append(digits, end - digits);
}

void RtfWriter::writeHeader()
{
    m_out += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl";
    for (int i = 0; i < m_fonts.size(); ++i) {
        writeWord("{\\f", i);
        m_out += i == SymbolFont ? "\\fnil\\fcharset2 " : "\\fnil\\fcharset0 ";
        writeText(m_fonts[i]);
        m_out += ";}";
    }
    m_out += "}\r\n{\\colortbl ;";
    // Starts at 1 because entry 0 was already written as the bare ";".
    for (int i = 1; i < m_colors.size(); ++i) {
        writeWord("\\red", m_colors[i].red());
        writeWord("\\green", m_colors[i].green());
        writeWord("\\blue", m_colors[i].blue());
        m_out += ';';
    }
    m_out += "}\r\n";
    if (!m_headingLevels.isEmpty()) {
        // Level 2, for example, gives "{\s2\outlinelevel1 heading 2;}", and writeParagraphFormat
        // refers to it with \s2.
        m_out += "{\\stylesheet{\\s0 Normal;}";
        for (const int level : m_headingLevels) {
            writeWord("{\\s", level);
            writeWord("\\outlinelevel", level - 1);
            writeWord(" heading ", level);
            m_out += ";}";
        }
        m_out += "}\r\n";
    }
    m_out += "\\viewkind4\\uc1\r\n";
}

void RtfWriter::writeFrame(const QTextFrame* frame)
{
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        if (const QTextFrame* child = it.currentFrame()) {
            if (const auto* table = qobject_cast<const QTextTable*>(child))
                writeTable(table);
            else
                writeFrame(child);
        } else {
            const QTextBlock block = it.currentBlock();
            // When the next block continues this paragraph, no \par is written, so both blocks
            // become one RTF paragraph.
            const bool joined = block.next().isValid() && block.next().userState() == Rtf::ContinuesParagraph;
            writeBlock(block, false, joined ? "" : "\\par\r\n");
        }
    }
}

QList<int> RtfWriter::columnRightEdges(const QTextTable* table) const
{
    const QTextTableFormat format = table->format();
    const int columns = table->columns();
    const QList<QTextLength> widths = format.columnWidthConstraints();
    QList<int> rightEdges;
    // Edges add up from the table's left margin. With 2 columns and no constraints they are 4819
    // and 9638, and a 25% column is 2409 twips wide.
    int edge = twips(format.leftMargin());
    for (int column = 0; column < columns; ++column) {
        const QTextLength length = column < widths.size() ? widths[column] : QTextLength();
        int width = DefaultTextWidthTwips / columns;
        if (length.type() == QTextLength::FixedLength)
            width = twips(length.rawValue());
        else if (length.type() == QTextLength::PercentageLength)
            width = int(DefaultTextWidthTwips * length.rawValue() / 100.0);
        // At least one twip per column keeps the edges strictly increasing.
        edge += std::max(width, 1);
        rightEdges.append(edge);
    }
    return rightEdges;
}

void RtfWriter::writeCellBorders(const QTextTableCellFormat& format, int tableBorder)
{
    const qreal widths[4] = {format.topBorder(), format.leftBorder(), format.bottomBorder(),
                             format.rightBorder()};
    const QTextFrameFormat::BorderStyle styles[4] = {format.topBorderStyle(), format.leftBorderStyle(),
                                                     format.bottomBorderStyle(), format.rightBorderStyle()};
    static const char* const words[4] = {"\\clbrdrt", "\\clbrdrl", "\\clbrdrb", "\\clbrdrr"};
    for (int side = 0; side < 4; ++side) {
        // A cell without borders of its own shows the table's border.
        const bool own = format.hasProperty(QTextFormat::TableCellTopBorder + side);
        // A side with a width of zero or less writes no border words.
        int width = own ? twips(widths[side]) : tableBorder;
        if (own && styles[side] == QTextFrameFormat::BorderStyle_None)
            width = 0;
        if (width <= 0)
            continue;
        m_out += words[side];
        writeWord("\\brdrw", width);
        m_out += "\\brdrs";
    }
}

QList<QTextTableCell> RtfWriter::writeRowDefinition(const QTextTable* table, int row,
                                                    const QList<int>& rightEdges)
{
    const QTextTableFormat format = table->format();
    // Each row repeats its own definition: gap from cell padding, left edge from the table margin,
    // then borders and right edge for each cell.
    m_out += "\\trowd";
    writeWord("\\trgaph", twips(format.cellPadding()));
    writeWord("\\trleft", twips(format.leftMargin()));
    QList<QTextTableCell> cells;
    const int columns = table->columns();
    for (int column = 0; column < columns; ++column) {
        const QTextTableCell cell = table->cellAt(row, column);
        if (cell.column() != column)
            continue; // covered by a cell spanning columns
        cells.append(cell);
        writeCellBorders(cell.format().toTableCellFormat(), twips(format.border()));
        // The last column a cell covers, clamped to the table. A cell at column 1 with span 2 in 4
        // columns ends at rightEdges[2].
        const int last = std::min(columns - 1, column + std::max(1, cell.columnSpan()) - 1);
        writeWord("\\cellx", rightEdges[last]);
    }
    m_out += "\r\n";
    // The cells come back in column order, which is the order writeTable writes their contents.
    return cells;
}

void RtfWriter::writeTable(const QTextTable* table)
{
    const QList<int> rightEdges = columnRightEdges(table);
    for (int row = 0; row < table->rows(); ++row) {
        const QList<QTextTableCell> cells = writeRowDefinition(table, row, rightEdges);
        for (const QTextTableCell& cell : cells) {
            QList<QTextBlock> blocks;
            // A row covered by a cell spanning rows gets empty cells, so the number of \cell words
            // still matches the \cellx words.
            if (cell.row() == row) { // a cell spanning rows leaves the rows below it empty
                for (auto it = cell.begin(); !it.atEnd(); ++it)
                    if (!it.currentFrame())
                        blocks.append(it.currentBlock());
            }
            if (blocks.isEmpty())
                m_out += "\\pard\\intbl\\cell\r\n";
            for (int i = 0; i < blocks.size(); ++i)
                writeBlock(blocks[i], true, i + 1 == blocks.size() ? "\\cell\r\n" : "\\par\r\n");
        }
        m_out += "\\row\r\n";
    }
}

void RtfWriter::writeBlock(const QTextBlock& block, bool inTable, const char* terminator)
{
    // Outside tables, a continuation block keeps the format written for the block before it.
    const bool formatWritten = inTable || block.userState() != Rtf::ContinuesParagraph;
    if (formatWritten)
        writeParagraphFormat(block, inTable);
    QString openLink;
    const auto closeLink = [&] {
        if (!openLink.isNull())
            m_out += "}}}";
        openLink = QString();
    };
    // Fragments follow each other without gaps: each starts where the one before ended.
    int position = block.position();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int start = position;
        position += fragment.length();
        const QTextFormat& format = formatAt(fragment.charFormatIndex());
        const QString href = format.boolProperty(QTextFormat::IsAnchor)
                                 ? format.stringProperty(QTextFormat::AnchorHref)
                                 : QString();
        // Null and empty QStrings compare equal, so nullness is checked too: an anchor with an
        // empty href still closes an open link.
        if (href != openLink || href.isNull() != openLink.isNull()) {
            closeLink();
            if (!href.isEmpty()) {
                m_out += "{\\field{\\*\\fldinst{HYPERLINK \"";
                QString escaped = href;
                // Each backslash is doubled here and then escaped again by writeText, so it ends
                // up as four bytes.
                escaped.replace(u'\\', QStringLiteral("\\\\"));
                writeText(escaped);
                m_out += "\"}}{\\fldrslt{";
                openLink = href;
            }
        }
        if (format.isImageFormat()) {
            const QTextImageFormat image = format.toImageFormat();
            // Each character of an image fragment stands for one picture.
            for (int i = 0; i < fragment.length(); ++i)
                writePicture(image);
            continue;
        }
        const QStringView text = QStringView(m_text).sliced(start, fragment.length());
        // Text in the paragraph's own format needs no words of its own: table cells and plain
        // paragraphs would otherwise carry their format twice.
        if (formatWritten && openLink.isNull() && !charWords(block.charFormatIndex()).isEmpty() &&
            charWords(fragment.charFormatIndex()) == charWords(block.charFormatIndex())) {
            writeText(text);
            continue;
        }
        // The group keeps the fragment's words from reaching the text that follows.
        m_out += '{';
        writeCharFormat(fragment.charFormatIndex());
        writeText(text);
        m_out += '}';
    }
    closeLink();
    m_out += terminator;
}

void RtfWriter::writeParagraphFormat(const QTextBlock& block, bool inTable)
{
    const QTextBlockFormat format = block.blockFormat();
    // \pard resets paragraph properties, so only values that differ from the defaults follow.
    m_out += "\\pard";
    if (inTable)
        m_out += "\\intbl";
    const int level = format.headingLevel();
    if (level > 0 && level <= 9)
        writeWord("\\s", level);
    // Only the horizontal part counts. Centre is tested first, and left alignment writes nothing.
    const Qt::Alignment align = format.alignment() & Qt::AlignHorizontal_Mask;
    if (align & Qt::AlignHCenter)
        m_out += "\\qc";
    else if (align & Qt::AlignRight)
        m_out += "\\qr";
    else if (align & Qt::AlignJustify)
        m_out += "\\qj";
    const QTextList* list = block.textList();
    if (list) {
        writeListLabel(block);
        // Hanging indent of 360 twips with 720 per level, so indent 2 gives \fi-360\li1440. An
        // indent of 0 is treated as 1.
        const int indent = std::max(1, list->format().indent());
        writeWord("\\fi", -360);
        writeWord("\\li", 720 * indent);
    } else {
        if (const int value = twips(format.leftMargin()); value != 0)
            writeWord("\\li", value);
        if (const int value = twips(format.textIndent()); value != 0)
            writeWord("\\fi", value);
    }
    if (const int value = twips(format.rightMargin()); value != 0)
        writeWord("\\ri", value);
    if (const int value = twips(format.topMargin()); value != 0)
        writeWord("\\sb", value);
    if (const int value = twips(format.bottomMargin()); value != 0)
        writeWord("\\sa", value);
    switch (format.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        if (format.lineHeight() > 0 && format.lineHeight() != 100) {
            // Percent becomes a multiple of 240, so 150% gives \sl360\slmult1.
            writeWord("\\sl", int(std::lround(format.lineHeight() * 240.0 / 100.0)));
            m_out += "\\slmult1";
        }
        break;
    case QTextBlockFormat::MinimumHeight:
        writeWord("\\sl", twips(format.lineHeight()));
        m_out += "\\slmult0";
        break;
    case QTextBlockFormat::FixedHeight:
        // A negative \sl with \slmult0 asks for exactly that line height.
        writeWord("\\sl", -twips(format.lineHeight()));
        m_out += "\\slmult0";
        break;
    default:
        break;
    }
    // \pard keeps the character formats: the words of the paragraph before still hold.
    const QByteArray& words = charWords(block.charFormatIndex());
    // Words are empty only for an out-of-range index. Otherwise, a paragraph with the same words
    // as the previous one writes just a space.
    if (words.isEmpty() || words != m_paragraphCharWords) {
        writeCharFormat(block.charFormatIndex());
        m_paragraphCharWords = words;
    } else {
        m_out += ' '; // ends the last word, as the character words do
    }
}

void RtfWriter::writeListLabel(const QTextBlock& block)
{
    const QTextList* list = block.textList();
    const QTextListFormat::Style style = list->format().style();
    // Both parts use the Symbol font index and the same byte.
    if (isBullet(style)) {
        // The rich-edit form; \pntext is what readers without list support show.
        writeWord("{\\pntext\\f", SymbolFont);
        m_out += "\\'B7\\tab}";
        writeWord("{\\*\\pn\\pnlvlblt\\pnf", SymbolFont);
        m_out += "\\pnindent0{\\pntxtb\\'B7}}";
        return;
    }
    m_out += "{\\pntext\\f0 ";
    writeText(list->itemText(block));
    // The \pntext carries the item's label from QTextList::itemText, and the \pn group numbers
    // from 1 with a '.' after.
    m_out += "\\tab}{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0\\pnstart1";
    m_out += numberingWord(style);
    m_out += "{\\pntxta.}}";
}

const QTextFormat& RtfWriter::formatAt(int formatIndex) const
{
    // Out-of-range indexes get an empty default format instead.
    static const QTextFormat none;
    return formatIndex >= 0 && formatIndex < m_allFormats.size() ? m_allFormats[formatIndex] : none;
}

// The words of a format depend on it alone (the font and colour tables are fixed by then):
// each format's words are made once.
void RtfWriter::writeCharFormat(int formatIndex)
{
    if (formatIndex < 0 || size_t(formatIndex) >= m_charWords.size()) {
        // Out-of-range indexes get default-format words, which are not cached.
        writeCharFormat(QTextCharFormat());
        return;
    }
    m_out += charWords(formatIndex);
}

const QByteArray& RtfWriter::charWords(int formatIndex)
{
    static const QByteArray none;
    if (formatIndex < 0 || size_t(formatIndex) >= m_charWords.size())
        return none;
    QByteArray& words = m_charWords[size_t(formatIndex)];
    // Built entries are never empty, since they begin with \plain, so empty reliably means "not
    // built yet".
    if (words.isEmpty()) { // every format's words begin with \plain
        // The words are written where writeWord writes, then moved aside.
        std::swap(words, m_out);
        writeCharFormat(m_allFormats[formatIndex].toCharFormat());
        std::swap(words, m_out);
    }
    return words;
}

void RtfWriter::writeCharFormat(const QTextCharFormat& format)
{
    m_out += "\\plain";
    writeWord("\\f", fontIndex(format));
    // Uses the format's size only when it is set and positive, else the document default. \fs
    // counts half-points, so 10.5 pt gives \fs21.
    const double points = format.hasProperty(QTextFormat::FontPointSize) && format.fontPointSize() > 0
                              ? format.fontPointSize()
                              : m_defaultPoints;
    writeWord("\\fs", int(std::lround(points * 2)));
    // DemiBold and anything heavier counts as bold.
    if (format.fontWeight() >= QFont::DemiBold)
        m_out += "\\b";
    if (format.fontItalic())
        m_out += "\\i";
    if (format.fontUnderline())
        m_out += "\\ul";
    if (format.fontStrikeOut())
        m_out += "\\strike";
    if (format.foreground().style() != Qt::NoBrush)
        writeWord("\\cf", colorIndex(format.foreground().color()));
    if (format.background().style() != Qt::NoBrush)
        writeWord("\\highlight", colorIndex(format.background().color()));
    if (const int offset = Rtf::baselineOffsetTwips(format); offset > 0)
        writeWord("\\up", (offset + 5) / 10);
    else if (offset < 0)
        writeWord("\\dn", (-offset + 5) / 10);
    else if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        m_out += "\\super";
    else if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
        m_out += "\\sub";
    // Ends the last control word, so the text after it is not read as part of that word.
    m_out += ' ';
}

void RtfWriter::writeText(QStringView text)
{
    appendText(m_out, text);
}

void RtfWriter::writePicture(const QTextImageFormat& format)
{
    const QByteArray raw = format.property(Rtf::RawGroupProperty).toByteArray();
    const QSizeF shownSize(format.width(), format.height());
    if (!raw.isEmpty()) {
        if (format.boolProperty(Rtf::RawOnlyProperty) || format.boolProperty(Rtf::PlaceholderProperty)) {
            // Groups kept as raw only, and placeholders, are written back exactly as they were
            // read.
            m_out += raw;
            return;
        }
        const QSizeF readSize = format.property(Rtf::RawSizeProperty).toSizeF();
        // The stored group is reused only while the shown size is within half a pixel of the size
        // recorded when it was read.
        const bool unchanged = std::abs(readSize.width() - shownSize.width()) < 0.5 &&
                               std::abs(readSize.height() - shownSize.height()) < 0.5;
        if (unchanged) {
            // A PNG or JPEG group gets the metafile copy again that its reading left out.
            if (Rtf::isPngOrJpegGroup(raw))
                m_out += RtfPictures::withMetafileCopy(raw, imageOf(m_doc, format.name()), shownSize);
            else
                m_out += raw;
            return;
        }
    }
    const QImage image = imageOf(m_doc, format.name());
    if (image.isNull())
        return;
    // A width or height of zero or less falls back to the image's pixel size.
    const QSizeF shown(shownSize.width() > 0 ? shownSize.width() : image.width(),
                       shownSize.height() > 0 ? shownSize.height() : image.height());
    m_out += RtfPictures::withMetafileCopy(RtfPictures::compactGroupOf(image, shown), image, shown);
}

namespace {

// The copies of pictures for readers that show no PNG or JPEG (\nonshppict groups): word
// processors read the \shppict beside them, so a file for them is smaller without.
QByteArray withoutMetafileCopies(const QByteArray& rtf)
{
    static const QByteArray start = "{\\nonshppict";
    QByteArray result;
    qsizetype from = 0;
    for (qsizetype at = rtf.indexOf(start); at >= 0; at = rtf.indexOf(start, from)) {
        result += QByteArrayView(rtf).sliced(from, at - from);
        int depth = 0;
        qsizetype end = at;
        // Depth counts braces from the "{\nonshppict" itself, and a backslash skips the byte after
        // it. Without a closing brace, everything from the group's start is dropped.
        for (; end < rtf.size(); ++end) {
            if (rtf[end] == '\\')
                ++end; // an escaped brace or backslash
            else if (rtf[end] == '{')
                ++depth;
            else if (rtf[end] == '}' && --depth == 0)
                break;
        }
        from = std::min(end + 1, rtf.size());
    }
    // Nothing was found, so the input comes back as it was.
    if (from == 0)
        return rtf;
    result += QByteArrayView(rtf).sliced(from);
    return result;
}

} // namespace

namespace Rtf {

// The kind of a picture group is its first picture-kind word; the hex data after it holds no
// backslash, so the search cannot stray into the data.
bool isPngOrJpegGroup(QByteArrayView group)
{
    // The negative lookahead keeps a longer control word that merely starts with one of these
    // names from matching.
    static const QRegularExpression kind(QStringLiteral(
        R"(\\(pngblip|jpegblip|dibitmap|wbitmap|wmetafile|emfblip|macpict|pmmetafile)(?![a-z]))"));
    const QRegularExpressionMatch found =
        kind.match(QString::fromLatin1(group.first(std::min<qsizetype>(512, group.size()))));
    // True only for \pngblip and \jpegblip. For example, "\emfblip" gives false, and so does
    // "\wmetafile".
    return found.hasMatch() && found.capturedView(1).endsWith(QLatin1String("blip")) &&
           found.capturedView(1) != QLatin1String("emfblip");
}

QByteArray withPicturesForOtherPrograms(const QByteArray& rtf)
{
    // The RTF is read into a scratch document only to find its pictures. Each distinct raw group
    // that is not PNG/JPEG and whose image decodes gets a PNG group.
    QTextDocument doc;
    read(rtf, doc);
    QHash<QByteArray, QByteArray> replacements;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat() || format.boolProperty(PlaceholderProperty) ||
                format.boolProperty(RawOnlyProperty))
                continue;
            const QByteArray raw = format.property(RawGroupProperty).toByteArray();
            if (raw.isEmpty() || replacements.contains(raw) || isPngOrJpegGroup(raw))
                continue;
            const QTextImageFormat picture = format.toImageFormat();
            const QImage image = imageOf(doc, picture.name());
            if (!image.isNull())
                replacements.insert(
                    raw, RtfPictures::pngGroupOf(image, QSizeF(picture.width(), picture.height())));
        }
    }
    QByteArray result = withoutMetafileCopies(rtf);
    for (auto it = replacements.cbegin(); it != replacements.cend(); ++it)
        result.replace(it.key(), it.value());
    return result;
}

QByteArray write(const QTextDocument& doc)
{
    return RtfWriter(doc).write();
}

QByteArray escapeText(const QString& text)
{
    QByteArray out;
    // The same escaping as body text, for callers that build RTF around it.
    appendText(out, text);
    return out;
}

} // namespace Rtf
