#include "help/HelpPage.h"

HelpPage::HelpPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlHelp"));
}
