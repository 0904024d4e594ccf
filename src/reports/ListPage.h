#pragma once

#include <QWidget>

// The List page pnlList: text search, the period list and its printed report.
class ListPage : public QWidget
{
    Q_OBJECT
public:
    explicit ListPage(QWidget* parent);
};
