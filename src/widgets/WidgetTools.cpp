/*
 * Positions and names widgets through small QObject event filters, each parented to a widget so it
 * lives as long as that widget. CenterOnResize recentres a control when its parent resizes or is
 * shown, GrowWithContents sizes a panel to the larger of its designed size and its layout's
 * minimum and recentres it, and AccessibleNameFromHint copies a changed tooltip into the
 * accessible name. The public helpers install these filters and apply their effect once right
 * away.
 */
#include "widgets/WidgetTools.h"

#include "widgets/FormTranslation.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QObject>
#include <QWidget>

namespace {

int halfDown(int value)
{
    // Halves towards minus infinity: 7 gives 3 and -7 gives -4.
    return value >= 0 ? value / 2 : -((-value + 1) / 2);
}

class CenterOnResize : public QObject
{
public:
    CenterOnResize(QWidget* parent, QWidget* control) : QObject(parent), m_control(control) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Both a resize and a showing of the parent recentre the control.
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
            CenterInParent(m_control);
        // The event is never consumed; the parent still handles it.
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_control;
};

class GrowWithContents : public QObject
{
public:
    GrowWithContents(QWidget* panel, const QSize& designed)
        : QObject(panel), m_panel(panel), m_designed(designed)
    {
    }

    void fit()
    {
        // The layout's minimum can make the panel larger than designed but never smaller; a panel
        // without a layout keeps the designed size. Designed 400x300 and a minimum of 450x280 give
        // 450x300.
        const QSize needed =
            m_panel->layout() ? m_panel->layout()->minimumSize().expandedTo(m_designed) : m_designed;
        // Returns early when the size is already right, so repeated layout requests neither resize
        // nor move the panel.
        if (m_panel->size() == needed)
            return;
        m_panel->setFixedSize(needed);
        CenterInParent(m_panel);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A LayoutRequest on the panel means its layout's needs may have changed, so the size is
        // checked again.
        if (event->type() == QEvent::LayoutRequest)
            fit();
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_panel;
    QSize m_designed;
};

class AccessibleNameFromHint : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ToolTipChange) {
            auto* control = qobject_cast<QWidget*>(watched);
            // Only a control for which HasNameForReaders is false takes the new tooltip as its
            // name.
            if (control != nullptr && !HasNameForReaders(*control))
                control->setAccessibleName(control->toolTip());
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void KeepCenteredAtLeast(QWidget* parent, QWidget* panel, const QSize& designed)
{
    auto* grow = new GrowWithContents(panel, designed);
    panel->installEventFilter(grow);
    // Fitted once straight away, before any layout request arrives, then centred and kept centred
    // in the parent.
    grow->fit();
    KeepCentered(parent, panel);
}

void NameByHint(QWidget* control, const QString& hint)
{
    control->setToolTip(hint);
    // Set here as well, because the filter reacts only to later tooltip changes.
    control->setAccessibleName(hint);
    control->installEventFilter(new AccessibleNameFromHint(control));
}

void CenterInParent(QWidget* control)
{
    const QWidget* parent = control->parentWidget();
    if (!parent)
        return;
    // A parent 800 wide and a control 301 wide give x = 400 - 150 = 250.
    control->move(halfDown(parent->width()) - halfDown(control->width()),
                  halfDown(parent->height()) - halfDown(control->height()));
}

void KeepCentered(QWidget* parent, QWidget* control)
{
    parent->installEventFilter(new CenterOnResize(parent, control));
    CenterInParent(control);
}

QLabel* LabelFor(QWidget* field, const QString& name, const QString& caption)
{
    // The label's parent is the field's parent, so the field should already sit in its container.
    auto* label = new QLabel(caption, field->parentWidget());
    label->setObjectName(name);
    // The buddy lets the label's mnemonic move focus to the field.
    label->setBuddy(field);
    return label;
}

QGroupBox* NamedGroupBox(const QString& name, const QString& caption, QWidget* parent)
{
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(name);
    // Trimmed so that blanks around the caption are not read aloud.
    box->setAccessibleName(caption.trimmed());
    return box;
}
