#pragma once

#include <QWidget>

// The About page pnlAbout: the program's version, the version check and the donation text.
class AboutPage : public QWidget
{
    Q_OBJECT
public:
    explicit AboutPage(QWidget* parent);
};
