#pragma once

class QDialog;
class QGroupBox;
class QHBoxLayout;
class QListWidget;
class QPushButton;
class QVBoxLayout;

namespace vornsys {

// The diagnostics window's widget tree: the log list with Pause, Copy and Clear beside it
// and a centred Close button below.
struct Ui_DiagnosticDialog {
  QVBoxLayout* verticalLayout_2 = nullptr;
  QGroupBox* groupBox = nullptr;
  QHBoxLayout* horizontalLayout = nullptr;
  QListWidget* lstLogMessages = nullptr;
  QVBoxLayout* verticalLayout = nullptr;
  QPushButton* btnPause = nullptr;
  QPushButton* btnCopy = nullptr;
  QPushButton* btnClear = nullptr;
  QHBoxLayout* horizontalLayout_2 = nullptr;
  QPushButton* btnClose = nullptr;

  void setupUi(QDialog* dialog);
};

}  // namespace vornsys
