// What each control word does to the group state, the tables and the destinations.
#include "common/Cp1252.h"
#include "rtf/RtfParser.h"

namespace RtfParsing {

void Parser::handleDestination(Id id)
{
    // Most destination words set the destination of the group just opened, so it ends when that
    // group closes.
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
        // A \list counts only inside the list table. Each \listlevel appends a level with format 0
        // until \levelnfc sets it, so a level's index is its position.
        if (state.dest == Dest::ListTable)
            m_lists.push_back({});
        return;
    case Id::ListLevel:
        if (state.dest == Dest::ListTable && !m_lists.empty())
            m_lists.back().levelFormats.push_back(0);
        return;
    case Id::ListOverride:
        // \ls in the override table pairs with the \listid read before it in the same entry. An
        // entry with no \listid maps to 0.
        m_overrideList = 0;
        return;
    case Id::LevelText:
        return; // stays in the list table, its text is not shown
    case Id::Field:
        if (state.dest != Dest::Text)
            return;
        // The group is marked, and the field records its depth, so closing the group can end the
        // field. \fldinst is read only while a field is open; otherwise the whole group is
        // skipped.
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
            // By \fldrslt the instruction is complete. When it names a hyperlink target, text in
            // this result group carries the link's index into m_tables.links, counting from 0.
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
        // Inside an object, \shppict and \result switch to the object's result, where a \pict is
        // accepted. Outside an object they are entered with the destination unchanged.
        if (state.dest == Dest::Object)
            state.dest = Dest::ObjectResult;
        return; // entered: it may hold the only copy of a picture
    case Id::Pict:
        // A picture is read only in body text or in an object's result, and only the object's
        // first. Any other \pict group is skipped, so its hex data is never gathered.
        if ((state.dest != Dest::Text && state.dest != Dest::ObjectResult) ||
            (m_object.active && m_object.hasResult)) {
            skipCurrentGroup();
            return;
        }
        state.dest = Dest::Picture;
        state.opens = Opens::Picture;
        m_picture = RtfPictures::Picture{};
        // -1: no half-read hex digit is waiting.
        m_hexHigh = -1;
        return;
    case Id::Object:
        // An object inside an object is skipped whole.
        if (state.dest != Dest::Text || m_object.active) {
            skipCurrentGroup();
            return;
        }
        state.dest = Dest::Object;
        state.opens = Opens::Object;
        m_object = ObjectInProgress{};
        m_object.active = true;
        m_object.depth = depth();
        // The group's opening offset, so the object's raw bytes start at its brace.
        m_object.start = state.start;
        return;
    case Id::Pn:
        state.dest = Dest::Numbering;
        state.opens = Opens::Numbering;
        // \pn counts as decimal until a level or format word says otherwise.
        m_numbering = RtfListKind::Decimal;
        return;
    case Id::PnTxtA:
    case Id::PnTxtB:
        // Text before or after a \pn number is dropped.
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
    // \b and \b1 turn a style on; \b0 turns it off.
    const bool on = !token.hasParameter || token.parameter != 0;
    switch (id) {
    case Id::Plain: {
        // \plain resets to the defaults with the document's default font and keeps the current
        // link.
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
        // In the font table, \f starts a new entry, so a name read so far is stored first under
        // the previous number.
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
        // \cpg takes precedence over \fcharset in either order: \fcharset fills in only when no
        // code page is set, while \cpg always overwrites.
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
        // \ansicpg0 keeps the previous code page.
        if (token.parameter > 0)
            m_tables.codePage = token.parameter;
        return;
    case Id::Deff:
        m_tables.defaultFont = token.parameter;
        // At the root or the first group, the groups already open also take the new default font;
        // their state was set before \deff was read. Deeper groups only change defaultFont, which
        // \plain uses.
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
        // \pard resets every paragraph setting, \intbl and the list words among them.
        para = RtfParaState{};
        return;
    case Id::Par:
        // A \par outside body text, such as in the font table, ends no paragraph.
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
        // In the style sheet, \s numbers the style being defined; elsewhere it applies a style to
        // the paragraph.
        if (state.dest == Dest::StyleSheet)
            m_styleNumber = token.parameter;
        else
            para.style = token.parameter;
        return;
    case Id::OutlineLevel:
        // Outline levels are used only to find heading styles.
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
        // \levelnfc sets the format of the latest \listlevel.
        if (state.dest == Dest::ListTable && !m_lists.empty() && !m_lists.back().levelFormats.empty())
            m_lists.back().levelFormats.back() = token.parameter;
        return;
    case Id::Ilvl:
        para.listLevel = token.parameter;
        return;
    case Id::PnLvlBlt:
        m_numbering = RtfListKind::Bullet;
        return;
    case Id::PnLvlBody:
    case Id::PnLvl:
        // \pnlvlbody and \pnlvl turn a bullet into decimal numbering and keep any other kind.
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
    // Table words outside body text are ignored. The row definition builds up in m_row until
    // \trowd resets it.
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
        // \brdrs sets a width of 15 only when the side has none yet, so an earlier \brdrw is kept
        // and a later one overrides it.
        if (m_borderSide >= 0 && m_nextCell.borders[m_borderSide] == 0)
            m_nextCell.borders[m_borderSide] = 15;
        return;
    case Id::BorderWidth:
        if (m_borderSide >= 0)
            m_nextCell.borders[m_borderSide] = token.parameter;
        return;
    case Id::BorderNone:
        if (m_borderSide >= 0)
            m_nextCell.borders[m_borderSide] = 0;
        return;
    case Id::CellX:
        // \cellx closes a cell definition: the borders gathered so far and this right edge become
        // the next cell. Past 64 cells the definition is dropped, though the pending borders are
        // still reset.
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
        // Nested-table cells are flattened to tab-separated text; \nestrow adds nothing.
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
    // Object size words count in an object and in its result. Other words fall through and count
    // only inside a \pict group.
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

} // namespace RtfParsing
