/*
 * Runs the caller's drawing on a transparent, smoothed square pixmap of DrawnIconSize pixels and
 * returns that pixmap as an icon.
 */
#include "widgets/DrawnIcon.h"

#include <QPainter>
#include <QPixmap>

QIcon DrawnIcon(const std::function<void(QPainter&)>& draw)
{
    QPixmap picture(DrawnIconSize, DrawnIconSize);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    painter.end();
    return QIcon(picture);
}
