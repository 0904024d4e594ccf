/*
 * FramePattern holds the path and the decoded picture of the frame and emits changed on each
 * setPath. Each FrameStrip keeps a reference to one shared pattern and redraws its label when the
 * pattern changes and on every resize. A redraw tiles the picture into an image of the strip's own
 * size.
 */
#include "shell/FrameStrip.h"

#include "settings/SettingsFile.h"

#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

void FramePattern::setPath(const QString& path)
{
    m_path = path;
    // Frame pictures are JPEG, decoded at the size they are shown.
    m_image = QFileInfo::exists(path) ? LoadFramePattern(path) : QImage();
    emit changed();
}

FrameStrip::FrameStrip(const QString& name, const FramePattern& pattern, QWidget* parent)
    : QFrame(parent), m_pattern(pattern), m_picture(new QLabel(this))
{
    setObjectName(QStringLiteral("pnl") + name);
    m_picture->setObjectName(QStringLiteral("img") + name);
    m_picture->setScaledContents(false);
    connect(&pattern, &FramePattern::changed, this, &FrameStrip::redraw);
}

void FrameStrip::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    redraw();
}

void FrameStrip::redraw()
{
    m_picture->setGeometry(rect());
    // With no picture, or with a strip of zero size, the label is emptied so that no stale picture
    // stays.
    if (m_pattern.image().isNull() || width() <= 0 || height() <= 0) {
        m_picture->clear();
        return;
    }
    QImage strip(size(), QImage::Format_RGB32);
    strip.fill(palette().color(QPalette::Window));
    const QWidget* top = window();
    TilePattern(m_pattern.image(), strip, top ? top->size() : size());
    m_picture->setPixmap(QPixmap::fromImage(strip));
}

void TilePattern(const QImage& tile, QImage& target, const QSize& extent)
{
    if (tile.isNull() || tile.width() <= 0 || tile.height() <= 0)
        return;
    QPainter painter(&target);
    const int bottom = qMax(extent.height(), target.height());
    const int right = qMax(extent.width(), target.width());
    // Tiling starts at the strip's own top-left corner: a 1024-pixel-wide tile on an 800 x 17
    // strip is drawn once at (0, 0) and cut off at the strip's edges.
    for (int y = 0; y < bottom && y < target.height(); y += tile.height())
        for (int x = 0; x < right && x < target.width(); x += tile.width())
            painter.drawImage(x, y, tile);
}
