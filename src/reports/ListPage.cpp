#include "reports/ListPage.h"

ListPage::ListPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlList"));
}
