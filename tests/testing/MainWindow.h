#pragma once

#include <QMainWindow>

namespace vornsys {

// Stands in for the application's main window in programs that do not link the shell:
// the SPL-map dump answers only below a main window of this class name. Tests put the
// views and the SPL adapter below it as the real one holds them.
class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;
};

}  // namespace vornsys
