/*
 * Entry points that load RTF into a QTextDocument or into a cursor's selection. Bytes that pass
 * looksLikeRtf() are parsed by parseRtf() into an RtfDocumentBuilder inside one edit block; other
 * bytes become plain text. The builder reports whether a table was flattened to text. The baseline
 * helpers store an offset in twips next to the percentage that Qt uses.
 */
#include "rtf/Rtf.h"

#include "common/AppError.h"
#include "common/MessageText.h"
#include "rtf/RtfDocumentBuilder.h"
#include "rtf/RtfReader.h"

#include <QTextCursor>
#include <QTextDocument>

#include <cmath>

namespace Rtf {

void read(const QByteArray& rtf, QTextDocument& doc)
{
    read(rtf, doc, TableLimits{});
}

bool read(const QByteArray& rtf, QTextDocument& doc, const TableLimits& limits)
{
    bool tablesAsText = false;
    // Undo is off while loading, so the loaded content leaves no undo history. The caller's
    // setting is restored afterwards.
    const bool undo = doc.isUndoRedoEnabled();
    doc.setUndoRedoEnabled(false);
    doc.clear();
    if (!looksLikeRtf(rtf)) {
        doc.setPlainText(plainTextOfNonRtf(rtf));
    } else {
        // One edit block: the cursor then skips laying out every paragraph after each insertion.
        QTextCursor cursor(&doc);
        cursor.beginEditBlock();
        // true tells the builder it fills a whole document, which changes how the last paragraph
        // is finished in finish().
        RtfDocumentBuilder builder(cursor, true, limits);
        parseRtf(rtf, builder);
        tablesAsText = builder.tablesAsText();
        cursor.endEditBlock();
    }
    doc.setUndoRedoEnabled(undo);
    doc.setModified(false);
    return tablesAsText;
}

bool insertAtCursor(const QByteArray& rtf, QTextCursor& cursor)
{
    bool tablesAsText = false;
    return insertAtCursor(rtf, cursor, TableLimits{}, tablesAsText);
}

bool insertAtCursor(const QByteArray& rtf, QTextCursor& cursor, const TableLimits& limits, bool& tablesAsText)
{
    tablesAsText = false;
    // A null cursor is refused the same way as bytes that are not RTF, before any selected text is
    // removed.
    if (!looksLikeRtf(rtf) || cursor.isNull())
        return false;
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    RtfDocumentBuilder builder(cursor, false, limits);
    parseRtf(rtf, builder);
    tablesAsText = builder.tablesAsText();
    // The builder's cursor, not the caller's, ends after the inserted content. Its position is
    // read before the edit block closes, and the caller's cursor is then moved there.
    const int end = builder.cursor().position();
    cursor.endEditBlock();
    cursor.setPosition(end);
    return true;
}

int baselineOffsetTwips(const QTextCharFormat& format)
{
    return format.intProperty(BaselineOffsetTwipsProperty);
}

void setBaselineOffsetTwips(QTextCharFormat& format, int twips)
{
    // Zero removes both the twips property and Qt's percentage, so no offset is left behind.
    if (twips == 0) {
        format.clearProperty(BaselineOffsetTwipsProperty);
        format.clearProperty(QTextFormat::TextBaselineOffset);
        return;
    }
    format.setProperty(BaselineOffsetTwipsProperty, twips);
    // Qt moves the baseline by a percentage of the font height.
    const double points = format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize() : 12.0;
    // Twips become points, then a percentage of the font size. For example, 120 twips up in a
    // 12-point font gives 6 / 12 × 100 = 50. Without a point size, 12 is assumed; the floor of 1
    // keeps the divisor above zero.
    format.setBaselineOffset(twips / 20.0 / std::max(points, 1.0) * 100.0);
}

} // namespace Rtf

void InsertRtfAtSelection(QTextCursor& cursor, const QByteArray& rtf)
{
    // Empty bytes count as nothing to insert and raise no error.
    if (rtf.isEmpty())
        return;
    if (!Rtf::insertAtCursor(rtf, cursor))
        throw AppError(Message(QStringLiteral("RTFInsertStream: Error inserting stream")));
}
