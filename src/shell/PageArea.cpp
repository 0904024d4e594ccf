/*
 * Holds the pages as child widgets that share one rectangle. addPage registers a page with the
 * hidden-part accessibility support, sizes it to the area and hides it, so showing one page is
 * left to the caller. resizeEvent stretches every child widget to the new size.
 */
#include "shell/PageArea.h"

#include "widgets/HiddenPartAccessible.h"

PageArea::PageArea(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("pnlMain"));
}

void PageArea::addPage(QWidget* page)
{
    InstallHiddenPartAccessibility();
    HideFromReadersWhileHidden(*page);
    page->setParent(this);
    page->setGeometry(rect());
    page->hide();
}

void PageArea::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    for (QObject* child : children())
        if (auto* page = qobject_cast<QWidget*>(child))
            page->setGeometry(rect());
}
