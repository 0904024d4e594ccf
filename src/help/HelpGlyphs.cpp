/*
 * Draws each HelpGlyph picture with QPainter onto a transparent, antialiased 48 by 48 pixmap and
 * returns it as a QIcon. helpIcon prepares the pixmap and painter and picks one of the two drawing
 * routines, which paint in fixed 48-unit coordinates and colours.
 */
#include "help/HelpGlyphs.h"

#include <QPainter>
#include <QPixmap>

namespace {

constexpr int GlyphSize = 48; // drawn large, shown at 24 x 24 and sharp on dense screens

// Later shapes cover earlier ones, so the call order sets what lies in front: the incoming sheet,
// then the grey body, then the printed sheet with two blue lines, and last a green lamp dot.
void drawPrinter(QPainter& painter)
{
    const QColor outline(50, 50, 60);
    painter.setPen(QPen(outline, 2));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(14, 5, 20, 16)); // the sheet going in
    painter.setBrush(QColor(120, 130, 150));
    painter.drawRoundedRect(QRectF(5, 18, 38, 18), 4, 4);
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(13, 30, 22, 14)); // the printed sheet
    painter.setPen(QPen(QColor(40, 90, 210), 2));
    painter.drawLine(QPointF(17, 35), QPointF(31, 35));
    painter.drawLine(QPointF(17, 39), QPointF(27, 39));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(60, 200, 80));
    painter.drawEllipse(QPointF(37, 24), 2.5, 2.5);
}

// The handle is drawn first, starting near the lens's edge, so the filled lens covers its round
// inner end.
void drawMagnifier(QPainter& painter)
{
    painter.setPen(QPen(QColor(90, 60, 30), 7, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(29, 29), QPointF(42, 42));
    painter.setPen(QPen(QColor(50, 50, 60), 3.5));
    painter.setBrush(QColor(200, 230, 255));
    painter.drawEllipse(QPointF(20, 20), 13, 13);
}

} // namespace

QIcon helpIcon(HelpGlyph glyph)
{
    QPixmap picture(GlyphSize, GlyphSize);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // Every value other than Print gets the magnifier; Find is the only other one.
    if (glyph == HelpGlyph::Print)
        drawPrinter(painter);
    else
        drawMagnifier(painter);
    // Painting ends before the pixmap is wrapped, so the icon gets the finished picture.
    painter.end();
    return QIcon(picture);
}
