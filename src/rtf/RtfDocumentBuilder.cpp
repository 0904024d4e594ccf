/*
 * Turns the reader's events into content at a QTextCursor. Text arrives in pieces; pieces in one
 * character state are gathered in m_run and inserted as one run once the state changes or
 * structure follows. Character formats come from a small cache. Between tableStart() and
 * tableEnd(), events are only recorded; at the end the table is measured against the limits and
 * replayed into a QTextTable, or written as tab-separated paragraphs. In a real table, enterCell()
 * moves the cursor to the current cell only when content needs it, growing rows in batches;
 * tableEnd() trims the spare rows, then sets borders and merges short rows.
 */
#include "rtf/RtfDocumentBuilder.h"

#include "rtf/Rtf.h"

#include <QCryptographicHash>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

// RTF measures in twips, 1440 to the inch; 15 twips make one pixel at 96 pixels per inch.
constexpr double TwipsPerPixel = 15.0;
constexpr int MaxColumns = 64;
// The bound on rows × rows × columns below which short rows are merged in applyCellFormats().
constexpr qint64 MaxMergeWork = 4000000;
// The cache of character formats is cleared and restarted once it holds this many states.
constexpr size_t MaxCachedFormats = 32;

// Every kind without its own numbering, bullets included, becomes a disc.
QTextListFormat::Style listStyle(RtfListKind kind)
{
    switch (kind) {
    case RtfListKind::Decimal:
        return QTextListFormat::ListDecimal;
    case RtfListKind::LowerAlpha:
        return QTextListFormat::ListLowerAlpha;
    case RtfListKind::UpperAlpha:
        return QTextListFormat::ListUpperAlpha;
    case RtfListKind::LowerRoman:
        return QTextListFormat::ListLowerRoman;
    case RtfListKind::UpperRoman:
        return QTextListFormat::ListUpperRoman;
    default:
        return QTextListFormat::ListDisc;
    }
}

// The reader's alignment codes: 1 centred, 2 right, 3 justified; 0 and any other value mean left.
Qt::Alignment alignment(int align)
{
    switch (align) {
    case 1:
        return Qt::AlignHCenter;
    case 2:
        return Qt::AlignRight;
    case 3:
        return Qt::AlignJustify;
    default:
        return Qt::AlignLeft;
    }
}

double pixels(int twips)
{
    return twips / TwipsPerPixel;
}

// The borders array is read in the order top, left, bottom, right. A width of zero turns that
// side's style off, so no hairline is drawn.
void setBorders(QTextTableCellFormat& format, const RtfCellDef& cell)
{
    const double widths[4] = {pixels(cell.borders[0]), pixels(cell.borders[1]), pixels(cell.borders[2]),
                              pixels(cell.borders[3])};
    const auto style = [](double width) {
        return width > 0 ? QTextFrameFormat::BorderStyle_Solid : QTextFrameFormat::BorderStyle_None;
    };
    format.setTopBorder(widths[0]);
    format.setTopBorderStyle(style(widths[0]));
    format.setLeftBorder(widths[1]);
    format.setLeftBorderStyle(style(widths[1]));
    format.setBottomBorder(widths[2]);
    format.setBottomBorderStyle(style(widths[2]));
    format.setRightBorder(widths[3]);
    format.setRightBorderStyle(style(widths[3]));
    format.setBorderBrush(QBrush(Qt::black));
}

} // namespace

// wholeDocument is true when a whole document is loaded and false when RTF streams into a
// selection; finish() uses it to decide how the last paragraph ends.
RtfDocumentBuilder::RtfDocumentBuilder(const QTextCursor& cursor, bool wholeDocument,
                                       const Rtf::TableLimits& limits)
    : m_cursor(cursor), m_wholeDocument(wholeDocument), m_limits(limits)
{
}

// The cache is checked in two steps. First the last state used: consecutive runs often repeat a
// state, so this hits without a search. Then every cached state. For example, text that alternates
// bold and plain finds both in the cache after the first two runs.
QTextCharFormat RtfDocumentBuilder::charFormat(const RtfCharState& chars)
{
    if (m_lastFormat < m_formats.size() && m_formats[m_lastFormat].first == chars)
        return m_formats[m_lastFormat].second;
    const auto known = std::find_if(m_formats.begin(), m_formats.end(),
                                    [&chars](const auto& entry) { return entry.first == chars; });
    if (known != m_formats.end()) {
        m_lastFormat = size_t(known - m_formats.begin());
        return known->second;
    }
    // A body with endless distinct states must not make the search itself slow.
    if (m_formats.size() >= MaxCachedFormats)
        m_formats.clear();
    // The cache keeps states and their formats in pairs, so a format is built only once per
    // distinct state until the cache is cleared.
    m_formats.emplace_back(chars, makeCharFormat(chars));
    m_lastFormat = m_formats.size() - 1;
    return m_formats.back().second;
}

QTextCharFormat RtfDocumentBuilder::makeCharFormat(const RtfCharState& chars) const
{
    QTextCharFormat format;
    if (const RtfFont* font = tables->font(chars.font); font && !font->name.isEmpty())
        format.setFontFamilies({font->name});
    // The size is in half points, so the clamp keeps the font between 1 and 1638 points. A zero or
    // absurd \fs value cannot yield a size Qt refuses.
    const int halfPoints = std::clamp(chars.halfPoints, 2, 3276);
    format.setFontPointSize(halfPoints / 2.0);
    format.setFontWeight(chars.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(chars.italic);
    format.setFontUnderline(chars.underline);
    format.setFontStrikeOut(chars.strike);
    if (const QColor color = tables->color(chars.color); color.isValid())
        format.setForeground(color);
    if (const QColor color = tables->color(chars.highlight); color.isValid())
        format.setBackground(color);
    if (chars.vertical == 1)
        format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (chars.vertical == 2)
        format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    if (chars.upHalfPoints != 0)
        Rtf::setBaselineOffsetTwips(format, std::clamp(chars.upHalfPoints, -3276, 3276) * 10);
    // A link is an index into the links the reader collected; a negative index or one past the end
    // adds no anchor.
    if (chars.link >= 0 && size_t(chars.link) < tables->links.size()) {
        format.setAnchor(true);
        format.setAnchorHref(tables->links[size_t(chars.link)]);
    }
    return format;
}

void RtfDocumentBuilder::flushRun()
{
    if (m_run.isEmpty())
        return;
    // enterCell() comes first, so a run that opens a cell lands inside that cell and not before
    // the table.
    enterCell();
    m_cursor.insertText(m_run, charFormat(m_runChars));
    m_run.resize(0); // keeps the buffer for the next run
}

void RtfDocumentBuilder::enterCell(bool forContent)
{
    // Word processors allow 63 cells a row; more would let a small input build a huge grid.
    const int column = std::min(m_column, MaxColumns - 1);
    // Outside a table the cursor stays where it is; the clamp above has no effect then.
    if (!m_table)
        return;
    if (m_cursorRow == m_row && m_cursorColumn == column) {
        // The cells past the last column share it, each as a paragraph of its own: run
        // together they would make one word of all their text, which Qt lays out in
        // time that grows with the square of its length.
        if (forContent && m_column > m_cursorOverflow) {
            m_cursorOverflow = m_column;
            m_cursor.insertBlock();
        }
        return;
    }
    m_cursorOverflow = m_column;
    // Qt re-scans the whole table after every change of its shape: rows are added in growing
    // batches and the unused ones removed at the end, so that long tables load in linear time.
    if (m_row >= m_table->rows())
        m_table->appendRows(std::max(m_row - m_table->rows() + 1, m_table->rows() / 4));
    m_rowsUsed = std::max(m_rowsUsed, m_row + 1);
    if (column >= m_table->columns()) {
        m_table->appendColumns(column - m_table->columns() + 1);
        QTextTableFormat format = m_table->format();
        QList<QTextLength> widths = format.columnWidthConstraints();
        if (!widths.isEmpty()) {
            // New columns take the width of the last known column, so the constraint list keeps
            // one width per column.
            while (widths.size() < m_table->columns())
                widths.append(widths.constLast());
            format.setColumnWidthConstraints(widths);
            m_table->setFormat(format);
        }
    }
    QTextTableCell cell = m_table->cellAt(m_row, column);
    // The end of the cell is chosen, so text added after a paragraph of the cell follows it and
    // does not go before it.
    m_cursor = cell.lastCursorPosition();
    m_cursorRow = m_row;
    m_cursorColumn = column;
}

void RtfDocumentBuilder::text(const QString& text, const RtfCharState& chars)
{
    if (m_collecting) {
        record({TableEvent::Text, text, chars, {}, false, {}, {}});
        return;
    }
    // After a flattened table, new content must not join the paragraph of its last row.
    leaveFlatTable();
    // Only a change of character state ends the pending run; text in the same state is appended to
    // it.
    if (!m_run.isEmpty() && !(chars == m_runChars))
        flushRun();
    m_runChars = chars;
    m_run += text;
}

void RtfDocumentBuilder::paragraphStart()
{
    if (m_collecting) {
        record({TableEvent::ParagraphStart, {}, {}, {}, false, {}, {}});
        return;
    }
    // Cleared before the insertion: leaveFlatTable() calls back into this method, and the flag
    // stops that from happening twice.
    m_afterFlatTable = false; // this paragraph is the one that follows the table
    flushRun();
    enterCell();
    QTextBlockFormat format = m_cursor.blockFormat();
    // A block format's object index ties the block to a QTextList. Removing it keeps the new
    // paragraph out of the list of the one before; applyList() adds it again if it belongs there.
    format.clearProperty(QTextFormat::ObjectIndex);
    m_cursor.insertBlock(format);
}

void RtfDocumentBuilder::paragraphEnd(const RtfParaState& para, const RtfCharState& chars)
{
    if (m_collecting) {
        record({TableEvent::ParagraphEnd, {}, chars, para, false, {}, {}});
        return;
    }
    leaveFlatTable();
    flushRun();
    enterCell();
    // Formats are applied to the paragraph that has just ended, which is the block the cursor is
    // still in.
    applyParagraph(para, chars);
}

void RtfDocumentBuilder::applyParagraph(const RtfParaState& para, const RtfCharState& chars)
{
    // A new paragraph takes over the formats of the one before, and most paragraphs of a body
    // share them: then there is nothing to change.
    const QTextBlock current = m_cursor.block();
    // The shortcut holds only while the block still carries the format indices last applied. A
    // list paragraph is always reapplied, because its membership depends on the neighbouring
    // blocks.
    if (m_applied && m_applied->para == para && m_applied->chars == chars && para.list == RtfListKind::None &&
        !current.textList() && current.blockFormatIndex() == m_applied->blockFormat &&
        current.charFormatIndex() == m_applied->charFormat)
        return;
    applyParagraphFormats(para, chars);
    const QTextBlock applied = m_cursor.block();
    // The indices are read after the change, so the next paragraph can compare its block with
    // them.
    m_applied = AppliedParagraph{para, chars, applied.blockFormatIndex(), applied.charFormatIndex()};
}

void RtfDocumentBuilder::applyParagraphFormats(const RtfParaState& para, const RtfCharState& chars)
{
    QTextBlock block = m_cursor.block();
    // A paragraph that is not a list item leaves any list it inherited from the block before.
    if (QTextList* list = block.textList(); list && para.list == RtfListKind::None)
        list->remove(block);
    QTextBlockFormat format = m_cursor.blockFormat();
    format.setAlignment(alignment(para.align));
    const bool inList = para.list != RtfListKind::None;
    // In a list, the margins come from the list's indent, so the paragraph's own indents are set
    // to zero.
    format.setLeftMargin(inList ? 0.0 : pixels(para.leftIndent));
    format.setTextIndent(inList ? 0.0 : pixels(para.firstIndent));
    format.setRightMargin(pixels(para.rightIndent));
    format.setTopMargin(pixels(para.spaceBefore));
    format.setBottomMargin(pixels(para.spaceAfter));
    format.setIndent(0);
    // With \slmult the value counts in 240ths of a line: \sl360 gives 150 percent. Without it, a
    // positive value is a minimum height and a negative one an exact height.
    if (para.lineSpacing > 0 && para.lineMultiple)
        format.setLineHeight(para.lineSpacing * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
    else if (para.lineSpacing > 0)
        format.setLineHeight(pixels(para.lineSpacing), QTextBlockFormat::MinimumHeight);
    else if (para.lineSpacing < 0)
        format.setLineHeight(pixels(-para.lineSpacing), QTextBlockFormat::FixedHeight);
    else
        format.setLineHeight(0, QTextBlockFormat::SingleHeight);
    // The heading level comes from the style number; a style without a heading level gives 0.
    format.setHeadingLevel(tables->headingLevels.value(para.style, 0));
    // An unchanged format set again still costs Qt a search through the document.
    if (format != m_cursor.blockFormat())
        m_cursor.setBlockFormat(format);
    const QTextCharFormat blockChars = charFormat(chars);
    if (blockChars != m_cursor.blockCharFormat())
        m_cursor.setBlockCharFormat(blockChars);
    if (inList)
        applyList(para);
}

void RtfDocumentBuilder::applyList(const RtfParaState& para)
{
    const QTextListFormat::Style style = listStyle(para.list);
    const auto matches = [&](const QTextList* list) {
        return list && list->format().style() == style && list->format().indent() == para.listIndent;
    };
    QTextBlock block = m_cursor.block();
    // A block already in a list of the right style and indent is left as it is.
    if (matches(block.textList()))
        return;
    if (QTextList* list = block.textList())
        list->remove(block);
    const QTextBlock previous = block.previous();
    // A block joins the matching list of the block before it, so consecutive items keep one
    // numbering instead of each starting a new list.
    if (previous.isValid() && matches(previous.textList())) {
        previous.textList()->add(block);
        return;
    }
    QTextListFormat format;
    format.setStyle(style);
    format.setIndent(para.listIndent);
    m_cursor.createList(format);
}

void RtfDocumentBuilder::picture(const RtfReadPicture& picture, const RtfCharState& chars)
{
    if (m_collecting) {
        record({TableEvent::Picture, {}, chars, {}, false, picture, {}});
        return;
    }
    leaveFlatTable();
    flushRun();
    enterCell();
    QTextDocument* doc = m_cursor.document();
    QString name = u"rtfimage:placeholder"_qs;
    if (picture.shown) {
        // Identical pictures get the same name and share one document resource. The name comes
        // from the SHA-1 of the raw group, or of the image's cache key when there is no raw group.
        // Unshown pictures all share the placeholder name.
        const QByteArray key =
            picture.raw.isEmpty() ? QByteArray::number(picture.image.cacheKey()) : picture.raw;
        name = u"rtfimage:"_qs +
               QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex());
    }
    const QUrl url(name);
    // A resource already registered under the name is kept, so a repeated picture is not stored
    // twice.
    if (!doc->resource(QTextDocument::ImageResource, url).isValid())
        doc->addResource(QTextDocument::ImageResource, url, picture.image);
    QTextImageFormat format;
    format.setName(name);
    format.setWidth(picture.size.width());
    format.setHeight(picture.size.height());
    if (!picture.raw.isEmpty()) {
        format.setProperty(Rtf::RawGroupProperty, picture.raw);
        format.setProperty(Rtf::RawSizeProperty, picture.size);
    }
    if (picture.rawOnly)
        format.setProperty(Rtf::RawOnlyProperty, true);
    if (!picture.shown)
        format.setProperty(Rtf::PlaceholderProperty, true);
    const QTextCharFormat text = charFormat(chars);
    // A picture inside a link keeps the link, because an image format does not inherit the run's
    // anchor.
    if (text.isAnchor()) {
        format.setAnchor(true);
        format.setAnchorHref(text.anchorHref());
    }
    m_cursor.insertImage(format);
}

void RtfDocumentBuilder::tableStart(const RtfRowDef& row)
{
    // Text read before the table is inserted now, so that it is not held over into the recorded
    // table.
    flushRun();
    m_collecting = true;
    m_firstRow = row;
    m_tableEvents.clear();
}

void RtfDocumentBuilder::record(TableEvent event)
{
    // Runs of text in one format arrive in pieces: they are kept as one.
    if (event.kind == TableEvent::Text && !m_tableEvents.empty()) {
        TableEvent& last = m_tableEvents.back();
        if (last.kind == TableEvent::Text && last.chars == event.chars) {
            last.text += event.text;
            return;
        }
    }
    // Events are recorded in order for buildPendingTable() or writePendingTableAsText() to replay.
    m_tableEvents.push_back(std::move(event));
}

void RtfDocumentBuilder::buildPendingTable()
{
    m_collecting = false;
    // The table's size is known only once every event is recorded, so the choice between a table
    // and text is made here.
    const TableSize size = pendingTableSize();
    if (!fitsLimits(size)) {
        writePendingTableAsText();
        return;
    }
    // Only tables actually built count towards cellsInAll; flattened tables add nothing.
    m_cellsBuilt += size.cells;
    int rows = 0;
    bool contentAfterLastRow = false;
    for (const TableEvent& event : m_tableEvents) {
        contentAfterLastRow = event.kind != TableEvent::RowEnd;
        if (event.kind == TableEvent::RowEnd)
            ++rows;
    }
    // The row count is the number of row ends, plus one when content follows the last row, and at
    // least 1. Example: cell end, row end, then text gives 1 + 1 = 2 rows.
    startTable(m_firstRow, std::max(1, rows + (contentAfterLastRow ? 1 : 0)));
    std::vector<TableEvent> events = std::move(m_tableEvents);
    m_tableEvents.clear();
    // m_collecting is false now, so each replayed call builds content rather than being recorded
    // again.
    for (TableEvent& event : events) {
        switch (event.kind) {
        case TableEvent::Text:
            text(event.text, event.chars);
            break;
        case TableEvent::ParagraphStart:
            paragraphStart();
            break;
        case TableEvent::ParagraphEnd:
            paragraphEnd(event.para, event.chars);
            break;
        case TableEvent::Picture:
            picture(event.picture, event.chars);
            break;
        case TableEvent::CellEnd:
            cellEnd(event.para, event.chars, event.paragraphEnded);
            break;
        case TableEvent::RowEnd:
            rowEnd(event.row);
            break;
        }
        event = TableEvent{}; // what is built is let go as the table grows
    }
}

RtfDocumentBuilder::TableSize RtfDocumentBuilder::pendingTableSize() const
{
    TableSize size;
    qsizetype cellsOfRow = 0;
    for (const TableEvent& event : m_tableEvents) {
        // widestRow is the largest count of cell ends between two row ends. Example: rows of 3 and
        // 5 cells give 8 cells in all and a widest row of 5.
        if (event.kind == TableEvent::CellEnd) {
            ++size.cells;
            size.widestRow = std::max(size.widestRow, ++cellsOfRow);
        } else if (event.kind == TableEvent::RowEnd) {
            cellsOfRow = 0;
        }
    }
    return size;
}

bool RtfDocumentBuilder::fitsLimits(const TableSize& size) const
{
    // A limit of zero or less means no limit. Example: with {5000, 500} and 4900 cells already
    // built, a table of 200 cells passes 5000 and is written as text.
    return (m_limits.cellsInRow <= 0 || size.widestRow <= m_limits.cellsInRow) &&
           (m_limits.cellsInAll <= 0 || m_cellsBuilt + size.cells <= m_limits.cellsInAll);
}

void RtfDocumentBuilder::leaveFlatTable()
{
    if (m_afterFlatTable)
        paragraphStart();
}

// Each row becomes a paragraph with its cells separated by tabs; the paragraphs within a cell
// become lines of that paragraph. Nothing of the text is lost.
void RtfDocumentBuilder::writePendingTableAsText()
{
    m_tablesAsText = true;
    std::vector<TableEvent> events = std::move(m_tableEvents);
    m_tableEvents.clear();
    // The first row goes into the empty paragraph the table would have taken.
    bool paragraphNeeded = m_cursor.block().length() > 1 || !m_run.isEmpty() || m_afterFlatTable;
    bool rowOpen = false;
    bool tabBefore = false;  // a cell ended: a tab goes before what follows in the row
    bool lineBefore = false; // a paragraph of the cell ended: a line break goes before its next text
    RtfParaState rowPara;
    RtfCharState rowChars;
    const auto openRow = [&] {
        if (rowOpen)
            return;
        if (paragraphNeeded)
            paragraphStart();
        m_afterFlatTable = false;
        rowOpen = true;
    };
    const auto beforeContent = [&](const RtfCharState& chars) {
        openRow();
        if (tabBefore)
            text(QStringLiteral("\t"), chars);
        else if (lineBefore)
            text(QString(QChar::LineSeparator), chars);
        tabBefore = lineBefore = false;
    };
    for (TableEvent& event : events) {
        switch (event.kind) {
        case TableEvent::Text:
            beforeContent(event.chars);
            text(event.text, event.chars);
            break;
        case TableEvent::Picture:
            beforeContent(event.chars);
            picture(event.picture, event.chars);
            break;
        case TableEvent::ParagraphStart:
            break;
        case TableEvent::ParagraphEnd:
            // A paragraph end inside a cell turns into a line break before the cell's next text.
            // It does not when the cell has just ended and a tab is due.
            lineBefore = rowOpen && !tabBefore;
            rowPara = event.para;
            rowChars = event.chars;
            break;
        case TableEvent::CellEnd:
            openRow();
            // A tab still pending means the cell before ended with nothing after it. Example:
            // cells "a", "" and "b" give "a\t\tb", so empty cells keep their column.
            if (tabBefore)
                text(QStringLiteral("\t"), event.chars);
            tabBefore = true;
            lineBefore = false;
            rowPara = event.para;
            rowChars = event.chars;
            break;
        case TableEvent::RowEnd:
            if (rowOpen) {
                flushRun();
                // The row's paragraph takes the formats of the last paragraph or cell end of that
                // row.
                applyParagraph(rowPara, rowChars);
                paragraphNeeded = true;
            }
            rowOpen = tabBefore = lineBefore = false;
            break;
        }
        event = TableEvent{};
    }
    flushRun();
    // Set after the last row, so the next content of any kind starts a paragraph of its own.
    m_afterFlatTable = true;
}

void RtfDocumentBuilder::startTable(const RtfRowDef& row, int rows)
{
    leaveFlatTable();
    QTextTableFormat format;
    format.setBorderCollapse(true);
    format.setBorder(0);
    format.setCellSpacing(0);
    // \trgaph becomes the padding, kept between 0 and 50 pixels.
    format.setCellPadding(std::clamp(pixels(row.gap), 0.0, 50.0));
    format.setLeftMargin(std::max(0.0, pixels(row.left)));
    QList<QTextLength> widths;
    int left = row.left;
    for (const RtfCellDef& cell : row.cells) {
        // Each width is the distance from the previous cell's right edge: left 0 with cells ending
        // at 1500 and 3000 gives two columns of 100 pixels. At least 1 pixel is kept if edges
        // repeat or go backwards.
        widths.append(QTextLength(QTextLength::FixedLength, std::max(1.0, pixels(cell.right - left))));
        left = cell.right;
    }
    if (!widths.isEmpty())
        format.setColumnWidthConstraints(widths);
    format.setAlignment(Qt::AlignLeft);
    const int columns = std::max<int>(1, int(row.cells.size()));
    m_table = m_cursor.insertTable(rows, columns, format);
    m_row = 0;
    // Row 0 counts as used from the start, so tableEnd() never removes every row.
    m_rowsUsed = 1;
    m_column = 0;
    m_cursorRow = 0;
    m_cursorColumn = 0;
    m_cursorOverflow = 0;
    m_cursor = m_table->cellAt(0, 0).firstCursorPosition();
}

void RtfDocumentBuilder::cellEnd(const RtfParaState& para, const RtfCharState& chars, bool paragraphEnded)
{
    if (m_collecting) {
        record({TableEvent::CellEnd, {}, chars, para, paragraphEnded, {}, {}});
        return;
    }
    flushRun();
    // false: the cursor reaches the cell even when the cell had no content, without adding an
    // overflow paragraph.
    enterCell(false);
    // A cell whose last paragraph ended with no \par still takes that paragraph's formats.
    if (!paragraphEnded)
        applyParagraph(para, chars);
    ++m_column;
}

void RtfDocumentBuilder::rowEnd(const RtfRowDef& row)
{
    if (m_collecting) {
        record({TableEvent::RowEnd, {}, {}, {}, false, {}, row});
        return;
    }
    flushRun();
    if (!m_table)
        return;
    if (m_row < m_table->rows())
        m_endedRows.push_back({m_row, std::min(m_column, m_table->columns()), row.cells});
    ++m_row;
    m_column = 0;
}

void RtfDocumentBuilder::tableEnd()
{
    // A table still being recorded is built or flattened first, then closed below like any built
    // table.
    if (m_collecting)
        buildPendingTable();
    flushRun();
    if (!m_table)
        return;
    // Qt's removeRows takes time that grows with the square of the rows it removes: the rows
    // left over from the last batch go in small pieces, from the end.
    constexpr int RowsRemovedAtOnce = 128;
    while (m_table->rows() > m_rowsUsed) {
        const int count = std::min(RowsRemovedAtOnce, m_table->rows() - m_rowsUsed);
        // Example: with 300 rows and 40 used, 128, 128 and then 4 rows are removed, always from
        // the end.
        m_table->removeRows(m_table->rows() - count, count);
    }
    applyCellFormats();
    m_cursor = m_table->lastCursorPosition();
    // The cursor moves to the block after the table, so what follows is not added to its last
    // cell.
    m_cursor.movePosition(QTextCursor::NextBlock);
    m_table = nullptr;
    m_endedRows.clear();
    m_cursorRow = m_cursorColumn = -1;
}

// Qt re-scans a table after each change of a cell's format: the cells are all looked up first,
// then changed, and the rows with fewer cells merged last.
void RtfDocumentBuilder::applyCellFormats()
{
    std::vector<std::pair<QTextTableCell, RtfCellDef>> cells;
    for (const EndedRow& row : m_endedRows) {
        // Rows removed at the end are skipped.
        if (row.row >= m_table->rows())
            continue;
        for (int column = 0; column < row.cells; ++column) {
            const size_t at = size_t(column);
            cells.emplace_back(m_table->cellAt(row.row, column),
                               at < row.defs.size() ? row.defs[at] : RtfCellDef{});
        }
    }
    for (auto& [cell, def] : cells) {
        QTextTableCellFormat format = cell.format().toTableCellFormat();
        setBorders(format, def);
        cell.setFormat(format);
    }
    // A row with fewer cells than the table: its last cell spans the rest. Every merge makes Qt
    // re-scan all cells, so huge tables keep their short rows unmerged.
    const qint64 columns = m_table->columns();
    const qint64 rows = m_table->rows();
    // Example: 500 rows × 500 × 16 columns is exactly 4,000,000 and still merges. 1000 rows × 5
    // columns is 5,000,000 and leaves the short rows unmerged.
    if (rows * rows * columns > MaxMergeWork)
        return;
    for (const EndedRow& row : m_endedRows) {
        // A row of 2 cells in a 5-column table merges from column 1 across 4 columns.
        if (row.row < rows && row.cells > 0 && row.cells < columns)
            m_table->mergeCells(row.row, row.cells - 1, 1, int(columns) - row.cells + 1);
    }
}

void RtfDocumentBuilder::finish(const RtfParaState& para, const RtfCharState& chars, bool paragraphOpen)
{
    // RTF that ends inside a table without closing it still gets its table built.
    if (m_collecting)
        tableEnd();
    flushRun();
    // Content that ends in a cell is left there.
    if (m_table)
        return;
    if (m_afterFlatTable) {
        // Inserted, what follows the table's text starts a paragraph of its own, as after a table.
        if (!m_wholeDocument)
            paragraphStart();
        return;
    }
    // When a document's last paragraph has no \par, its formats are applied here; otherwise they
    // would be lost.
    if (paragraphOpen && m_wholeDocument)
        applyParagraph(para, chars);
    // Streamed into a selection, every \par is a paragraph mark: what follows starts a new paragraph.
    if (!paragraphOpen && !m_wholeDocument)
        paragraphStart();
}
