#pragma once

#include <QWidget>

// The Help page pnlHelp: the help documents and their topics.
class HelpPage : public QWidget
{
    Q_OBJECT
public:
    explicit HelpPage(QWidget* parent);
};
