/*
 * Declares the pointers that setupUi fills and the one method that fills them, with forward
 * declarations so that including code does not pull in the Qt widget headers. Each field starts as
 * nullptr and stays null until setupUi has run on a page. The fields hold no ownership: the
 * widgets belong to the page through Qt parenting, and the spacers and inner layouts belong to the
 * layouts that hold them. The fields are grouped in the same order the columns are built.
 */
#pragma once

class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QSpacerItem;
class QSplitter;
class QStackedWidget;
class QVBoxLayout;
class QWidget;

namespace vornsys {

class MyPropertyButton;

namespace view {
// Only declared, so this header stays free of the render headers.
class VenueView3D;
}

// The SPEAKERS / ANALYSIS page's widget tree: the array list over the array panel at the
// left, the plan view over the side view (each under its tool-bar frame) with the
// live-map controls below, the right tool-bar frame, and the SPL column at the far right.
struct Ui_SpeakerAnalysisTab {
  // The page's own layout; the splitter and both right-hand columns are added to it in order.
  QHBoxLayout* horizontalLayout_5 = nullptr;
  QSplitter* splitterHorizSpeaker = nullptr;

  QSplitter* splitterPropsSpeaker = nullptr;
  QFrame* speakerSelectionContainerFrame = nullptr;
  QVBoxLayout* verticalLayout_4 = nullptr;
  QFrame* propertiesSelectionHeaderFrame = nullptr;
  QVBoxLayout* verticalLayout_7 = nullptr;
  QHBoxLayout* horizontalLayout_2 = nullptr;
  QLabel* arrayPropertiesLabel = nullptr;
  QSpacerItem* horizontalSpacer_2 = nullptr;
  MyPropertyButton* setMaxGainButton = nullptr;
  QFrame* propertiesDividerLine = nullptr;
  QFrame* speakerSelectionFrame = nullptr;
  QFrame* speakerPropertiesContainerFrame = nullptr;
  QVBoxLayout* verticalLayout = nullptr;
  QScrollArea* scrollAreaSpeakerProperties = nullptr;
  QWidget* widgetSpeakerPropertiesContainer = nullptr;
  QGridLayout* gridLayout_2 = nullptr;
  QStackedWidget* stackedWidgetSpeakerProperties = nullptr;
  QFrame* sendToQLNFrame = nullptr;
  QHBoxLayout* horizontalLayout_3 = nullptr;
  QSpacerItem* horizontalSpacer_3 = nullptr;
  MyPropertyButton* buttonSendToQLN = nullptr;

  QFrame* speakerContainerFrame = nullptr;
  QVBoxLayout* verticalLayout_6 = nullptr;
  QSplitter* splitterViewSpeaker = nullptr;
  QFrame* planContainerFrame = nullptr;
  QVBoxLayout* verticalLayout_5 = nullptr;
  QFrame* planToolbarContainerFrame = nullptr;
  // Set through PageFormParts::viewPane rather than by a new call in setupUi.
  view::VenueView3D* openGLPlanSpkr = nullptr;
  QFrame* sideContainerFrame = nullptr;
  QVBoxLayout* verticalLayout_2 = nullptr;
  QFrame* sideToolbarContainerFrame = nullptr;
  view::VenueView3D* openGLSideSpkr = nullptr;
  QFrame* liveSPLMapFrame = nullptr;
  QHBoxLayout* horizontalLayout_4 = nullptr;

  QFrame* rightToolbarContainerFrame = nullptr;

  QFrame* splMapControlsFrame = nullptr;
  QHBoxLayout* horizontalLayout = nullptr;
  QFrame* splDividerLine = nullptr;
  QFrame* splColorContainerFrame = nullptr;
  QVBoxLayout* verticalLayout_3 = nullptr;
  MyPropertyButton* hideSplButton = nullptr;
  QFrame* splColorFrame = nullptr;
  QSpacerItem* verticalSpacer = nullptr;
  QFrame* splMapContainerFrame = nullptr;

  // Must run on the page before any field is read.
  void setupUi(QWidget* page);
};

}  // namespace vornsys
