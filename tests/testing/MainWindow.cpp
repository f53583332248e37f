/*
 * Constructs and destroys the window, adding nothing to QMainWindow.
 */
#include "tests/testing/MainWindow.h"

namespace vornsys {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {}

MainWindow::~MainWindow() = default;

}  // namespace vornsys
