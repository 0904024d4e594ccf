#pragma once

#include <QFrame>

// The content area pnlMain: each page is a child that fills it; one is visible at a time.
class PageArea : public QFrame
{
    Q_OBJECT
public:
    explicit PageArea(QWidget* parent);

    void addPage(QWidget* page);

protected:
    void resizeEvent(QResizeEvent* event) override;
};
