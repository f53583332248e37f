#pragma once

class QFrame;
class QGridLayout;
class QMainWindow;
class QStackedWidget;
class QToolBar;
class QVBoxLayout;
class QWidget;

namespace vornsys {

// The main window's widget tree: the frame that receives the page bar, the stacked pages
// and a thin bottom border, plus a Qt tool bar that stays hidden (only its size is used).
struct Ui_MainWindow {
  QWidget* centralWidget = nullptr;
  QVBoxLayout* verticalLayout = nullptr;
  QFrame* toolbarFrame = nullptr;
  QGridLayout* gridLayout = nullptr;
  QStackedWidget* stackedWidget = nullptr;
  QFrame* frameBottomBorder = nullptr;
  QToolBar* mainToolBar = nullptr;

  void setupUi(QMainWindow* window);
};

}  // namespace vornsys
