/*
 * Centres a control in its parent, either once or again after every resize and show of the parent,
 * through an event filter that the parent owns.
 */
#include "shell/WidgetTools.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace {

// Rounds toward minus infinity: 7 gives 3 and -7 gives -4, where plain integer division would give
// -3.
int halfDown(int value) { return value >= 0 ? value / 2 : -((-value + 1) / 2); }

class CenterOnResize : public QObject
{
public:
    CenterOnResize(QWidget* parent, QWidget* control) : QObject(parent), m_control(control) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
            CenterInParent(m_control);
        // Returns the base result, false, so the parent still handles its own resize and show.
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_control;
};

} // namespace

void CenterInParent(QWidget* control)
{
    const QWidget* parent = control->parentWidget();
    if (!parent)
        return;
    control->move(halfDown(parent->width()) - halfDown(control->width()),
                  halfDown(parent->height()) - halfDown(control->height()));
}

void KeepCentered(QWidget* parent, QWidget* control)
{
    parent->installEventFilter(new CenterOnResize(parent, control));
    CenterInParent(control);
}
