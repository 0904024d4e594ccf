// Paragraphs, table cells, pictures and table entries as they end.
#include "common/Cp1252.h"
#include "rtf/RtfParser.h"

#include <cmath>

namespace RtfParsing {

// Turns a paragraph's list words into a list kind and an indent level. A \ls number maps through
// the override table to a list id, and that list's entry for the paragraph's level gives the kind.
// A level past the list's recorded levels counts as a bullet. Old-style \pn numbering is used only
// when no \ls is set.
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
        // An override whose list is not found shows as a bullet only when the document has no list
        // table at all. When a list table exists, an unknown id leaves the paragraph unlisted.
        if (para.list == RtfListKind::None && m_lists.empty())
            para.list = RtfListKind::Bullet;
        // The indent counts from 1: \ilvl0 gives 1 and \ilvl2 gives 3.
        para.listIndent = para.listLevel + 1;
    } else if (para.numbering != RtfListKind::None) {
        para.list = para.numbering;
        // Old-style levels come from the left indent in half-inch steps of 720 twips, rounded:
        // \li1440 gives 2. \li0 still gives 1, and the result is capped at 9.
        para.listIndent = std::clamp(int(std::lround(para.leftIndent / 720.0)), 1, 9);
    }
    // Clears the indent set above when a \ls override matched no list.
    if (para.list == RtfListKind::None)
        para.listIndent = 0;
}

void Parser::paragraph()
{
    // Pending text goes out first, so it lands before the paragraph end.
    flush();
    // While the characters are hidden, no paragraph end is reported.
    if (top().chars.hidden)
        return;
    beginContent();
    RtfParaState para = top().para;
    resolveList(para);
    m_sink.paragraphEnd(para, top().chars);
    // Tells the next \cell that a \par already closed the cell's last paragraph.
    m_paragraphPending = true;
}

void Parser::cell()
{
    flush();
    // The first \cell outside a table starts one with the row definition read so far.
    if (!m_inTable) {
        m_sink.tableStart(m_row);
        m_inTable = true;
    }
    RtfParaState para = top().para;
    resolveList(para);
    m_sink.cellEnd(para, top().chars, m_paragraphPending);
    // Cleared so the next cell starts without a closed paragraph.
    m_paragraphPending = false;
}

void Parser::row()
{
    flush();
    // A \row that follows no \cell is ignored.
    if (!m_inTable)
        return;
    m_paragraphPending = false;
    m_sink.rowEnd(m_row);
}

RtfReadPicture Parser::makePicture(QByteArray raw) const
{
    RtfReadPicture picture;
    picture.raw = std::move(raw);
    // Decoding happens only when the sink wants picture data. A picture left undecoded, or one
    // that fails to decode, gets the placeholder image. It still keeps the display size worked out
    // from its own words.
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
    // closingBrace + 1 takes in the brace itself, and min keeps the slice inside the input when
    // the file ends early. The slice runs from the group's opening brace.
    const qsizetype end = std::min(closingBrace + 1, m_input.size());
    QByteArray raw;
    if (m_wantPictureData)
        raw = m_input.sliced(closed.start, end - closed.start).toByteArray();
    RtfReadPicture picture = makePicture(std::move(raw));
    m_picture = RtfPictures::Picture{};
    // Inside an \object, only the first picture becomes the object's result; later ones are
    // dropped. Nothing reaches the sink until the object ends.
    if (m_object.active) {
        if (!m_object.hasResult) {
            m_object.result = std::move(picture);
            m_object.hasResult = true;
        }
        return;
    }
    // A picture whose enclosing group is not body text is read but not shown.
    if (top().dest != Dest::Text)
        return;
    beginContent();
    m_sink.picture(picture, top().chars);
}

void Parser::finishObject(qsizetype closingBrace)
{
    // m_object is reset so a later \object can start afresh.
    ObjectInProgress object = std::move(m_object);
    m_object = ObjectInProgress{};
    RtfReadPicture shown = object.hasResult ? std::move(object.result) : RtfReadPicture{};
    if (!object.hasResult) {
        shown.image = RtfPictures::placeholder();
        shown.shown = false;
        shown.size = QSizeF(32, 32);
    }
    // Twips scaled by percent, at 15 twips a pixel: \objw3000 with \objscalex50 gives 3000 * 50 /
    // 100 / 15 = 100 pixels, clamped to 1..20000.
    if (object.width > 0 && object.height > 0)
        shown.size = QSizeF(std::clamp(object.width * object.scaleX / 100.0 / 15.0, 1.0, 20000.0),
                            std::clamp(object.height * object.scaleY / 100.0 / 15.0, 1.0, 20000.0));
    // The result picture's own bytes are dropped; raw becomes the whole object group when picture
    // data is wanted.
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
    // The name is decoded with the font's own code page, or with the document's code page when the
    // font has none.
    font.name = Cp1252::decode(name, codePage > 0 ? codePage : m_tables.codePage).trimmed();
    m_tables.fonts.insert(m_fontIndex, font);
    // Reset so the next font does not inherit this one's \fcharset or \cpg.
    m_fontCodePage = 0;
}

void Parser::finishColor()
{
    // Every entry adds a colour, even one with no \red, \green or \blue, so each colour keeps its
    // position as its index. An entry with no values is an invalid QColor.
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
    // \outlinelevel 0..8 gives heading levels 1..9. Without one, a name such as "heading 3" gives
    // 3; mid(8) skips past "heading ".
    int level = m_styleLevel >= 0 && m_styleLevel < 9 ? m_styleLevel + 1 : 0;
    if (level == 0 && name.startsWith("heading ")) {
        bool ok = false;
        const int number = name.mid(8).toInt(&ok);
        if (ok && number >= 1 && number <= 9)
            level = number;
    }
    // Only heading styles are recorded, keyed by their style number.
    if (level > 0)
        m_tables.headingLevels.insert(m_styleNumber, level);
    m_styleNumber = 0;
    m_styleLevel = -1;
}

} // namespace RtfParsing
