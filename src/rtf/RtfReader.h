#pragma once

#include "rtf/RtfPictures.h"

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QString>

#include <vector>

// The reading half of the RTF support: a parser that keeps the group states and destinations and
// reports content to a sink. The document builder and the plain-text extraction are two sinks,
// so both see exactly the same text.

struct RtfCharState
{
    int font = -1;
    int halfPoints = 24;
    int color = 0; // colour table index; 0 is the automatic colour
    int highlight = 0;
    int vertical = 0; // 0 normal, 1 superscript, 2 subscript
    int upHalfPoints = 0;
    int link = -1; // index into RtfTables::links
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;

    bool operator==(const RtfCharState&) const = default;
};

enum class RtfListKind { None, Bullet, Decimal, LowerAlpha, UpperAlpha, LowerRoman, UpperRoman };

struct RtfParaState
{
    int align = 0;      // 0 left, 1 centre, 2 right, 3 justified
    int leftIndent = 0; // twips
    int rightIndent = 0;
    int firstIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    int lineSpacing = 0;
    bool lineMultiple = false;
    bool inTable = false;
    int style = 0;
    int listOverride = 0;                      // \ls
    int listLevel = 0;                         // \ilvl
    RtfListKind numbering = RtfListKind::None; // rich-edit \pn form
    // Filled in when the paragraph ends.
    RtfListKind list = RtfListKind::None;
    int listIndent = 0;

    bool operator==(const RtfParaState&) const = default;
};

struct RtfCellDef
{
    int right = 0;                 // twips
    int borders[4] = {0, 0, 0, 0}; // top, left, bottom, right widths in twips; 0 = none
};

struct RtfRowDef
{
    int gap = 0;
    int left = 0;
    std::vector<RtfCellDef> cells;
};

struct RtfReadPicture
{
    QImage image; // what to show; a placeholder when shown is false
    bool shown = false;
    QSizeF size;          // pixels
    QByteArray raw;       // the whole group as read, written back unchanged
    bool rawOnly = false; // written back as read even when resized (embedded objects)
};

struct RtfFont
{
    QString name;
    int codePage = 0; // 0 = the document's
};

struct RtfTables
{
    QHash<int, RtfFont> fonts;
    std::vector<QColor> colors; // invalid = automatic
    std::vector<QString> links;
    QHash<int, int> headingLevels; // style number -> heading level 1..9
    int codePage = 1252;
    int defaultFont = 0;

    QColor color(int index) const;
    const RtfFont* font(int index) const;
    int codePageOf(int font) const;
};

class RtfSink
{
public:
    virtual ~RtfSink() = default;
    virtual bool wantsPictureData() const { return false; }
    virtual void text(const QString& text, const RtfCharState& chars) = 0;
    virtual void paragraphStart() = 0;
    virtual void paragraphEnd(const RtfParaState& para, const RtfCharState& chars) = 0;
    virtual void picture(const RtfReadPicture& picture, const RtfCharState& chars) = 0;
    virtual void tableStart(const RtfRowDef&) {}
    // paragraphEnded: a \par already ended the cell's last paragraph.
    virtual void cellEnd(const RtfParaState&, const RtfCharState&, bool /*paragraphEnded*/) {}
    virtual void rowEnd(const RtfRowDef&) {}
    virtual void tableEnd() {}
    // paragraphOpen: the last paragraph was not ended by \par.
    virtual void finish(const RtfParaState& para, const RtfCharState& chars, bool paragraphOpen) = 0;

    const RtfTables* tables = nullptr;
};

// Bytes that are not RTF as the text the rich-edit control shows for them.
QString plainTextOfNonRtf(const QByteArray& bytes);

// True when the bytes start (after blanks) like an RTF document.
bool looksLikeRtf(QByteArrayView bytes);

// Reads all of input and reports it to sink. Never throws; malformed input is read as far as it goes.
void parseRtf(QByteArrayView input, RtfSink& sink);
