#pragma once

class QFrame;
class QGridLayout;
class QHBoxLayout;
class QSpacerItem;
class QTableView;
class QVBoxLayout;
class QWidget;

namespace vornsys {

class MyPropertyButton;

// The REPORT page's widget tree: the two report buttons at the top right and the bill of
// materials table under them.
struct Ui_BillOfMaterialsTab {
  QGridLayout* gridLayout = nullptr;
  QFrame* bomContentFrame = nullptr;
  QVBoxLayout* verticalLayout = nullptr;
  QFrame* optionsFrame = nullptr;
  QHBoxLayout* horizontalLayout = nullptr;
  QSpacerItem* horizontalSpacer = nullptr;
  MyPropertyButton* buttonCopy = nullptr;
  QSpacerItem* horizontalSpacer_2 = nullptr;
  MyPropertyButton* buttonPreview = nullptr;
  QTableView* tableBomInfo = nullptr;
  QSpacerItem* verticalSpacer = nullptr;

  void setupUi(QWidget* page);
};

}  // namespace vornsys
