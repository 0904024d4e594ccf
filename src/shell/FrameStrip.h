#pragma once

#include <QFrame>
#include <QImage>

class QLabel;

// The frame picture shared by the five strips; empty path or missing file: blank strips.
class FramePattern : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    const QString& path() const { return m_path; }
    void setPath(const QString& path);
    const QImage& image() const { return m_image; }

signals:
    void changed();

private:
    QString m_path;
    QImage m_image;
};

// One of the 17-pixel strips around the window content (pnlTop, pnlLeft, ..., pnlCenter)
// with its picture (imgTop, ...), refilled with the frame pattern whenever its size changes.
class FrameStrip : public QFrame
{
    Q_OBJECT
public:
    FrameStrip(const QString& name, const FramePattern& pattern, QWidget* parent);

    QLabel* picture() const { return m_picture; }
    void redraw();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    const FramePattern& m_pattern;
    QLabel* m_picture;
};

// Fills `target` with copies of `tile` side by side, from its top-left corner, up to the
// given extent (the main window's size); what lies outside the target is cut off.
void TilePattern(const QImage& tile, QImage& target, const QSize& extent);

inline constexpr int FrameThickness = 17;
