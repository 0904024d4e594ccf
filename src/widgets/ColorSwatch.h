#pragma once

#include <QWidget>

// A colour swatch (shp): a framed rectangle in its fill colour. It reports a mouse press,
// or Space / Enter while it has the focus, so that keyboard users can change it too.
// Its accessible name follows its hint unless NameForReaders gave it one of its own.
class ColorSwatch : public QWidget
{
    Q_OBJECT
public:
    ColorSwatch(const QString& name, const QString& hint, QWidget* parent);

    // A colour as stored in diary.ini; negative names a system colour.
    qint32 colorValue() const { return m_color; }
    void setColorValue(qint32 value);

    QSize sizeHint() const override { return {65, 25}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

public slots:
    // What a mouse press, Space, Enter and the accessible press action do.
    void activate();

signals:
    void pressed();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    qint32 m_color = 0;
};
