/*
 * Fills the Ui_VenueTab pointers with the VENUE page's widgets, each parented into the page's Qt
 * object tree. A horizontal splitter holds the left column and a vertical splitter of the two view
 * panes. The right tool-bar frame sits beside that splitter in the page's own layout, so it keeps
 * a fixed width while the splitter shares the rest. setupUi must run once before any member is
 * read, since all of them stay null until then.
 */
#include "src/views/Tabs/Venue/Ui_VenueTab.h"

#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>
#include <QWidget>

#include "src/views/Tabs/PageFormParts.h"

namespace vornsys {

namespace {

using Parts = PageFormParts;

// One look shared by both view panes, so the plan and side panes are built with the same settings.
constexpr Parts::ViewLook kViewLook{QSizePolicy::Expanding, false};

}  // namespace

void Ui_VenueTab::setupUi(QWidget* page) {
  // A name the caller set before keeps priority; only an unnamed page gets the default.
  if (page->objectName().isEmpty()) page->setObjectName(QStringLiteral("vornsys__VenueTab"));
  // Only a starting size: once the page sits in a parent layout, that layout sizes it.
  page->resize(962, 417);
  page->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

  horizontalLayout = Parts::layout<QHBoxLayout>(page, "horizontalLayout", 1, 1);

  splitterHorizVenue = new QSplitter(Qt::Horizontal, page);
  splitterHorizVenue->setObjectName(QStringLiteral("splitterHorizVenue"));
  splitterHorizVenue->setHandleWidth(2);

  // Left: header, then the surface list over the surface panel.
  venuePropertiesContainerFrame = Parts::frame(splitterHorizVenue, "venuePropertiesContainerFrame");
  venuePropertiesContainerFrame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  // VenueTab's showEvent reads this maximum as the width the side pane opens at, so changing 510
  // also changes that opening width.
  venuePropertiesContainerFrame->setMaximumWidth(510);
  verticalLayout_4 = Parts::layout<QVBoxLayout>(venuePropertiesContainerFrame, "verticalLayout_4", 0, 0);

  propertiesSelectionHeaderFrame = Parts::frame(venuePropertiesContainerFrame, "propertiesSelectionHeaderFrame");
  propertiesSelectionHeaderFrame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  propertiesSelectionHeaderFrame->setMaximumHeight(40);
  verticalLayout_3 = Parts::layout<QVBoxLayout>(propertiesSelectionHeaderFrame, "verticalLayout_3", 0, -1);
  // Margins are left, top, right, bottom; the 17 above the label and 5 below it set the header's
  // spacing inside its 40-pixel limit.
  verticalLayout_3->setContentsMargins(15, 17, 15, 5);
  surfacePropertiesLabel = new QLabel(propertiesSelectionHeaderFrame);
  surfacePropertiesLabel->setObjectName(QStringLiteral("surfacePropertiesLabel"));
  surfacePropertiesLabel->setMaximumHeight(15);
  QFont bold = surfacePropertiesLabel->font();
  bold.setBold(true);
  // Weight 75 is Qt 5's value for bold, so it agrees with setBold.
  bold.setWeight(75);
  surfacePropertiesLabel->setFont(bold);
  surfacePropertiesLabel->setText(QWidget::tr("SURFACE PROPERTIES"));
  verticalLayout_3->addWidget(surfacePropertiesLabel);
  // VenueTab later passes this line to TabUtil::replaceDividerLine, so its object name and parent
  // must stay as they are.
  propertiesDividerLine = Parts::line(propertiesSelectionHeaderFrame, "propertiesDividerLine", QFrame::HLine, 1);
  verticalLayout_3->addWidget(propertiesDividerLine);
  verticalLayout_4->addWidget(propertiesSelectionHeaderFrame);

  splitterPropsVenue = new QSplitter(Qt::Vertical, venuePropertiesContainerFrame);
  splitterPropsVenue->setObjectName(QStringLiteral("splitterPropsVenue"));
  splitterPropsVenue->setHandleWidth(2);
  splitterPropsVenue->setMaximumWidth(510);
  quadSelectionContainerFrame = Parts::frame(splitterPropsVenue, "quadSelectionContainerFrame");
  quadSelectionContainerFrame->setMinimumHeight(50);
  quadSelectionContainerFrame->setMaximumWidth(510);
  // With widgetResizable on, the panel widget follows the scroll area's size; the 502 by 49
  // geometry below is only its starting size.
  quadDefinitionScrollArea = new QScrollArea(splitterPropsVenue);
  quadDefinitionScrollArea->setObjectName(QStringLiteral("quadDefinitionScrollArea"));
  quadDefinitionScrollArea->setFocusPolicy(Qt::NoFocus);
  quadDefinitionScrollArea->setWidgetResizable(true);
  quadDefinitionWidget = new QWidget();
  quadDefinitionWidget->setObjectName(QStringLiteral("quadDefinitionWidget"));
  quadDefinitionWidget->setGeometry(QRect(0, 0, 502, 49));
  // VenueTab adds the surface panel through quadDefinitionWidget->layout(), so without this layout
  // that step finds nothing.
  gridLayout = new QGridLayout(quadDefinitionWidget);
  gridLayout->setObjectName(QStringLiteral("gridLayout"));
  quadDefinitionScrollArea->setWidget(quadDefinitionWidget);
  // Adding order sets the splitter indexes: the list is 0 and the panel is 1, and VenueTab makes
  // index 0 non-collapsible.
  splitterPropsVenue->addWidget(quadSelectionContainerFrame);
  splitterPropsVenue->addWidget(quadDefinitionScrollArea);
  verticalLayout_4->addWidget(splitterPropsVenue);

  // Right of the splitter: plan view over side view, each under its tool-bar frame.
  splitterViewsVenue = new QSplitter(Qt::Vertical, splitterHorizVenue);
  splitterViewsVenue->setObjectName(QStringLiteral("splitterViewsVenue"));
  splitterViewsVenue->setHandleWidth(2);

  // Each pane gets its frame, layout, tool-bar frame and view under the names in the first list;
  // the second list holds the matching members, which the lines below and VenueTab then use.
  Parts::viewPane(splitterViewsVenue,
                  {"planContainerFrame", "verticalLayout", "planToolbarContainerFrame", "openGLPlan"}, kViewLook,
                  {planContainerFrame, verticalLayout, planToolbarContainerFrame, openGLPlan});
  Parts::viewPane(splitterViewsVenue,
                  {"sideContainerFrame", "verticalLayout_2", "sideToolbarContainerFrame", "openGLSide"}, kViewLook,
                  {sideContainerFrame, verticalLayout_2, sideToolbarContainerFrame, openGLSide});

  // The plan view goes on top (index 0) and the side view below it; TabUtil::setSplitterSizes
  // later sizes them in that order.
  splitterViewsVenue->addWidget(planContainerFrame);
  splitterViewsVenue->addWidget(sideContainerFrame);
  // The left column is index 0 of the horizontal splitter, which TabUtil::setSidePaneWidth resizes
  // on the first showing.
  splitterHorizVenue->addWidget(venuePropertiesContainerFrame);
  splitterHorizVenue->addWidget(splitterViewsVenue);
  horizontalLayout->addWidget(splitterHorizVenue);

  // Kept outside the splitter at a fixed 60 pixels; VenueTab shows it only while the tool-bar
  // position is Right.
  rightToolbarContainerFrame = Parts::frame(page, "rightToolbarContainerFrame");
  rightToolbarContainerFrame->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  rightToolbarContainerFrame->setMinimumWidth(60);
  rightToolbarContainerFrame->setMaximumWidth(60);
  horizontalLayout->addWidget(rightToolbarContainerFrame);
}

}  // namespace vornsys
