#include "widgets/HiddenPartAccessible.h"

#include <QAccessibleWidget>
#include <QByteArray>
#include <QMetaObject>
#include <QStackedWidget>
#include <QWidget>

namespace {

const char* const HiddenPartProperty = "kelvanaHiddenPart";

class HiddenPartAccessible : public QAccessibleWidget
{
public:
    explicit HiddenPartAccessible(QWidget* part) : QAccessibleWidget(part) {}

    int childCount() const override { return shown() ? QAccessibleWidget::childCount() : 0; }
    QAccessibleInterface* child(int index) const override
    {
        return shown() ? QAccessibleWidget::child(index) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return shown() ? QAccessibleWidget::indexOfChild(child) : -1;
    }

private:
    bool shown() const { return widget()->isVisible(); }
};

// A container of its own: of Qt's classes it is a plain QWidget, which has no interface but
// the general one. A control among a stack's pages keeps its own interface.
bool isPlainContainer(const QWidget& widget)
{
    const QMetaObject* type = widget.metaObject();
    while (type && !QByteArray(type->className()).startsWith('Q'))
        type = type->superClass();
    return type == &QWidget::staticMetaObject;
}

bool isHiddenPart(const QWidget& widget)
{
    return widget.property(HiddenPartProperty).toBool() ||
           qobject_cast<const QStackedWidget*>(widget.parentWidget()) != nullptr;
}

QAccessibleInterface* hiddenPartFactory(const QString& className, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    // Only for the plain widgets that pages and tabs are made of; a control keeps its own.
    if (!widget || widget->isWindow() || QLatin1String(widget->metaObject()->className()) != className ||
        !isPlainContainer(*widget) || !isHiddenPart(*widget))
        return nullptr;
    return new HiddenPartAccessible(widget);
}

} // namespace

void HideFromReadersWhileHidden(QWidget& part)
{
    part.setProperty(HiddenPartProperty, true);
}

void InstallHiddenPartAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(hiddenPartFactory);
        return true;
    }();
    (void)installed;
}
