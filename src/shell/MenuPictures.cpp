/*
 * Draws each side-menu picture into a transparent 32 x 32 premultiplied ARGB image with
 * antialiasing, then turns the image into a pixmap. picture clears the pen before any drawing, so
 * shapes are filled by the brush alone unless a drawing function sets its own pen. Every drawing
 * function works in the 0 to 32 coordinate range.
 */
#include "shell/MenuPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

const QColor kInk(40, 52, 72);

void drawDiary(QPainter& p)
{
    p.setBrush(QColor(150, 60, 50));
    p.drawRoundedRect(QRectF(6, 3, 21, 26), 2, 2);
    p.setBrush(QColor(250, 246, 232));
    p.drawRect(QRectF(9, 5, 16, 22));
    // The thin pen is used only for the ruled lines and is cleared again before the ribbon, so the
    // ribbon has no outline.
    p.setPen(QPen(QColor(120, 120, 140), 1));
    for (int y = 10; y <= 22; y += 4)
        p.drawLine(QPointF(11, y), QPointF(23, y));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(220, 60, 60));
    p.drawRect(QRectF(19, 3, 3, 10));
}

void drawList(QPainter& p)
{
    p.setBrush(Qt::white);
    p.drawRect(QRectF(5, 3, 22, 26));
    for (int i = 0; i < 4; ++i) {
        const qreal y = 8 + i * 5.5;
        p.setBrush(QColor(60, 120, 200));
        p.drawEllipse(QPointF(9.5, y), 1.8, 1.8);
        p.setBrush(kInk);
        p.drawRect(QRectF(13, y - 1, 11, 2));
    }
}

// Days in pixels over a small bar chart.
void drawInsight(QPainter& p)
{
    p.setBrush(Qt::white);
    p.drawRect(QRectF(3, 3, 26, 26));
    const QColor colours[] = {QColor(0, 114, 178), QColor(240, 228, 66), QColor(213, 94, 0)};
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 4; ++column) {
            // The colour index goes 0, 2, 1, 0 along the first row and 1, 0, 2, 1 along the
            // second, so neighbouring squares always differ in colour.
            p.setBrush(colours[(row * 4 + column * 2) % 3]);
            p.drawRect(QRectF(6 + column * 5.5, 6 + row * 5.5, 4.5, 4.5));
        }
    p.setBrush(kInk);
    const qreal heights[] = {6, 11, 8, 13};
    for (int bar = 0; bar < 4; ++bar)
        p.drawRect(QRectF(6 + bar * 5.5, 27 - heights[bar], 4.5, heights[bar]));
}

void drawUser(QPainter& p)
{
    p.setBrush(QColor(90, 140, 210));
    p.drawEllipse(QPointF(16, 10), 6, 6);
    QPainterPath body;
    body.moveTo(5, 29);
    // The curve bulges upward from 5,29 to 27,29, and closing the path draws the straight base of
    // the shoulders.
    body.cubicTo(5, 17, 27, 17, 27, 29);
    body.closeSubpath();
    p.drawPath(body);
}

void drawOptions(QPainter& p)
{
    p.setBrush(QColor(110, 120, 135));
    QPainterPath gear;
    for (int i = 0; i < 8; ++i) {
        QTransform t;
        t.translate(16, 16);
        // Each copy of the tooth is turned a further 45 degrees about the centre, so eight copies
        // go all the way round.
        t.rotate(i * 45.0);
        QPainterPath tooth;
        tooth.addRect(QRectF(-3, -14, 6, 6));
        gear.addPath(t.map(tooth));
    }
    gear.addEllipse(QPointF(16, 16), 10, 10);
    // The winding fill joins the teeth and the disc, and simplified merges them into one outline;
    // the light hub is painted on top afterwards.
    gear.setFillRule(Qt::WindingFill);
    p.drawPath(gear.simplified());
    p.setBrush(QColor(235, 238, 242));
    p.drawEllipse(QPointF(16, 16), 4, 4);
}

void drawRoundSign(QPainter& p, const QColor& color, const QString& glyph)
{
    p.setBrush(color);
    p.drawEllipse(QPointF(16, 16), 13, 13);
    // The white pen is needed only for the glyph; the disc before it is drawn with no pen.
    p.setPen(Qt::white);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(20);
    p.setFont(font);
    p.drawText(QRectF(3, 3, 26, 26), Qt::AlignCenter, glyph);
}

void drawLogout(QPainter& p)
{
    p.setBrush(QColor(160, 110, 60));
    p.drawRect(QRectF(4, 3, 14, 26));
    p.setBrush(QColor(250, 200, 80));
    p.drawEllipse(QPointF(15, 17), 1.5, 1.5);
    p.setBrush(QColor(40, 150, 70));
    QPainterPath arrow;
    // The arrow's shaft runs from x 18 to 24 between y 13 and 19, and its head reaches its point
    // at 31,16.
    arrow.moveTo(18, 13);
    arrow.lineTo(24, 13);
    arrow.lineTo(24, 8);
    arrow.lineTo(31, 16);
    arrow.lineTo(24, 24);
    arrow.lineTo(24, 19);
    arrow.lineTo(18, 19);
    arrow.closeSubpath();
    p.drawPath(arrow);
}

void drawExit(QPainter& p)
{
    p.setBrush(QColor(200, 50, 50));
    p.drawEllipse(QPointF(16, 16), 13, 13);
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // The angles are in sixteenths of a degree. The arc starts at 120 degrees and runs 300 degrees
    // to 60, which leaves a gap at the top for the upright stroke.
    p.drawArc(QRectF(9, 10, 14, 14), 120 * 16, 300 * 16);
    p.drawLine(QPointF(16, 7), QPointF(16, 16));
}

} // namespace

namespace MenuPictures {

QPixmap picture(Kind kind)
{
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    switch (kind) {
    case Diary:
        drawDiary(p);
        break;
    case List:
        drawList(p);
        break;
    case Insight:
        drawInsight(p);
        break;
    case User:
        drawUser(p);
        break;
    case Options:
        drawOptions(p);
        break;
    case Help:
        drawRoundSign(p, QColor(60, 120, 200), QStringLiteral("?"));
        break;
    case About:
        drawRoundSign(p, QColor(40, 150, 120), QStringLiteral("i"));
        break;
    case Logout:
        drawLogout(p);
        break;
    case Exit:
        drawExit(p);
        break;
    }
    // The painter is ended before the image is converted, so all drawing is finished first.
    p.end();
    return QPixmap::fromImage(image);
}

} // namespace MenuPictures
