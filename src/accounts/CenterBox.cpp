#include "accounts/CenterBox.h"

#include "widgets/WidgetTools.h"

#include <QLayout>
#include <QWidget>

void KeepBoxCentered(QWidget* page, QWidget* box, QLayout* boxLayout)
{
    boxLayout->setSizeConstraint(QLayout::SetFixedSize);
    KeepCentered(page, box);
    // Watching the box itself catches a resize after a new caption.
    KeepCentered(box, box);
}
