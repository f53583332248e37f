#pragma once

class QFrame;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace vornsys {

class MyPropertyButton;

// An open-file tile's widget tree: the icon button at the top left, a line, then the
// name and age labels.
struct Ui_OpenFileButton {
  QVBoxLayout* verticalLayout = nullptr;
  QHBoxLayout* horizontalLayout = nullptr;
  MyPropertyButton* proxyButton = nullptr;
  QFrame* line = nullptr;
  QLabel* recentFileLabel = nullptr;
  QLabel* timeLabel = nullptr;

  void setupUi(QFrame* tile);
};

}  // namespace vornsys
