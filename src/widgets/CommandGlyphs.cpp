/*
 * Draws the command button pictures with QPainter from fixed shapes and colours. commandIcon
 * captures the glyph in a lambda and hands it to DrawnIcon, and drawGlyph chooses the drawing when
 * that lambda is called with a painter. Both favourite glyphs use the same five-pointed star,
 * filled gold for adding and pale with a red slash across it for removing.
 */
#include "widgets/CommandGlyphs.h"

#include "widgets/DrawnIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace {

void drawDisk(QPainter& painter)
{
    painter.setPen(QPen(QColor(20, 50, 110), 2));
    painter.setBrush(QColor(45, 95, 175));
    painter.drawRoundedRect(QRectF(6, 6, 36, 36), 4, 4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(230, 235, 240));
    painter.drawRect(QRectF(13, 7, 20, 13)); // the shutter
    painter.setBrush(QColor(45, 95, 175));
    painter.drawRect(QRectF(26, 9, 5, 9));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(11, 26, 26, 14)); // the label
}

void drawCross(QPainter& painter)
{
    painter.setPen(QPen(QColor(200, 30, 30), 7, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(12, 12), QPointF(36, 36));
    painter.drawLine(QPointF(36, 12), QPointF(12, 36));
}

void drawColourSquares(QPainter& painter)
{
    const QColor colours[] = {QColor(220, 40, 40), QColor(250, 200, 30), QColor(40, 150, 60),
                              QColor(40, 90, 210)};
    painter.setPen(QPen(QColor(60, 60, 60), 1.5));
    // The squares are laid out two by two: index % 2 picks the column and index / 2 the row, 17
    // units apart, so each 16-unit square leaves a one-unit gap; index 3 sits at (24, 24).
    for (int index = 0; index < 4; ++index) {
        painter.setBrush(colours[index]);
        painter.drawRect(QRectF(7 + (index % 2) * 17, 7 + (index / 2) * 17, 16, 16));
    }
}

QPainterPath starPath()
{
    QPainterPath star;
    // Ten corners alternate between the outer radius 20 (even) and the inner 8.5 (odd), π/5 (36
    // degrees) apart, starting at -π/2 so the first outer point is straight above the centre (24,
    // 25), at y = 5.
    for (int corner = 0; corner < 10; ++corner) {
        const double radius = corner % 2 == 0 ? 20.0 : 8.5;
        const double angle = -M_PI / 2 + corner * M_PI / 5;
        const QPointF point(24 + radius * std::cos(angle), 25 + radius * std::sin(angle));
        if (corner == 0)
            star.moveTo(point);
        else
            star.lineTo(point);
    }
    star.closeSubpath();
    return star;
}

void drawStar(QPainter& painter, const QColor& fill)
{
    painter.setPen(QPen(QColor(150, 100, 0), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(fill);
    painter.drawPath(starPath());
}

void drawGlyph(QPainter& painter, CommandGlyph glyph)
{
    switch (glyph) {
    case CommandGlyph::Save:
        drawDisk(painter);
        break;
    case CommandGlyph::Delete:
        drawCross(painter);
        break;
    case CommandGlyph::FieldColor:
        drawColourSquares(painter);
        break;
    case CommandGlyph::AddFavourite:
        drawStar(painter, QColor(255, 200, 30));
        break;
    case CommandGlyph::RemoveFavourite:
        drawStar(painter, QColor(235, 225, 200));
        painter.setPen(QPen(QColor(200, 30, 30), 5, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(10, 38), QPointF(38, 10));
        break;
    }
}

} // namespace

QIcon commandIcon(CommandGlyph glyph)
{
    return DrawnIcon([glyph](QPainter& painter) { drawGlyph(painter, glyph); });
}
