/*
 * Paints the print and preview pictures with QPainter and wraps them as icons through DrawnIcon;
 * printIcon picks the routine by glyph, and setUpPrintButton gives a tool button its name, its
 * hint, one of these icons and a fixed square size.
 */
#include "widgets/PrintGlyphs.h"

#include "widgets/DrawnIcon.h"

#include "widgets/WidgetTools.h"

#include <QPainter>
#include <QPixmap>
#include <QToolButton>

namespace {

constexpr int ButtonSize = 36;

// Shapes are drawn back to front: the incoming sheet, the printer body covering its lower part,
// the output sheet over the body with three text lines, and a green lamp, so changing the order
// changes what covers what.
void drawPrinter(QPainter& painter)
{
    painter.setPen(QPen(QColor(60, 60, 60), 2));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(14, 5, 20, 14)); // the sheet going in
    painter.setBrush(QColor(120, 125, 135));
    painter.drawRoundedRect(QRectF(5, 17, 38, 17), 3, 3);
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(12, 28, 24, 15)); // the printed sheet
    painter.setPen(QPen(QColor(90, 90, 90), 1.5));
    for (int line = 0; line < 3; ++line)
        painter.drawLine(QPointF(15, 32 + line * 4), QPointF(33, 32 + line * 4));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(80, 200, 80));
    painter.drawEllipse(QPointF(37, 22), 2, 2);
}

// A page with five text lines, then a translucent lens over its lower right corner and a
// round-capped handle leading away from it.
void drawPreview(QPainter& painter)
{
    painter.setPen(QPen(QColor(60, 60, 60), 2));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(7, 4, 26, 36));
    painter.setPen(QPen(QColor(90, 90, 90), 1.5));
    for (int line = 0; line < 5; ++line)
        painter.drawLine(QPointF(11, 10 + line * 5), QPointF(29, 10 + line * 5));
    painter.setPen(QPen(QColor(30, 60, 120), 3));
    painter.setBrush(QColor(200, 225, 255, 200));
    painter.drawEllipse(QPointF(30, 29), 9, 9);
    painter.setPen(QPen(QColor(30, 60, 120), 5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(37, 36), QPointF(44, 43));
}

} // namespace

QIcon printIcon(PrintGlyph glyph)
{
    // The lambda captures the glyph by value, so it keeps no reference to this call's arguments.
    return DrawnIcon([glyph](QPainter& painter) {
        if (glyph == PrintGlyph::Print)
            drawPrinter(painter);
        else
            drawPreview(painter);
    });
}

void setUpPrintButton(QToolButton* button, const QString& name, const QString& hint, PrintGlyph glyph)
{
    button->setObjectName(name);
    NameByHint(button, hint);
    button->setIcon(printIcon(glyph));
    // The 24-pixel icon leaves 6 pixels on each side of the 36-pixel button: (36 - 24) / 2 = 6.
    button->setIconSize(QSize(24, 24));
    button->setFixedSize(ButtonSize, ButtonSize);
    // Strong focus lets the button take focus by click as well as by Tab.
    button->setFocusPolicy(Qt::StrongFocus);
}
