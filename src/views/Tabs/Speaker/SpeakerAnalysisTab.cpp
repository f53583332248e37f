/*
 * Assembles the loudspeaker page from its child controls and routes values between them. The
 * constructor creates every child before running the setup steps in a fixed order. The colour bar
 * comes first, because the SPL panel is handed it and the later connections use it. The adapter
 * comes next, because the connections and the send button's state read it. Afterwards, events
 * raised by the children arrive in onBoundPropertyChanged: it mirrors link-views across the three
 * tool bars, follows the show-map switch, and passes every event on to the adapter. Selection
 * counts from the adapter drive the delete, send and gain buttons and the array panel's opacity.
 */
#include "src/views/Tabs/Speaker/SpeakerAnalysisTab.h"

#include <QFont>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QLayout>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QSysInfo>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>
#include <map>

#include "src/Utility/ApiChecker.h"
#include "src/Utility/DuskwrenLogger.h"
#include "src/data/Project/ProjectDefinition.h"
#include "src/data/Project/ProjectSettings.h"
#include "src/data/Venue.h"
#include "src/views/Adapters/SpeakerTabAdapter.h"
#include "src/views/Adapters/SplAdapter.h"
#include "src/views/GridControl/AppStyleFormatter.h"
#include "src/views/GridControl/BindableProperty.h"
#include "src/views/GridControl/MyPropertyButton.h"
#include "src/views/GridControl/PropertyFieldId.h"
#include "src/views/GridControl/SPLVerticalRangeSliderWidget.h"
#include "src/views/Render/GridEntity.h"
#include "src/views/Render/VenueView3D.h"
#include "src/views/Tabs/BaseComponents/EntitySelectionControl.h"
#include "src/views/Tabs/BaseComponents/SplLiveMapControls.h"
#include "src/views/Tabs/BaseComponents/SplPropertiesControl.h"
#include "src/views/Tabs/BaseComponents/TabUtil.h"
#include "src/views/Tabs/BaseComponents/WarningMessage.h"
#include "src/views/Tabs/Speaker/BeamSpeakerPropertiesControl.h"
#include "src/views/Tabs/Speaker/Ui_SpeakerAnalysisTab.h"
#include "src/views/Tabs/Venue/ToolBarControl.h"

namespace vornsys {

namespace {

// Opacity of the array panel while exactly one array is selected; kFaded applies for zero or
// several.
const double kOpaque = 0.9;
const double kFaded = 0.35;
// The side pane's requested width, applied once on the first showing.
const int kSidePaneWidth = 505;
// The collapse button's text doubles as the SPL panel's state, so these strings are compared as
// well as shown.
const QString kExpanded = QStringLiteral(">>");
const QString kCollapsed = QStringLiteral("<<");

// Bound properties are routed by name, so every comparison and update on this page goes through
// these strings.
QString fieldName(PropertyFieldId::FieldId id) { return PropertyFieldId::ItemString(id); }

// The send button exists only where the beam document can reach Quillon.
bool onWindows() { return QSysInfo::productType().toLower() == QStringLiteral("windows"); }

// The array panel's height; the send button's row needs room where it is shown.
int panelHeight() { return onWindows() ? 725 : 825; }

// Read anew on each call, so clear() takes the settings of whichever project is current at that
// moment.
ProjectSettings* projectSettings() { return ProjectDefinition::instance()->projectSettings(); }

using Entries = std::map<QString, QString>;

// Builds the live-map frame's style sheet: one background for the frame, and button rules for the
// normal, hover and pressed states, with day and night colours.
QString liveMapStyle(bool day) {
  return AppStyleFormatter::create("QFrame", {{"background-color", day ? "#f3f3f3" : "#242424"}}) +
         AppStyleFormatter::create("QPushButton", {{"border-radius", "12px"},
                                                   {"background-color", day ? "#e0e0e0" : "#3b3b3b"},
                                                   {"color", day ? "#000000" : "#F8F8F8"}}) +
         AppStyleFormatter::create("QPushButton:hover", {{"color", day ? "#F8F8F8" : "#242424"},
                                                         {"background-color", day ? "#575757" : "#cccccc"},
                                                         {"border", "none"}}) +
         AppStyleFormatter::create("QPushButton:pressed", {{"border-style", "offset"}, {"border-width", "4px"}});
}

// The background stays the same on hover, so hovering changes only the text colour; focus draws an
// outline in the theme's contrast colour.
QString hideButtonStyle(bool day) {
  const QString background = day ? "#F8F8F8" : "#141414";
  return AppStyleFormatter::create("QPushButton",
                                   {{"background-color", background}, {"border", "none"}, {"border-radius", "0px"}}) +
         AppStyleFormatter::create("QPushButton:hover", {{"color", day ? "#000000" : "#F8F8F8"},
                                                         {"background-color", background},
                                                         {"border-radius", "0px"},
                                                         {"border", "none"}}) +
         AppStyleFormatter::create("QPushButton:focus", {{"outline", day ? "1px solid #000000" : "1px solid #FFFFFF"},
                                                         {"outline-style", "outset"},
                                                         {"outline-radius", "0px"},
                                                         {"border", "none"}});
}

}  // namespace

// Every child is created before any setup step runs, because the steps reach across them; for
// example, setupSplColorMap already hands the bar to the SPL panel and pushes a value to the tool
// bars.
SpeakerAnalysisTab::SpeakerAnalysisTab(QWidget* parent) : QWidget(parent) {
  try {
    ui_ = std::make_unique<Ui_SpeakerAnalysisTab>();
    entityList_ =
        std::make_unique<EntitySelectionControl>(TabUtil::Speaker, QStringLiteral("SpeakerAnalysisTab"), parent);
    beamSpeakerProperties_ = std::make_unique<BeamSpeakerPropertiesControl>();
    planToolbar_ = std::make_unique<ToolBarControl>(TabUtil::Speaker, ToolBarControl::PlanView);
    sideToolbar_ = std::make_unique<ToolBarControl>(TabUtil::Speaker, ToolBarControl::SideView);
    rightToolbar_ = std::make_unique<ToolBarControl>(TabUtil::Speaker, ToolBarControl::Right);
    splPanel_ = std::make_unique<SplPropertiesControl>();
    // Raw alias of splPanel_ published for the main window; the unique_ptr keeps ownership.
    splPropertiesControl = splPanel_.get();
    liveMapControls_ = std::make_unique<SplLiveMapControls>();
    CheckAlloc(ui_);
    // Must precede all setup steps, since each of them reaches widgets created here.
    ui_->setupUi(this);
    setObjectName(QStringLiteral("tabButtonSpeaker"));
    setupSplColorMap();
    setupContentArea();
    buildToolbar();
    buildSpeakerSelection();
    buildBeamSpeakerProperties();
    setupSplProperties();
    setUpGeometry();
    flattenBorders();
    // Queued to the event loop, so the focus is set only after the constructor has returned.
    QTimer::singleShot(0, this, [this] { focusAddButton(); });
  } catch (std::exception const& error) {
    DuskwrenLogger::instance()->logStdEx(error, __FILE__, "SpeakerAnalysisTab", __LINE__);
    // The members go with their owners; the adapter first, while the views it holds and
    // the list it listens to still stand.
    releaseAdapter();
    // The original message was logged above; callers receive only a plain std::exception.
    throw std::exception();
  }
}

SpeakerAnalysisTab::~SpeakerAnalysisTab() {
  // The adapter goes first, while the list and panel whose listeners it clears still exist.
  releaseAdapter();
  entityList_.reset();
  beamSpeakerProperties_.reset();
  planToolbar_.reset();
  sideToolbar_.reset();
  rightToolbar_.reset();
  // Cleared before the panel is freed; the colour-bar lambdas test this pointer and then do
  // nothing.
  splPropertiesControl = nullptr;
  splPanel_.reset();
  liveMapControls_.reset();
  ui_.reset();
}

// Detaches the list's and the panel's listeners, then deletes the adapter. Deleting a null pointer
// does nothing, so a second call only clears the listeners again.
void SpeakerAnalysisTab::releaseAdapter() {
  if (entityList_) {
    entityList_->setEntityChangeListener(nullptr);
    entityList_->setEntitySelectionListener(nullptr);
  }
  // A panel field losing focus while the panel goes must not reach a deleted list.
  if (beamSpeakerProperties_) beamSpeakerProperties_->setPropertyEventListener(nullptr);
  delete adapter;
  adapter = nullptr;
}

// Reports 0 while no adapter exists, so the enable checks treat that state as nothing selected.
std::uint32_t SpeakerAnalysisTab::selectedCount() const { return adapter ? adapter->GetNumberSelected() : 0; }

// --- construction steps ---

void SpeakerAnalysisTab::setupSplColorMap() {
  // Parented to the page and then placed in splColorFrame's layout, so Qt frees it with the widget
  // tree.
  colorBar_ = new SPLVerticalRangeSliderWidget(this);
  colorBar_->setObjectName(QStringLiteral("SplColorMapWidget"));
  colorBar_->setMinimumWidth(120);
  colorBar_->setFixedWidth(120);
  colorBar_->setHandleEdgeDimensions(60, 10);
  // Wider than the bar, so the gradient fills the whole width.
  colorBar_->setSliderBarHeight(1100);
  colorBar_->setMaximum(132);
  colorBar_->setMinimum(36);
  colorBar_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  colorBar_->setFont(QFont(QStringLiteral("\"Gotham Bold\""), 10));
  colorBar_->setToolTip(
      tr("Move the handles to adjust view of minimum or maximum SPL range.\nTry dragging on the bar or using the "
         "mousewheel to shift the whole range at once.\nDouble-clicking will adjust the range to fit the current "
         "data."));
  // The frame's minimum of 200 exceeds the bar's fixed 120, leaving room around the bar.
  ui_->splColorFrame->setMinimumWidth(200);
  auto* layout = new QVBoxLayout(ui_->splColorFrame);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(colorBar_);
  CheckAlloc(splPropertiesControl);
  splPropertiesControl->setColorWidget(colorBar_);
  // Link-views starts on; the value reaches all three tool bars and the live-map row through
  // updateBoundPropertyValue.
  updateBoundPropertyValue(fieldName(PropertyFieldId::Toolbar_LinkViews), true);
}

void SpeakerAnalysisTab::setupContentArea() {
  // The adapter listens to the list and is parented to the page, but releaseAdapter deletes it
  // explicitly ahead of the other children.
  adapter = new SpeakerTabAdapter(entityList_.get(), this);
  entityList_->setBoundProperties(beamSpeakerProperties_.get());
  adapter->AddPlanView(ui_->openGLPlanSpkr);
  adapter->AddSideView(ui_->openGLSideSpkr);
  adapter->setPropertyUpdater(this);
  adapter->Clean(true);
  // The send button needs exactly one selected array; at this point the count is usually 0.
  ui_->buttonSendToQLN->setEnabled(selectedCount() == 1);
  // Deferred because the opacity effect is created only later, in buildBeamSpeakerProperties, and
  // applyOpacity returns early without it.
  QTimer::singleShot(0, this, [this] { applyOpacity(selectedCount() == 1 ? kOpaque : kFaded); });
  connect(ui_->hideSplButton, &QPushButton::clicked, this, &SpeakerAnalysisTab::handleHideSplClicked);
  connectContentArea();
  // Delete starts disabled; handleEntitiesSelected turns it on once anything is selected.
  ToolBarControl::SetDeleteEnabled({planToolbar_.get(), sideToolbar_.get(), rightToolbar_.get()}, false);
  ui_->buttonSendToQLN->setVisible(onWindows());
}

void SpeakerAnalysisTab::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The list's columns and the array panel want 505 pixels; the pane gets them, or what
  // the views' own minimum width leaves of them, once the page has its real size, which a
  // hidden page does not have before its first showing.
  if (panesSized_) return;
  // The flag is set before sizing, so later showings keep whatever width the user has dragged the
  // splitter to.
  panesSized_ = true;
  TabUtil::setSidePaneWidth(ui_->splitterHorizSpeaker, kSidePaneWidth);
}

void SpeakerAnalysisTab::connectContentArea() {
  // Each handle's movement is passed to the SPL panel's matching bound property.
  connect(colorBar_, &VerticalRangeSliderWidget::lowValueChanged, this, [this](double low) {
    if (splPropertiesControl) splPropertiesControl->updateMinBoundProperties(low);
  });
  connect(colorBar_, &VerticalRangeSliderWidget::highValueChanged, this, [this](double high) {
    if (splPropertiesControl) splPropertiesControl->updateMaxBoundProperties(high);
  });
  connect(colorBar_, &VerticalRangeSliderWidget::doubleClicked, this, [this] {
    // A double-click refits the range through the adapter's SPL adapter; either may be absent, in
    // which case nothing happens.
    if (adapter && adapter->splAdapter()) adapter->splAdapter()->AdjustSplRange();
  });
  connect(ui_->buttonSendToQLN, &QPushButton::clicked, this, [this] {
    // Disabled while a transfer runs; handleTransferCompleted enables it again from the current
    // selection count.
    ui_->buttonSendToQLN->setEnabled(false);
    adapter->handleSendToQLNClicked();
  });
  connect(adapter, &SpeakerTabAdapter::qlnTransferCompleted, this, &SpeakerAnalysisTab::handleTransferCompleted);
  connect(ui_->setMaxGainButton, &QPushButton::clicked, adapter, &SpeakerTabAdapter::SetMaxGainOnSelected);
  // The count comes from the adapter's selection: the list reports one for each row added.
  connect(adapter, &ModelAdapter::selectionCountChanged, this, &SpeakerAnalysisTab::handleEntitiesSelected);
}

void SpeakerAnalysisTab::buildToolbar() {
  ToolBarControl::PlaceInFramesLater(this, ui_->openGLPlanSpkr,
                                     {{ui_->planToolbarContainerFrame, planToolbar_.get()},
                                      {ui_->sideToolbarContainerFrame, sideToolbar_.get()},
                                      {ui_->rightToolbarContainerFrame, rightToolbar_.get()}},
                                     this);
}

void SpeakerAnalysisTab::buildSpeakerSelection() {
  CheckAlloc(entityList_);
  // The list fills its frame with no margins.
  auto* layout = new QGridLayout(ui_->speakerSelectionFrame);
  CheckAlloc(ui_->speakerSelectionFrame->layout());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(entityList_.get());
  TabUtil::setSplitterSizes(TabUtil::Properties, ui_->splitterPropsSpeaker);
  TabUtil::setSplitterSizes(TabUtil::Views, ui_->splitterViewSpeaker);
  // The first pane of the properties splitter cannot be collapsed, so the list always keeps some
  // height.
  ui_->splitterPropsSpeaker->setCollapsible(0, false);
}

void SpeakerAnalysisTab::buildBeamSpeakerProperties() {
  CheckAlloc(beamSpeakerProperties_);
  QStackedWidget* stack = ui_->stackedWidgetSpeakerProperties;
  // The array panel becomes page 0 of the stack; setUpGeometry selects index 0 again.
  stack->insertWidget(0, beamSpeakerProperties_->getWidget());
  stack->setCurrentIndex(0);
  // Parented to the panel's page; applyOpacity installs it with setGraphicsEffect, which gives the
  // page ownership.
  opacityEffect_ = new QGraphicsOpacityEffect(stack->currentWidget());
  // Minimum and maximum are both set to one value, pinning the height: 725, or 825 where the send
  // button's row is shown.
  const int height = panelHeight();
  // The cast gives the initializer list a single element type.
  for (QWidget* widget : {ui_->widgetSpeakerPropertiesContainer, static_cast<QWidget*>(stack)}) {
    widget->setMinimumHeight(height);
    widget->setMaximumHeight(height);
  }
  TabUtil::replaceDividerLine(ui_->propertiesDividerLine, ui_->propertiesSelectionHeaderFrame);
}

void SpeakerAnalysisTab::setupSplProperties() {
  CheckAlloc(ui_->splColorContainerFrame->layout());
  CheckAlloc(ui_->liveSPLMapFrame->layout());
  CheckAlloc(splPropertiesControl);
  CheckAlloc(liveMapControls_);
  auto* layout = new QGridLayout(ui_->splMapContainerFrame);
  layout->addWidget(splPropertiesControl->getWidget());
  ui_->liveSPLMapFrame->layout()->addWidget(liveMapControls_->getWidget());
  liveMapControls_->setEngineHost(ProjectDefinition::instance()->venue()->engineHost());
  // The page hears the live-map row's events, so they pass through onBoundPropertyChanged before
  // reaching the adapter.
  liveMapControls_->setPropertyEventListener(this);
  // Sent through updateBoundPropertyValue, so the show-map value also sets the SPL column's
  // visibility.
  updateBoundPropertyValue(fieldName(PropertyFieldId::Spl_ShowSplMap), projectSettings()->splVisible());
  updateBoundPropertyValue(fieldName(PropertyFieldId::Spl_AutoCalculate), projectSettings()->splAutocalculate());
}

void SpeakerAnalysisTab::setCalculationAsked(std::function<bool()> asked) {
  // Only forwards; liveMapControls_ exists from the constructor onwards.
  liveMapControls_->setCalculationAsked(std::move(asked));
}

void SpeakerAnalysisTab::setUpGeometry() {
  ui_->stackedWidgetSpeakerProperties->setCurrentIndex(0);
  ui_->buttonSendToQLN->setFixedSize(120, 24);
  ui_->setMaxGainButton->setFixedSize(120, 24);
  ui_->setMaxGainButton->setToolTip(tr("Set selected arrays to maximum allowed gain level"));
  ui_->buttonSendToQLN->setToolTip(tr("Send beam information to Quillon"));
  // The gain button stays off until a selection count above zero arrives.
  ui_->setMaxGainButton->setEnabled(false);
}

void SpeakerAnalysisTab::flattenBorders() {
  QFrame* const frames[] = {ui_->rightToolbarContainerFrame,
                            ui_->splMapControlsFrame,
                            ui_->splColorContainerFrame,
                            ui_->splMapContainerFrame,
                            ui_->splitterHorizSpeaker,
                            ui_->speakerContainerFrame,
                            ui_->liveSPLMapFrame,
                            ui_->splitterViewSpeaker,
                            ui_->planContainerFrame,
                            ui_->planToolbarContainerFrame,
                            ui_->sideContainerFrame,
                            ui_->sideToolbarContainerFrame,
                            ui_->splitterPropsSpeaker,
                            ui_->speakerPropertiesContainerFrame,
                            ui_->scrollAreaSpeakerProperties,
                            ui_->stackedWidgetSpeakerProperties,
                            ui_->sendToQLNFrame,
                            ui_->speakerSelectionContainerFrame,
                            ui_->propertiesSelectionHeaderFrame,
                            ui_->speakerSelectionFrame,
                            entityList_.get(),
                            ui_->splColorFrame};
  // Every frame listed, entity list included, gets the same flat border treatment.
  for (QFrame* frame : frames) TabUtil::flattenBorder(frame);
}

void SpeakerAnalysisTab::focusAddButton() {
  // The lookup yields null when the plan tool bar has no add-entity property, and then focus is
  // left as it is.
  if (BindableProperty* add = planToolbar_->findProperty(fieldName(PropertyFieldId::Toolbar_AddEntity)))
    add->setBoundPropertyFocus(true);
}

// --- behaviour ---

void SpeakerAnalysisTab::focusView() {
  if (ui_ && ui_->openGLPlanSpkr) ui_->openGLPlanSpkr->setFocus(Qt::OtherFocusReason);
}

void SpeakerAnalysisTab::clear() {
  // Resets link-views, the show-map switch, auto-calculate, the SPL panel, the adapter, the array
  // panel and the throw-lines toggles.
  ProjectSettings* settings = projectSettings();
  updateBoundPropertyValue(fieldName(PropertyFieldId::Toolbar_LinkViews), true);
  // The switch and the column it governs show the project's value together.
  updateBoundPropertyValue(fieldName(PropertyFieldId::Spl_ShowSplMap), settings->splVisible());
  updateBoundPropertyValue(fieldName(PropertyFieldId::Spl_AutoCalculate), settings->splAutocalculate());
  expandSplPanel();
  if (adapter) adapter->Clean(true);
  // The array panel is disabled until a new selection arrives.
  beamSpeakerProperties_->setPropertiesEnabled(false, true);
  const QString throwLines = fieldName(PropertyFieldId::Toolbar_ThrowLines);
  // Throw-lines goes directly to the three tool bars, bypassing updateBoundPropertyValue, so the
  // live-map row does not receive it.
  for (ToolBarControl* toolbar : {planToolbar_.get(), sideToolbar_.get(), rightToolbar_.get()})
    TabUtil::handleUpdateBoundPropertyValue(toolbar, throwLines, true);
}

void SpeakerAnalysisTab::expandSplPanel() {
  ui_->hideSplButton->setText(kExpanded);
  ui_->hideSplButton->setToolTip(tr("Collapse"));
  ui_->splMapContainerFrame->show();
}

void SpeakerAnalysisTab::collapseSplPanel() {
  ui_->hideSplButton->setText(kCollapsed);
  ui_->hideSplButton->setToolTip(tr("Expand"));
  ui_->splMapContainerFrame->hide();
}

void SpeakerAnalysisTab::handleHideSplClicked() {
  // The button's text is the state: ">>" while the panel is shown.
  if (ui_->hideSplButton->text() == kExpanded)
    collapseSplPanel();
  else
    expandSplPanel();
}

void SpeakerAnalysisTab::setOpacity(bool opaque) { applyOpacity(opaque ? kOpaque : kFaded); }

// Returns without effect before the effect exists or when the stack has no current page; otherwise
// it sets the level and installs the effect on that page.
void SpeakerAnalysisTab::applyOpacity(double opacity) {
  QWidget* page = ui_->stackedWidgetSpeakerProperties->currentWidget();
  if (!opacityEffect_ || !page) return;
  opacityEffect_->setOpacity(opacity);
  page->setGraphicsEffect(opacityEffect_);
}

// Checks the tool bar's own widget rather than its container frame.
bool SpeakerAnalysisTab::isRightToolbarVisible() const { return rightToolbar_->getWidget()->isVisible(); }

bool SpeakerAnalysisTab::isSplMapControlsVisible() const { return ui_->splMapControlsFrame->isVisible(); }

// Shows or hides the frame holding the live-map controls.
void SpeakerAnalysisTab::showSplColumn(bool visible) { ui_->splMapControlsFrame->setVisible(visible); }

// With 3 selected: delete and gain on, send off, panel at 0.35. With 1: all three on, panel at
// 0.9. With 0: all off, panel at 0.35.
void SpeakerAnalysisTab::handleEntitiesSelected(int numSelected) {
  ToolBarControl::SetDeleteEnabled({planToolbar_.get(), sideToolbar_.get(), rightToolbar_.get()}, numSelected > 0);
  ui_->buttonSendToQLN->setEnabled(numSelected == 1);
  ui_->setMaxGainButton->setEnabled(numSelected > 0);
  applyOpacity(numSelected == 1 ? kOpaque : kFaded);
}

void SpeakerAnalysisTab::handleTransferCompleted(bool wasSuccessful, QString const& errorMessage) {
  // On failure the reason goes only to the log; the user sees a fixed warning.
  if (!wasSuccessful) {
    const QString text = tr("Could not connect to Quillon");
    showWarningMessage(text, tr("WARNING"));
    DuskwrenLogger::instance()->log(LogLevel::Error, text + ". Reason: " + errorMessage);
  }
  // Re-enabled from the current count in either case, since the selection may have changed during
  // the transfer.
  ui_->buttonSendToQLN->setEnabled(selectedCount() == 1);
}

void SpeakerAnalysisTab::onBoundPropertyChanged(BoundPropertyEvent event, QString const& name,
                                                QVariant const& value) {
  // Only value changes are handled here; every event, link-views included, still reaches the
  // adapter below.
  if (event == PropertyValueChanged) {
    if (name == fieldName(PropertyFieldId::Toolbar_LinkViews)) {
      // The three link-views toggles always agree; only the one clicked raised the event.
      planToolbar_->updateBoundPropertyValue(name, value);
      sideToolbar_->updateBoundPropertyValue(name, value);
      rightToolbar_->updateBoundPropertyValue(name, value);
    } else if (name == fieldName(PropertyFieldId::Spl_ShowSplMap)) {
      // The SPL column follows the show-map switch when the user flips it.
      showSplColumn(value.toBool());
    }
  }
  if (adapter) adapter->onBoundPropertyChanged(event, name, value);
}

void SpeakerAnalysisTab::updateBoundPropertyValue(QString const& name, QVariant const& value) {
  // Each value is offered to all three tool bars and the live-map row.
  TabUtil::handleUpdateBoundPropertyValue(planToolbar_.get(), name, value);
  TabUtil::handleUpdateBoundPropertyValue(sideToolbar_.get(), name, value);
  TabUtil::handleUpdateBoundPropertyValue(rightToolbar_.get(), name, value);
  TabUtil::handleUpdateBoundPropertyValue(liveMapControls_.get(), name, value);
  // A project's show-map value arrives here without an event (a load, a clear); the column
  // must not stay shown while the switch says the maps are off.
  if (name == fieldName(PropertyFieldId::Spl_ShowSplMap)) showSplColumn(value.toBool());
}

void SpeakerAnalysisTab::onToolbarPositionChanged(UiTypes::ToolbarPosition const& position) {
  planToolbar_->onToolbarPositionChanged(position);
  sideToolbar_->onToolbarPositionChanged(position);
  rightToolbar_->onToolbarPositionChanged(position);
  // The right-hand frame shows only when the tool bars sit on the right.
  ui_->rightToolbarContainerFrame->setVisible(position == UiTypes::Right);
}

void SpeakerAnalysisTab::onAppThemeChanged(UiTypes::UiTheme const& theme) {
  // Page-level style sheets are set first; then each child restyles its own widgets.
  const bool day = theme == UiTypes::Day;
  ui_->splitterHorizSpeaker->setStyleSheet(AppStyleFormatter::create(
      "QSplitter::handle", {{"background-color", day ? "#FFFFFF" : "#000000"}, {"border", "none"}}));
  // One frame style is shared by the three tool-bar frames.
  const QString frames = ToolBarControl::FrameStyle(day);
  ui_->planToolbarContainerFrame->setStyleSheet(frames);
  ui_->sideToolbarContainerFrame->setStyleSheet(frames);
  ui_->rightToolbarContainerFrame->setStyleSheet(frames);
  ui_->liveSPLMapFrame->setStyleSheet(liveMapStyle(day));
  // The same flat style applies to the SPL panel, its colour container and its map container.
  const QString splFrames =
      AppStyleFormatter::create("QFrame", {{"background-color", day ? "#F8F8F8" : "#141414"}, {"border", "none"}});
  splPropertiesControl->getWidget()->setStyleSheet(splFrames);
  ui_->splColorContainerFrame->setStyleSheet(splFrames);
  ui_->splMapContainerFrame->setStyleSheet(splFrames);
  ui_->hideSplButton->setStyleSheet(hideButtonStyle(day));

  // The children are notified after the page's own frames, so their sheets style their own widgets
  // inside them.
  entityList_->onAppThemeChanged(theme);
  beamSpeakerProperties_->onAppThemeChanged(theme);
  planToolbar_->onAppThemeChanged(theme);
  sideToolbar_->onAppThemeChanged(theme);
  rightToolbar_->onAppThemeChanged(theme);
  splPropertiesControl->onAppThemeChanged(theme);
  liveMapControls_->onAppThemeChanged(theme);
}

}  // namespace vornsys
