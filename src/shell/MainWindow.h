#pragma once

#include <QMainWindow>

// The one window of the program. It assembles the pages and wires them; the pages do the work.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // False when a start-up step failed; the user has seen why.
    bool started() const { return m_started; }
    void showAtStart();

private:
    bool m_started = false;
};
