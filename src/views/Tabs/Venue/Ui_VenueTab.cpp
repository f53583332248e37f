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

#include "src/views/Render/VenueView3D.h"

namespace vornsys {

namespace {

QFrame* makeFrame(QWidget* parent, char const* name) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(QString::fromLatin1(name));
  return frame;
}

// A tool-bar frame: as high as the tool bar and no higher.
QFrame* makeToolbarFrame(QWidget* parent, char const* name) {
  QFrame* frame = makeFrame(parent, name);
  frame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  frame->setMinimumHeight(38);
  return frame;
}

view::VenueView3D* makeView(QWidget* parent, char const* name) {
  auto* view = new view::VenueView3D(parent);
  view->setObjectName(QString::fromLatin1(name));
  view->setFocusPolicy(Qt::ClickFocus);
  view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  return view;
}

}  // namespace

void Ui_VenueTab::setupUi(QWidget* page) {
  if (page->objectName().isEmpty()) page->setObjectName(QStringLiteral("vornsys__VenueTab"));
  page->resize(962, 417);
  page->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

  horizontalLayout = new QHBoxLayout(page);
  horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
  horizontalLayout->setSpacing(1);
  horizontalLayout->setContentsMargins(1, 1, 1, 1);

  splitterHorizVenue = new QSplitter(Qt::Horizontal, page);
  splitterHorizVenue->setObjectName(QStringLiteral("splitterHorizVenue"));
  splitterHorizVenue->setHandleWidth(2);

  // Left: header, then the surface list over the surface panel.
  venuePropertiesContainerFrame = makeFrame(splitterHorizVenue, "venuePropertiesContainerFrame");
  venuePropertiesContainerFrame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  venuePropertiesContainerFrame->setMaximumWidth(510);
  verticalLayout_4 = new QVBoxLayout(venuePropertiesContainerFrame);
  verticalLayout_4->setObjectName(QStringLiteral("verticalLayout_4"));
  verticalLayout_4->setSpacing(0);
  verticalLayout_4->setContentsMargins(0, 0, 0, 0);

  propertiesSelectionHeaderFrame = makeFrame(venuePropertiesContainerFrame, "propertiesSelectionHeaderFrame");
  propertiesSelectionHeaderFrame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  propertiesSelectionHeaderFrame->setMaximumHeight(40);
  verticalLayout_3 = new QVBoxLayout(propertiesSelectionHeaderFrame);
  verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
  verticalLayout_3->setSpacing(0);
  verticalLayout_3->setContentsMargins(15, 17, 15, 5);
  surfacePropertiesLabel = new QLabel(propertiesSelectionHeaderFrame);
  surfacePropertiesLabel->setObjectName(QStringLiteral("surfacePropertiesLabel"));
  surfacePropertiesLabel->setMaximumHeight(15);
  QFont bold = surfacePropertiesLabel->font();
  bold.setBold(true);
  bold.setWeight(75);
  surfacePropertiesLabel->setFont(bold);
  surfacePropertiesLabel->setText(QWidget::tr("SURFACE PROPERTIES"));
  verticalLayout_3->addWidget(surfacePropertiesLabel);
  propertiesDividerLine = makeFrame(propertiesSelectionHeaderFrame, "propertiesDividerLine");
  propertiesDividerLine->setFrameShape(QFrame::HLine);
  propertiesDividerLine->setFrameShadow(QFrame::Plain);
  verticalLayout_3->addWidget(propertiesDividerLine);
  verticalLayout_4->addWidget(propertiesSelectionHeaderFrame);

  splitterPropsVenue = new QSplitter(Qt::Vertical, venuePropertiesContainerFrame);
  splitterPropsVenue->setObjectName(QStringLiteral("splitterPropsVenue"));
  splitterPropsVenue->setHandleWidth(2);
  splitterPropsVenue->setMaximumWidth(510);
  quadSelectionContainerFrame = makeFrame(splitterPropsVenue, "quadSelectionContainerFrame");
  quadSelectionContainerFrame->setMinimumHeight(50);
  quadSelectionContainerFrame->setMaximumWidth(510);
  quadDefinitionScrollArea = new QScrollArea(splitterPropsVenue);
  quadDefinitionScrollArea->setObjectName(QStringLiteral("quadDefinitionScrollArea"));
  quadDefinitionScrollArea->setFocusPolicy(Qt::NoFocus);
  quadDefinitionScrollArea->setWidgetResizable(true);
  quadDefinitionWidget = new QWidget();
  quadDefinitionWidget->setObjectName(QStringLiteral("quadDefinitionWidget"));
  quadDefinitionWidget->setGeometry(QRect(0, 0, 502, 49));
  gridLayout = new QGridLayout(quadDefinitionWidget);
  gridLayout->setObjectName(QStringLiteral("gridLayout"));
  quadDefinitionScrollArea->setWidget(quadDefinitionWidget);
  splitterPropsVenue->addWidget(quadSelectionContainerFrame);
  splitterPropsVenue->addWidget(quadDefinitionScrollArea);
  verticalLayout_4->addWidget(splitterPropsVenue);

  // Right of the splitter: plan view over side view, each under its tool-bar frame.
  splitterViewsVenue = new QSplitter(Qt::Vertical, splitterHorizVenue);
  splitterViewsVenue->setObjectName(QStringLiteral("splitterViewsVenue"));
  splitterViewsVenue->setHandleWidth(2);

  planContainerFrame = makeFrame(splitterViewsVenue, "planContainerFrame");
  verticalLayout = new QVBoxLayout(planContainerFrame);
  verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
  verticalLayout->setSpacing(0);
  verticalLayout->setContentsMargins(0, 0, 0, 0);
  planToolbarContainerFrame = makeToolbarFrame(planContainerFrame, "planToolbarContainerFrame");
  verticalLayout->addWidget(planToolbarContainerFrame);
  openGLPlan = makeView(planContainerFrame, "openGLPlan");
  verticalLayout->addWidget(openGLPlan);

  sideContainerFrame = makeFrame(splitterViewsVenue, "sideContainerFrame");
  verticalLayout_2 = new QVBoxLayout(sideContainerFrame);
  verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
  verticalLayout_2->setSpacing(0);
  verticalLayout_2->setContentsMargins(0, 0, 0, 0);
  sideToolbarContainerFrame = makeToolbarFrame(sideContainerFrame, "sideToolbarContainerFrame");
  verticalLayout_2->addWidget(sideToolbarContainerFrame);
  openGLSide = makeView(sideContainerFrame, "openGLSide");
  verticalLayout_2->addWidget(openGLSide);

  splitterViewsVenue->addWidget(planContainerFrame);
  splitterViewsVenue->addWidget(sideContainerFrame);
  splitterHorizVenue->addWidget(venuePropertiesContainerFrame);
  splitterHorizVenue->addWidget(splitterViewsVenue);
  horizontalLayout->addWidget(splitterHorizVenue);

  rightToolbarContainerFrame = makeFrame(page, "rightToolbarContainerFrame");
  rightToolbarContainerFrame->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  rightToolbarContainerFrame->setMinimumWidth(60);
  rightToolbarContainerFrame->setMaximumWidth(60);
  horizontalLayout->addWidget(rightToolbarContainerFrame);
}

}  // namespace vornsys
