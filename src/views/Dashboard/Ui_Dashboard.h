#pragma once

class QFrame;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace vornsys {

class MyPropertyButton;
class OpenFileButton;

// The start page's widget tree: "Create New Project" with the two settings frames, and
// "Open Existing Project" with the five tiles and the Continue button, centred.
struct Ui_Dashboard {
  QHBoxLayout* horizontalLayout_3 = nullptr;
  QVBoxLayout* verticalLayout_4 = nullptr;
  QFrame* framePropertiesFrame = nullptr;
  QVBoxLayout* verticalLayout_3 = nullptr;
  QLabel* createProjlabel = nullptr;
  QHBoxLayout* horizontalLayout_2 = nullptr;
  QFrame* projPrefFrame = nullptr;
  QFrame* appSettingsFrame = nullptr;
  QFrame* frameOpenPrjectContainer1 = nullptr;
  QVBoxLayout* verticalLayout_2 = nullptr;
  QLabel* openProjLabel = nullptr;
  QFrame* frameOpenProjectContainer2 = nullptr;
  QHBoxLayout* horizontalLayout = nullptr;
  QFrame* existingProjFrame = nullptr;
  QHBoxLayout* horizontalLayout_4 = nullptr;
  OpenFileButton* openDocButton = nullptr;
  OpenFileButton* recDoc1Button = nullptr;
  OpenFileButton* recDoc2Button = nullptr;
  OpenFileButton* recDoc3Button = nullptr;
  OpenFileButton* recDoc4Button = nullptr;
  QFrame* verticalFrame = nullptr;
  QVBoxLayout* verticalLayout = nullptr;
  MyPropertyButton* continueButton = nullptr;

  void setupUi(QWidget* page);
};

}  // namespace vornsys
