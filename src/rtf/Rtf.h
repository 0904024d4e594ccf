#pragma once

#include "rtf/LetterCase.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QTextFormat>

class QTextCursor;
class QTextDocument;
class QTextCharFormat;

// The program's RTF support on top of QTextDocument: every day body, report and help text goes
// through here.
namespace Rtf {

// Qt lays out a table in time that grows with its cells far faster than it lays out the same text
// as paragraphs, and a row of thousands of cells never at all. Tables beyond these sizes are read
// as text: each row one paragraph, its cells separated by tabs. Tables are counted in the order
// they come; those read before the sum passes cellsInAll stay tables.
struct TableLimits
{
    qsizetype cellsInAll = 0; // 0: no limit
    qsizetype cellsInRow = 0;
};
// What the day editor still lays out well within a second.
inline constexpr TableLimits ShownTableLimits{5000, 500};

// Replaces the document's content with the RTF. Bytes that are not RTF are shown as plain
// Windows-1252 text, as the rich-edit control does.
void read(const QByteArray& rtf, QTextDocument& doc);
// As read(); returns true when a table was read as text because it passes the limits.
bool read(const QByteArray& rtf, QTextDocument& doc, const TableLimits& limits);

// Replaces the cursor's selection with the RTF; the cursor ends after the inserted content.
// Returns false, changing nothing, when the bytes are not RTF.
bool insertAtCursor(const QByteArray& rtf, QTextCursor& cursor);
// As insertAtCursor(); tablesAsText tells whether a table was inserted as text.
bool insertAtCursor(const QByteArray& rtf, QTextCursor& cursor, const TableLimits& limits,
                    bool& tablesAsText);

// The whole document as RTF: Windows-1252 with \uN escapes, rich-edit bullets, HYPERLINK fields,
// pictures as PNG or JPEG with a small metafile copy that the older rich-edit control shows,
// and content kept from reading unchanged.
QByteArray write(const QTextDocument& doc);

// A block whose user state is this continues the paragraph of the block before it: the
// writer joins the two into one paragraph. The editor lays out a very long paragraph in
// such pieces, which Qt does in a fraction of the time.
inline constexpr int ContinuesParagraph = 0x4b50;

// Text to put into RTF, e.g. a title into a row template: "\\", "{" and "}" escaped, characters above 127
// as \'xx in Windows-1252 or \uN? when Windows-1252 has no byte for them.
QByteArray escapeText(const QString& text);

// The text of an RTF body as QTextDocument::toPlainText() gives it after read(), paragraphs joined by
// "\n", without building a document.
QString plainText(const QByteArray& rtf);
// plainText() into `text`, whose buffer is reused: a search reads thousands of bodies through one.
void plainTextInto(const QByteArray& rtf, QString& text, Letters letters = Letters::AsWritten);

// Format properties that carry what RTF has and QTextDocument has not.
enum Property {
    // QByteArray: a picture or embedded object group exactly as read; written back unchanged.
    RawGroupProperty = QTextFormat::UserProperty + 0x5200,
    // QSizeF: the display size the picture was read with; a resized picture is written anew.
    RawSizeProperty,
    // bool: the raw group is written back even when resized (embedded objects).
    RawOnlyProperty,
    // bool: the image is a placeholder for content the program cannot show.
    PlaceholderProperty,
    // int: raised (positive) or lowered baseline in twips (\up, \dn).
    BaselineOffsetTwipsProperty,
};

// The baseline offset of text in twips, as the superscript command sets it.
int baselineOffsetTwips(const QTextCharFormat& format);
void setBaselineOffsetTwips(QTextCharFormat& format, int twips);

} // namespace Rtf

// Streams RTF into the selection of a rich-text document (the report and its entries); raises
// AppError "RTFInsertStream: Error inserting stream" when the text is not RTF.
void InsertRtfAtSelection(QTextCursor& cursor, const QByteArray& rtf);

// RTF text of a picture group holding the bitmap as \dibitmap.
QByteArray BitmapToRtf(const QImage& image);
