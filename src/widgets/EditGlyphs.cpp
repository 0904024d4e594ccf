/*
 * Draws each EditGlyph as vector shapes on the 48-unit square that DrawnIcon provides. editIcon
 * hands DrawnIcon a lambda, DrawnIcon supplies a smoothed painter on a transparent ground, and
 * drawGlyph picks one helper per glyph. The helpers share two colours, dark ink and blue. Helpers
 * that translate, rotate or mirror the painter wrap those changes in save and restore so the
 * changes end with the helper. foldArrow stands apart: it paints its own 11 x 11 white triangle
 * without DrawnIcon, so it keeps that small size.
 */
#include "widgets/EditGlyphs.h"

#include "widgets/DrawnIcon.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int GlyphSize = DrawnIconSize;
const QColor Ink(40, 40, 40);
const QColor Blue(45, 95, 175);

// Five strokes 8 units apart (y = 8 to 40), alternating 34 and 24 long, with the left end chosen
// by alignment. For example, a centred short line starts at 24 - 12 = 12 and spans 12 to 36. A
// right-aligned short line starts at 41 - 24 = 17, so every right-aligned line ends at 41,
// matching the 7-unit margin of the left-aligned ones.
void drawLines(QPainter& painter, Qt::Alignment alignment)
{
    // Flat caps end each stroke exactly at its computed x, so the aligned edges line up at 7 and
    // 41.
    painter.setPen(QPen(Ink, 4, Qt::SolidLine, Qt::FlatCap));
    const int lengths[] = {34, 24, 34, 24, 34};
    for (int line = 0; line < 5; ++line) {
        const int length = lengths[line];
        int left = 7;
        if (alignment == Qt::AlignHCenter)
            left = 24 - length / 2;
        else if (alignment == Qt::AlignRight)
            left = 41 - length;
        painter.drawLine(left, 8 + line * 8, left + length, 8 + line * 8);
    }
}

// Three rows 14 units apart (y = 10, 24, 38), each a filled dot of radius 4 at x = 10 followed by
// a line from 20 to 42.
void drawBullets(QPainter& painter)
{
    for (int line = 0; line < 3; ++line) {
        const int y = 10 + line * 14;
        // The dot is drawn without an outline, so the pen is set again for the line on every pass.
        painter.setPen(Qt::NoPen);
        painter.setBrush(Ink);
        painter.drawEllipse(QPointF(10, y), 4, 4);
        painter.setPen(QPen(Ink, 4));
        painter.drawLine(20, y, 42, y);
    }
}

// Undo is drawn as given; redo is the same arrow mirrored left to right. Translating by GlyphSize
// and scaling x by -1 maps x to 48 - x, so the arrowhead point at x = 4 lands at x = 44.
void drawTurn(QPainter& painter, bool back)
{
    painter.save();
    if (!back) {
        painter.translate(GlyphSize, 0);
        painter.scale(-1, 1);
    }
    painter.setPen(QPen(Blue, 5, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    // The curve runs from (12,20) over the top to (38,38); the filled triangle sits at its
    // starting end and forms the arrowhead.
    QPainterPath path(QPointF(12, 20));
    path.cubicTo(QPointF(24, 8), QPointF(44, 14), QPointF(38, 38));
    painter.drawPath(path);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Blue);
    painter.drawPolygon(QPolygonF{QPointF(4, 12), QPointF(18, 30), QPointF(20, 12)});
    painter.restore();
}

// Two rings of radius 7 at the bottom are the handles; two crossing lines rise from them to the
// top as blades.
void drawScissors(QPainter& painter)
{
    painter.setPen(QPen(Ink, 4, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(13, 36), 7, 7);
    painter.drawEllipse(QPointF(35, 36), 7, 7);
    painter.drawLine(QPointF(17, 30), QPointF(34, 5));
    painter.drawLine(QPointF(31, 30), QPointF(14, 5));
}

// The second sheet is drawn later with a white fill, so it covers the lower-right part of the
// first and appears in front.
void drawSheets(QPainter& painter)
{
    painter.setPen(QPen(Ink, 3));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(6, 6, 24, 28));
    painter.drawRect(QRectF(18, 16, 24, 28));
}

// The board is drawn first, then a white sheet, then the dark clip. The clip spans y 4 to 11, so
// it overlaps the board's top edge at 8.
void drawClipboard(QPainter& painter)
{
    painter.setPen(QPen(Ink, 3));
    painter.setBrush(QColor(200, 160, 100));
    painter.drawRoundedRect(QRectF(8, 8, 32, 36), 3, 3);
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(14, 16, 20, 22));
    painter.setBrush(Ink);
    painter.drawRect(QRectF(17, 4, 14, 7));
}

// A large letter in the left box and a small blue character in the top-right box; with "x" and "2"
// this reads as a superscript. The pixel sizes are fixed so the text scales with the 48-unit
// picture.
void drawText(QPainter& painter, const QString& big, const QString& small)
{
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPixelSize(34);
    painter.setFont(font);
    painter.setPen(Ink);
    painter.drawText(QRectF(2, 8, 30, 40), Qt::AlignCenter, big);
    font.setPixelSize(20);
    painter.setFont(font);
    painter.setPen(Blue);
    painter.drawText(QRectF(28, 0, 20, 24), Qt::AlignCenter, small);
}

// A framed sky, then green hills as one polygon along the bottom edge, then a yellow sun of radius
// 4 in the upper right.
void drawPicture(QPainter& painter)
{
    painter.setPen(QPen(Ink, 3));
    painter.setBrush(QColor(200, 225, 250));
    painter.drawRect(QRectF(5, 9, 38, 30));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(60, 140, 70));
    painter.drawPolygon(
        QPolygonF{QPointF(7, 37), QPointF(20, 20), QPointF(30, 31), QPointF(35, 26), QPointF(41, 37)});
    painter.setBrush(QColor(250, 200, 30));
    painter.drawEllipse(QPointF(34, 17), 4, 4);
}

// Two rounded links rotated -45 degrees about the centre (24,24). Their rectangles span x -21 to 3
// and -3 to 21, so they overlap by 6 units and appear interlocked.
void drawChain(QPainter& painter)
{
    painter.setPen(QPen(Blue, 5));
    painter.setBrush(Qt::NoBrush);
    painter.save();
    painter.translate(24, 24);
    painter.rotate(-45);
    painter.drawRoundedRect(QRectF(-21, -7, 24, 14), 7, 7);
    painter.drawRoundedRect(QRectF(-3, -7, 24, 14), 7, 7);
    painter.restore();
}

// A filled ring of radius 12 for the glass and a thicker round-capped line from its rim to the
// lower right for the handle.
void drawLens(QPainter& painter)
{
    painter.setPen(QPen(Ink, 5, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(QColor(220, 235, 250));
    painter.drawEllipse(QPointF(20, 20), 12, 12);
    painter.setPen(QPen(Ink, 7, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(29, 29), QPointF(41, 41));
}

// Rotated 45 degrees about the centre. The yellow body spans y -22 to 8, and the light tip
// continues from 8 to a point at 20.
void drawPencil(QPainter& painter)
{
    painter.save();
    painter.translate(24, 24);
    painter.rotate(45);
    painter.setPen(QPen(Ink, 2));
    painter.setBrush(QColor(250, 200, 30));
    painter.drawRect(QRectF(-6, -22, 12, 30));
    painter.setBrush(QColor(240, 220, 180));
    painter.drawPolygon(QPolygonF{QPointF(-6, 8), QPointF(6, 8), QPointF(0, 20)});
    painter.restore();
}

// Three tracks 14 units apart, each with a blue knob; only the middle knob sits at x = 28, the
// others at 12, so the rows read as set to different values.
void drawSliders(QPainter& painter)
{
    for (int row = 0; row < 3; ++row) {
        const int y = 10 + row * 14;
        painter.setPen(QPen(Ink, 3));
        painter.drawLine(6, y, 42, y);
        painter.setPen(QPen(Ink, 2));
        painter.setBrush(Blue);
        painter.drawRect(QRectF(row == 1 ? 28 : 12, y - 5, 8, 10));
    }
}

// One case per EditGlyph enumerator, each returning the helper's drawing.
void drawGlyph(QPainter& painter, EditGlyph glyph)
{
    switch (glyph) {
    case EditGlyph::AlignLeft:
        return drawLines(painter, Qt::AlignLeft);
    case EditGlyph::AlignCenter:
        return drawLines(painter, Qt::AlignHCenter);
    case EditGlyph::AlignRight:
        return drawLines(painter, Qt::AlignRight);
    case EditGlyph::Bullets:
        return drawBullets(painter);
    case EditGlyph::Undo:
        return drawTurn(painter, true);
    case EditGlyph::Redo:
        return drawTurn(painter, false);
    case EditGlyph::Cut:
        return drawScissors(painter);
    case EditGlyph::Copy:
        return drawSheets(painter);
    case EditGlyph::Paste:
        return drawClipboard(painter);
    case EditGlyph::Superscript:
        return drawText(painter, QStringLiteral("x"), QStringLiteral("2"));
    case EditGlyph::AddImage:
        return drawPicture(painter);
    case EditGlyph::AddLink:
        return drawChain(painter);
    case EditGlyph::Find:
        return drawLens(painter);
    case EditGlyph::ExternalEdit:
        return drawPencil(painter);
    case EditGlyph::EditorOptions:
        return drawSliders(painter);
    }
}

} // namespace

QIcon editIcon(EditGlyph glyph)
{
    return DrawnIcon([glyph](QPainter& painter) { drawGlyph(painter, glyph); });
}

// An 11 x 11 white triangle: pointing down (tip at y = 9) when down is true, otherwise pointing up
// (tip at y = 2).
QPixmap foldArrow(bool down)
{
    QPixmap picture(11, 11);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    if (down)
        painter.drawPolygon(QPolygonF{QPointF(1, 3), QPointF(10, 3), QPointF(5.5, 9)});
    else
        painter.drawPolygon(QPolygonF{QPointF(1, 8), QPointF(10, 8), QPointF(5.5, 2)});
    return picture;
}
