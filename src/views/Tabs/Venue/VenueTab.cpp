/*
 * Builds the VENUE page and connects its list, panel, views and three tool bars to one adapter.
 * The constructor runs setupUi first and then the building steps in order, with the adapter
 * created last because it needs both views and the list. Tool-bar clicks come in through
 * onBoundPropertyChanged, which keeps the three link-views toggles in step before passing every
 * event to the adapter. The adapter's selection count turns the delete buttons on or off and sets
 * the panel's opacity. Values the adapter pushes back arrive through updateBoundPropertyValue and
 * go to all three bars. On teardown the adapter is released before the members it uses.
 */
#include "src/views/Tabs/Venue/VenueTab.h"

#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QLayout>
#include <QScrollArea>
#include <QSplitter>
#include <QTimer>
#include <exception>

#include "src/Utility/ApiChecker.h"
#include "src/Utility/DuskwrenLogger.h"
#include "src/views/Adapters/VenueTabAdapter.h"
#include "src/views/GridControl/AppStyleFormatter.h"
#include "src/views/GridControl/BindableProperty.h"
#include "src/views/GridControl/PropertyFieldId.h"
#include "src/views/Render/GridEntity.h"
#include "src/views/Render/VenueView3D.h"
#include "src/views/Tabs/BaseComponents/EntitySelectionControl.h"
#include "src/views/Tabs/BaseComponents/TabUtil.h"
#include "src/views/Tabs/Venue/SurfacePropertiesControl.h"
#include "src/views/Tabs/Venue/ToolBarControl.h"
#include "src/views/Tabs/Venue/Ui_VenueTab.h"

namespace vornsys {

namespace {

// The panel is shown almost opaque only when exactly one surface is selected; with none or several
// it is faded.
const double kOpaque = 0.9;
const double kFaded = 0.35;

// The property name shared by the three bars' link-views toggles; it is compared on each event and
// pushed at setup and on clear.
QString linkViewsName() { return PropertyFieldId::ItemString(PropertyFieldId::Toolbar_LinkViews); }

}  // namespace

VenueTab::VenueTab(QWidget* parent) : QWidget(parent) {
  try {
    ui_ = std::make_unique<Ui_VenueTab>();
    entityList_ = std::make_unique<EntitySelectionControl>(TabUtil::Venue, QStringLiteral("VenueTab"), parent);
    planToolbar_ = std::make_unique<ToolBarControl>(TabUtil::Venue, ToolBarControl::PlanView);
    sideToolbar_ = std::make_unique<ToolBarControl>(TabUtil::Venue, ToolBarControl::SideView);
    rightToolbar_ = std::make_unique<ToolBarControl>(TabUtil::Venue, ToolBarControl::Right);
    surfaceProperties_ = std::make_unique<SurfacePropertiesControl>();
    CheckAlloc(ui_);
    CheckAlloc(entityList_);
    CheckAlloc(planToolbar_);
    CheckAlloc(sideToolbar_);
    CheckAlloc(rightToolbar_);
    // setupUi must come before the steps below, since each of them reads ui_ pointers.
    ui_->setupUi(this);
    setObjectName(QStringLiteral("tabButtonVenue"));
    buildToolbars();
    buildSurfaceProperties();
    flattenBorders();
    setUpGeometry();
    // Last, because the adapter is given the views, the list and the panel that the earlier steps
    // put in place.
    setupAdapter();
  } catch (std::exception const& error) {
    DuskwrenLogger::instance()->logStdEx(error, __FILE__, "VenueTab", __LINE__);
    // The members go with their owners; the adapter first, while the views it holds and
    // the list it listens to still stand.
    releaseAdapter();
    // A plain std::exception is rethrown, so the original message reaches only the log.
    throw std::exception();
  }
}

VenueTab::~VenueTab() {
  // The adapter goes first, while the list and panel it is detached from still exist.
  releaseAdapter();
  entityList_.reset();
  planToolbar_.reset();
  sideToolbar_.reset();
  rightToolbar_.reset();
  surfaceProperties_.reset();
  // This frees only the pointer struct: the widgets it points to belong to the page's Qt object
  // tree.
  ui_.reset();
}

void VenueTab::releaseAdapter() {
  // The list can be null when construction failed before it was made.
  if (entityList_) {
    entityList_->setEntityChangeListener(nullptr);
    entityList_->setEntitySelectionListener(nullptr);
  }
  // A panel field losing focus while the panel goes must not reach a deleted list.
  if (surfaceProperties_) surfaceProperties_->setPropertyEventListener(nullptr);
  // If construction failed before setupAdapter, adapter is still null and deleting it does
  // nothing.
  delete adapter;
  adapter = nullptr;
}

// --- construction steps ---

void VenueTab::buildToolbars() {
  // The plan view's grid margins set the indent of all three bars, the side and right bars
  // included.
  ToolBarControl::PlaceInFramesLater(this, ui_->openGLPlan,
                                     {{ui_->planToolbarContainerFrame, planToolbar_.get()},
                                      {ui_->sideToolbarContainerFrame, sideToolbar_.get()},
                                      {ui_->rightToolbarContainerFrame, rightToolbar_.get()}},
                                     this);
}

void VenueTab::buildSurfaceProperties() {
  // Zero margins let the list fill its frame.
  auto* listLayout = new QGridLayout(ui_->quadSelectionContainerFrame);
  listLayout->setContentsMargins(0, 0, 0, 0);
  listLayout->addWidget(entityList_.get());

  CheckAlloc(surfaceProperties_);
  // This is the grid layout setupUi made on the panel widget.
  QLayout* panelLayout = ui_->quadDefinitionWidget->layout();
  CheckAlloc(panelLayout);
  ui_->quadDefinitionWidget->setContentsMargins(8, 0, 15, 0);
  panelLayout->addWidget(surfaceProperties_->getWidget());

  TabUtil::setSplitterSizes(TabUtil::Properties, ui_->splitterPropsVenue);
  TabUtil::setSplitterSizes(TabUtil::Views, ui_->splitterViewsVenue);

  TabUtil::replaceDividerLine(ui_->propertiesDividerLine, ui_->propertiesSelectionHeaderFrame);
  // Dragging can collapse the panel but never the surface list.
  ui_->splitterPropsVenue->setCollapsible(0, false);
}

void VenueTab::flattenBorders() {
  // The casts give the list one element type; the splitters, the scroll area and the list are
  // QFrame subclasses and flatten the same way.
  for (QFrame* frame :
       {static_cast<QFrame*>(ui_->rightToolbarContainerFrame), static_cast<QFrame*>(ui_->splitterHorizVenue),
        static_cast<QFrame*>(ui_->splitterPropsVenue), static_cast<QFrame*>(ui_->quadDefinitionScrollArea),
        static_cast<QFrame*>(ui_->quadSelectionContainerFrame), static_cast<QFrame*>(ui_->splitterViewsVenue),
        static_cast<QFrame*>(ui_->planContainerFrame), static_cast<QFrame*>(ui_->planToolbarContainerFrame),
        static_cast<QFrame*>(ui_->sideContainerFrame), static_cast<QFrame*>(ui_->sideToolbarContainerFrame),
        static_cast<QFrame*>(entityList_.get()), static_cast<QFrame*>(ui_->propertiesSelectionHeaderFrame)}) {
    TabUtil::flattenBorder(frame);
  }
}

// Runs on every showing, but the pane is sized only on the first one.
void VenueTab::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The list's five columns take 505 pixels: the pane opens at its widest, once the page
  // has its real size, which a hidden page does not have before its first showing.
  if (panesSized_) return;
  panesSized_ = true;
  // The target is the column's 510-pixel maximum from setupUi.
  TabUtil::setSidePaneWidth(ui_->splitterHorizVenue, ui_->venuePropertiesContainerFrame->maximumWidth());
}

void VenueTab::setUpGeometry() {
  // Each view keeps at least 600 pixels, which limits how far the splitters can squeeze them.
  ui_->openGLPlan->setMinimumWidth(600);
  ui_->openGLSide->setMinimumWidth(600);
}

void VenueTab::setupAdapter() {
  // The list must know its panel before the adapter starts listening to it.
  entityList_->setBoundProperties(surfaceProperties_.get());
  adapter = new VenueTabAdapter(entityList_.get(), this);
  // Parented to the panel widget, but attached to it only in applyOpacity.
  opacityEffect_ = new QGraphicsOpacityEffect(ui_->quadDefinitionWidget);
  adapter->AddPlanView(ui_->openGLPlan);
  adapter->AddSideView(ui_->openGLSide);
  adapter->setPropertyUpdater(this);
  adapter->Clean(true);
  // Gives the starting opacity from the adapter's selection after Clean, before any selection
  // signal arrives.
  applyOpacity(adapter->GetNumberSelected() == 1 ? kOpaque : kFaded);
  // The count comes from the adapter's selection: the list reports one for each row added.
  connect(adapter, &ModelAdapter::selectionCountChanged, this, &VenueTab::handleEntitiesSelected);
  // The page starts with the views linked, and all three bars show it.
  updateBoundPropertyValue(linkViewsName(), true);
}

// --- behaviour ---

void VenueTab::focusView() {
  if (ui_ && ui_->openGLPlan) ui_->openGLPlan->setFocus(Qt::OtherFocusReason);
}

void VenueTab::clear() {
  // Same order as setup: views linked again, the adapter cleaned, then the panel disabled until a
  // surface is selected.
  updateBoundPropertyValue(linkViewsName(), true);
  if (adapter) adapter->Clean(true);
  surfaceProperties_->setPropertiesEnabled(false, true);
}

void VenueTab::setOpacity(bool opaque) { applyOpacity(opaque ? kOpaque : kFaded); }

void VenueTab::applyOpacity(double opacity) {
  // Before setupAdapter creates the effect, the opacity calls do nothing.
  if (!opacityEffect_) return;
  opacityEffect_->setOpacity(opacity);
  ui_->quadDefinitionWidget->setGraphicsEffect(opacityEffect_);
}

void VenueTab::handleEntitiesSelected(int numSelected) {
  // For example, 0 selected disables delete and fades the panel; 1 enables delete at 0.9; 3
  // enables delete but fades to 0.35.
  ToolBarControl::SetDeleteEnabled({planToolbar_.get(), sideToolbar_.get(), rightToolbar_.get()}, numSelected > 0);
  applyOpacity(numSelected == 1 ? kOpaque : kFaded);
}

void VenueTab::onBoundPropertyChanged(BoundPropertyEvent event, QString const& name, QVariant const& value) {
  // The three link-views toggles always agree; only the one clicked raised the event.
  if (event == PropertyValueChanged && name == linkViewsName()) {
    planToolbar_->updateBoundPropertyValue(name, value);
    sideToolbar_->updateBoundPropertyValue(name, value);
    rightToolbar_->updateBoundPropertyValue(name, value);
  }
  // Every event reaches the adapter, link-views changes included, after the bars have been brought
  // into agreement.
  if (adapter) adapter->onBoundPropertyChanged(event, name, value);
}

void VenueTab::updateBoundPropertyValue(QString const& name, QVariant const& value) {
  TabUtil::handleUpdateBoundPropertyValue(planToolbar_.get(), name, value);
  TabUtil::handleUpdateBoundPropertyValue(sideToolbar_.get(), name, value);
  TabUtil::handleUpdateBoundPropertyValue(rightToolbar_.get(), name, value);
}

void VenueTab::onToolbarPositionChanged(UiTypes::ToolbarPosition const& position) {
  planToolbar_->onToolbarPositionChanged(position);
  sideToolbar_->onToolbarPositionChanged(position);
  rightToolbar_->onToolbarPositionChanged(position);
  // The bars decide which of their own controls to show; the page only hides or shows the right
  // frame as a whole.
  ui_->rightToolbarContainerFrame->setVisible(position == UiTypes::Right);
}

void VenueTab::onAppThemeChanged(UiTypes::UiTheme const& theme) {
  const bool day = theme == UiTypes::Day;
  // The splitter handle is white by day and black by night, with no border.
  ui_->splitterHorizVenue->setStyleSheet(AppStyleFormatter::create(
      "QSplitter::handle", {{"background-color", day ? "#FFFFFF" : "#000000"}, {"border", "none"}}));
  // One style string serves all three tool-bar frames.
  const QString frames = ToolBarControl::FrameStyle(day);
  ui_->planToolbarContainerFrame->setStyleSheet(frames);
  ui_->sideToolbarContainerFrame->setStyleSheet(frames);
  ui_->rightToolbarContainerFrame->setStyleSheet(frames);
  planToolbar_->onAppThemeChanged(theme);
  sideToolbar_->onAppThemeChanged(theme);
  rightToolbar_->onAppThemeChanged(theme);
  surfaceProperties_->onAppThemeChanged(theme);
  entityList_->onAppThemeChanged(theme);
}

}  // namespace vornsys
