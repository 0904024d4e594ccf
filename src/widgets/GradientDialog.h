#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The look shared by the message, input and choice dialogs: a white window with black text
// whose whole client area is the gradient of DialogLook, behind every other child.
// Children are placed by hand, as the dialogs give exact positions.
class GradientDialog : public QDialog
{
    Q_OBJECT
public:
    explicit GradientDialog(const QString& title);

    // The plain-text label named "text" at (left, top), word-wrapped to at most maxWidth.
    QLabel* addTextLabel(const QString& text, int left, int top, int maxWidth);
    // A push button at least as wide as the toolkit's usual 75 pixels.
    QPushButton* addButton(const QString& objectName, const QString& caption);
    // Gives the window its fixed client size and centres it on the screen.
    void finish(int width, int height);

    static int halfScreenWidth();
    // Size of text wrapped to at most maxWidth in the label's font.
    static QSize wrappedTextSize(const QLabel* label, int maxWidth);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* m_background;
};
