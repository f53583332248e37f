#pragma once

class QDialog;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace vornsys {

class MyPropertyButton;

// The About dialog's widget tree: logo beside the information text and the licence link,
// and an OK button at the bottom right that closes the dialog.
struct Ui_AboutDialog {
  QVBoxLayout* verticalLayout = nullptr;
  QHBoxLayout* horizontalLayout_2 = nullptr;
  QLabel* labelLogo = nullptr;
  QVBoxLayout* verticalLayout_2 = nullptr;
  QLabel* labelInfo = nullptr;
  QLabel* licenseLbl = nullptr;
  QLabel* emptyLabel = nullptr;
  QHBoxLayout* horizontalLayout = nullptr;
  MyPropertyButton* buttonOk = nullptr;

  void setupUi(QDialog* dialog);
};

}  // namespace vornsys
