#include "shell/AboutPage.h"

AboutPage::AboutPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlAbout"));
}
