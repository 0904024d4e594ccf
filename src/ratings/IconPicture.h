#pragma once

#include <QImage>
#include <QLabel>

class ImageList;

// A 32 x 32 picture control (img). A clickable one takes the keyboard focus and reports
// Space and Enter as a click, so that keyboard users reach the same handler; screen readers
// meet it as a button whose press action clicks it.
class IconPicture : public QLabel
{
    Q_OBJECT
public:
    IconPicture(const QString& name, const QString& hint, QWidget* parent);

    void setClickable(bool clickable);
    bool isClickable() const { return m_clickable; }
    // The picture as drawn, transparent where it is masked.
    QImage image() const { return m_image; }
    void setImage(const QImage& image);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    bool m_clickable = false;
};

// Makes the control show picture `index` of the list (see AttributeImage); masked pixels
// show the background.
void DrawAttributeImage(const ImageList& list, int index, IconPicture* picture);
