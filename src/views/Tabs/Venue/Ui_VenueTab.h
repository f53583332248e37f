#pragma once

class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QSplitter;
class QVBoxLayout;
class QWidget;

namespace vornsys {

namespace view {
class VenueView3D;
}

// The VENUE page's widget tree: the surface list over the surface panel at the left, the
// plan view over the side view with a tool-bar frame above each, and the right tool-bar
// frame.
struct Ui_VenueTab {
  QHBoxLayout* horizontalLayout = nullptr;
  QSplitter* splitterHorizVenue = nullptr;
  QFrame* venuePropertiesContainerFrame = nullptr;
  QVBoxLayout* verticalLayout_4 = nullptr;
  QFrame* propertiesSelectionHeaderFrame = nullptr;
  QVBoxLayout* verticalLayout_3 = nullptr;
  QLabel* surfacePropertiesLabel = nullptr;
  QFrame* propertiesDividerLine = nullptr;
  QSplitter* splitterPropsVenue = nullptr;
  QFrame* quadSelectionContainerFrame = nullptr;
  QScrollArea* quadDefinitionScrollArea = nullptr;
  QWidget* quadDefinitionWidget = nullptr;
  QGridLayout* gridLayout = nullptr;
  QSplitter* splitterViewsVenue = nullptr;
  QFrame* planContainerFrame = nullptr;
  QVBoxLayout* verticalLayout = nullptr;
  QFrame* planToolbarContainerFrame = nullptr;
  view::VenueView3D* openGLPlan = nullptr;
  QFrame* sideContainerFrame = nullptr;
  QVBoxLayout* verticalLayout_2 = nullptr;
  QFrame* sideToolbarContainerFrame = nullptr;
  view::VenueView3D* openGLSide = nullptr;
  QFrame* rightToolbarContainerFrame = nullptr;

  void setupUi(QWidget* page);
};

}  // namespace vornsys
