#include "shell/MainWindow.h"

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {}

MainWindow::~MainWindow() = default;

void MainWindow::showAtStart() { show(); }
