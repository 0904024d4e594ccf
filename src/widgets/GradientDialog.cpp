/*
 * Base for the program's gradient dialogs: a white dialog whose full-size background label sits
 * beneath the other children and is repainted with the DialogLook gradient on every resize.
 * Subclasses add wrapped plain-text labels and buttons at fixed positions, then call finish with
 * the final size, which fixes the size and centres the dialog on the primary screen's available
 * area.
 */
#include "widgets/GradientDialog.h"

#include "common/DialogLook.h"
#include "widgets/Dialogs.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace {

constexpr int MinimumButtonWidth = 75;

QRect screenArea()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen, an 800 x 600 area at the origin is used.
    return screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
}

} // namespace

GradientDialog::GradientDialog(const QString& title) : m_background(new QLabel(this))
{
    setWindowTitle(title);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    colours.setColor(QPalette::WindowText, Qt::black);
    setPalette(colours);
    setAutoFillBackground(true);
    m_background->setObjectName(QStringLiteral("background"));
    // Lowered at creation, so children added later stack above it.
    m_background->lower();
}

QLabel* GradientDialog::addTextLabel(const QString& text, int left, int top, int maxWidth)
{
    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("text"));
    // Shown as given: a user name that looks like markup must not be rendered as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setText(text);
    label->setAccessibleName(text);
    label->setGeometry(QRect(QPoint(left, top), wrappedTextSize(label, maxWidth)));
    return label;
}

QPushButton* GradientDialog::addButton(const QString& objectName, const QString& caption)
{
    auto* button = new QPushButton(caption, this);
    button->setObjectName(objectName);
    button->setAccessibleName(caption);
    const QSize hint = button->sizeHint();
    // The button is never narrower than 75 pixels, however short its caption.
    button->resize(qMax(MinimumButtonWidth, hint.width()), hint.height());
    return button;
}

void GradientDialog::finish(int width, int height)
{
    setFixedSize(width, height);
    const QRect area = screenArea();
    // For example, an area of 1920 x 1040 at the origin has centre (959,519), so a 400 x 200
    // dialog is moved to (759,419).
    move(area.center() - QPoint(width / 2, height / 2));
}

int GradientDialog::halfScreenWidth()
{
    return screenArea().width() / 2;
}

QSize GradientDialog::wrappedTextSize(const QLabel* label, int maxWidth)
{
    const QFontMetrics metrics = label->fontMetrics();
    // The width is what the wrapped text needs, up to maxWidth; the height is at least one line,
    // so empty text still reserves a line.
    const QRect bounds =
        metrics.boundingRect(QRect(0, 0, maxWidth, QWIDGETSIZE_MAX), Qt::TextWordWrap, label->text());
    return {bounds.width(), qMax(bounds.height(), metrics.height())};
}

void GradientDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The background is resized to the whole dialog first and then repainted at that size.
    m_background->setGeometry(rect());
    PaintGradient(m_background, DialogLook::startColor(), DialogLook::endColor());
}
