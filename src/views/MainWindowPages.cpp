// The main window's steps that concern the work pages: making them, wiring their
// adapters to each other and to the SPL maps, clearing, loading and tearing them down.
#include <QPointer>
#include <QStackedWidget>

#include "src/Utility/ApiChecker.h"
#include "src/VornApp.h"
#include "src/data/LoudspeakerClusterNode.h"
#include "src/views/Adapters/AppThemeAdapter.h"
#include "src/views/Adapters/BillOfMaterialsAdapter.h"
#include "src/views/Adapters/SpeakerTabAdapter.h"
#include "src/views/Adapters/SplAdapter.h"
#include "src/views/Adapters/ToolbarPositionAdapter.h"
#include "src/views/Adapters/VenueTabAdapter.h"
#include "src/views/Dashboard/Dashboard.h"
#include "src/views/Dashboard/SettingsPage.h"
#include "src/views/MainWindow.h"
#include "src/views/TabToolBarWidget.h"
#include "src/views/Tabs/BOM/BillOfMaterialsTab.h"
#include "src/views/Tabs/BaseComponents/SplPropertiesControl.h"
#include "src/views/Tabs/Speaker/SpeakerAnalysisTab.h"
#include "src/views/Tabs/Venue/VenueTab.h"
#include "src/views/Ui_MainWindow.h"
#include "testing/SquishCommandProcessor.h"

namespace vornsys {

void MainWindow::createPages() {
  pageBar_ = new TabToolBarWidget(nullptr);
  dashboard_ = new Dashboard(nullptr);
  settingsPage_ = new SettingsPage(this);
  venueTab_ = new VenueTab(nullptr);
  speakerAnalysisTab_ = new SpeakerAnalysisTab(nullptr);
  billOfMaterialsTab_ = new BillOfMaterialsTab(nullptr);
}

void MainWindow::createTestAutomation() {
  // Found by the outside test tool through its object name; a Qt child of the window,
  // it finds the SPL adapter among the window's children.
  new SquishCommandProcessor(this);
}

void MainWindow::setupVenueTab() {
  CheckAlloc(venueTab_);
  AppThemeAdapter::instance()->addListener(venueTab_);
  AppThemeAdapter::instance()->addListener(venueTab_->adapter);
  ToolbarPositionAdapter::instance()->addListener(venueTab_);
}

void MainWindow::setupSpeakerAnalysisTab() {
  CheckAlloc(speakerAnalysisTab_);
  AppThemeAdapter::instance()->addListener(speakerAnalysisTab_);
  AppThemeAdapter::instance()->addListener(speakerAnalysisTab_->adapter);
  ToolbarPositionAdapter::instance()->addListener(speakerAnalysisTab_);
}

void MainWindow::setupBomTab() {
  CheckAlloc(billOfMaterialsTab_);
  AppThemeAdapter::instance()->addListener(billOfMaterialsTab_);
}

void MainWindow::insertPages() {
  QStackedWidget* stack = ui_->stackedWidget;
  stack->insertWidget(VenuePage, venueTab_);
  stack->insertWidget(SpeakerPage, speakerAnalysisTab_);
  stack->insertWidget(BomPage, billOfMaterialsTab_);
}

void MainWindow::wirePages() {
  VenueTabAdapter* venue = venueTab_->adapter;
  SpeakerTabAdapter* speaker = speakerAnalysisTab_->adapter;
  SplPropertiesControl* splPanel = speakerAnalysisTab_->splPropertiesControl;
  CheckAlloc(venue);
  CheckAlloc(speaker);
  CheckAlloc(splPanel);

  // The adapters cannot see the application object; the debug switch is handed down.
  speaker->setDebugMode(VornApp::Get() != nullptr && VornApp::Get()->debug());

  // Each page shows the other page's items after every edit.
  connect(venue, &ModelAdapter::entitiesChanged, speaker, &SpeakerTabAdapter::handleSurfacesChanged);
  connect(speaker, &ModelAdapter::entitiesChanged, venue, &VenueTabAdapter::handleSpeakersChanged);

  splAdapter_ = new SplAdapter(splPanel, this);
  venue->setSplAdapter(splAdapter_);
  speaker->setSplAdapter(splAdapter_);
  splPanel->setPropertyEventListener(splAdapter_);
  connect(splAdapter_, &SplAdapter::EntityUpdate, speaker, &SpeakerTabAdapter::SplEntityUpdate);
  // The adapter is a child of this window and goes with it, after the page's timers.
  speakerAnalysisTab_->setCalculationAsked(
      [adapter = QPointer<SplAdapter>(splAdapter_)] { return adapter && adapter->calculationAsked(); });
  splAdapter_->medialPlaneProvider_ = [speaker](const std::shared_ptr<LoudspeakerClusterNode>& node) {
    SplAdapter::QuadPoints points;
    speaker->GetMedialPlane(node, points.corners[0], points.corners[1], points.corners[2], points.corners[3]);
    return points;
  };
}

void MainWindow::clearPages() {
  if (venueTab_) venueTab_->clear();
  if (speakerAnalysisTab_) speakerAnalysisTab_->clear();
}

void MainWindow::mirrorLoadedVenue() {
  if (venueTab_ && venueTab_->adapter) venueTab_->adapter->LoadVenue();
  if (speakerAnalysisTab_ && speakerAnalysisTab_->adapter) speakerAnalysisTab_->adapter->LoadVenue();
}

void MainWindow::addDefaultItem() {
  if (venueTab_ && venueTab_->adapter) venueTab_->adapter->AddDefaultEntity(false);
}

void MainWindow::focusWorkPage(int index) {
  if (index == VenuePage && venueTab_) venueTab_->focusView();
  if (index == SpeakerPage && speakerAnalysisTab_) speakerAnalysisTab_->focusView();
}

void MainWindow::reloadBillOfMaterials() {
  if (billOfMaterialsTab_ && billOfMaterialsTab_->adapter) billOfMaterialsTab_->adapter->load();
}

void MainWindow::unregisterPages() {
  AppThemeAdapter* theme = AppThemeAdapter::instance();
  ToolbarPositionAdapter* toolbars = ToolbarPositionAdapter::instance();
  if (venueTab_) {
    theme->removeListener(venueTab_);
    theme->removeListener(venueTab_->adapter);
    toolbars->removeListener(venueTab_);
  }
  if (speakerAnalysisTab_) {
    theme->removeListener(speakerAnalysisTab_);
    theme->removeListener(speakerAnalysisTab_->adapter);
    toolbars->removeListener(speakerAnalysisTab_);
  }
  if (billOfMaterialsTab_) theme->removeListener(billOfMaterialsTab_);
}

void MainWindow::deletePages() {
  // The pages go before the SPL adapter, whose panel lives on the SPEAKERS / ANALYSIS
  // page: their adapters must not report the pages' teardown to it.
  if (venueTab_ && venueTab_->adapter) venueTab_->adapter->setSplAdapter(nullptr);
  if (speakerAnalysisTab_ && speakerAnalysisTab_->adapter) speakerAnalysisTab_->adapter->setSplAdapter(nullptr);
  delete venueTab_;
  venueTab_ = nullptr;
  delete speakerAnalysisTab_;
  speakerAnalysisTab_ = nullptr;
  delete billOfMaterialsTab_;
  billOfMaterialsTab_ = nullptr;
}

}  // namespace vornsys
