/*
 * Paints a framed colour rectangle that behaves as a button. A mouse press, Space, Return or
 * Enter, and a screen reader's press action all end in activate(), which only emits pressed(). An
 * accessibility factory, installed by the first swatch built, gives screen readers a button
 * interface for every ColorSwatch. The accessible name follows the tooltip whenever the tooltip
 * changes while HasNameForReaders is false.
 */
#include "widgets/ColorSwatch.h"

#include "common/ColorValue.h"
#include "widgets/FormTranslation.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace {

// Screen readers present the swatch as a button that can be pressed.
class SwatchAccessible : public QAccessibleWidget
{
public:
    explicit SwatchAccessible(ColorSwatch* swatch) : QAccessibleWidget(swatch, QAccessible::Button) {}

    QStringList actionNames() const override { return QAccessibleWidget::actionNames() << pressAction(); }

    void doAction(const QString& actionName) override
    {
        if (actionName == pressAction())
            static_cast<ColorSwatch*>(widget())->activate();
        else
            QAccessibleWidget::doAction(actionName);
    }
};

// Qt asks the installed factories for each accessible object it builds; null for anything but a
// ColorSwatch widget leaves that object to the other factories and the default handling.
QAccessibleInterface* swatchAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String("ColorSwatch") && object && object->isWidgetType())
        return new SwatchAccessible(static_cast<ColorSwatch*>(object));
    return nullptr;
}

} // namespace

ColorSwatch::ColorSwatch(const QString& name, const QString& hint, QWidget* parent) : QWidget(parent)
{
    // A function-local static runs its initializer once, so only the first swatch installs the
    // factory, however many are built.
    static const bool accessibleInstalled = (QAccessible::installFactory(swatchAccessible), true);
    Q_UNUSED(accessibleInstalled);
    setObjectName(name);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setToolTip(hint);
    setAccessibleName(hint);
}

void ColorSwatch::setColorValue(qint32 value)
{
    m_color = value;
    update();
}

// The language scripts change the hint; a screen reader should hear the new one.
bool ColorSwatch::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTipChange && !HasNameForReaders(*this))
        setAccessibleName(toolTip());
    return QWidget::event(event);
}

void ColorSwatch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(ColorValue::toColor(m_color));
    // Shrunk by one pixel at the right and bottom because a one-pixel pen's rectangle reaches one
    // pixel past the rect's width and height; the focus frame sits 3 pixels inside the border.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect().adjusted(3, 3, -3, -3);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void ColorSwatch::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    activate();
}

void ColorSwatch::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        activate();
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void ColorSwatch::activate()
{
    emit pressed();
}
