#pragma once

class QDialog;
class QFrame;
class QHBoxLayout;
class QVBoxLayout;

namespace vornsys {

class MyPropertyButton;

// The settings dialog's widget tree: the two panel frames side by side over a centred
// Close button.
struct Ui_SettingsPage {
  QVBoxLayout* verticalLayout = nullptr;
  QHBoxLayout* horizontalLayout = nullptr;
  QFrame* projectPreferencesFrame = nullptr;
  QFrame* appSettingsFrame = nullptr;
  QFrame* okButtonFrame = nullptr;
  QHBoxLayout* horizontalLayout_4 = nullptr;
  MyPropertyButton* buttonOk = nullptr;

  void setupUi(QDialog* dialog);
};

}  // namespace vornsys
