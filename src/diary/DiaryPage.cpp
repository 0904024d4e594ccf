#include "diary/DiaryPage.h"

#include <QHBoxLayout>
#include <QTextEdit>

DiaryPage::DiaryPage(QWidget* parent) : QWidget(parent), m_dayText(new QTextEdit(this))
{
    setObjectName(QStringLiteral("pnlDiary"));
    m_dayText->setObjectName(QStringLiteral("redDayText"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_dayText);
}
