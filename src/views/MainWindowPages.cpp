// The main window's steps that concern the work pages: making them, wiring their
// adapters to each other and to the SPL maps, clearing, loading and tearing them down.
#include <QStackedWidget>

#include "src/Utility/ApiChecker.h"
#include "src/views/Adapters/AppThemeAdapter.h"
#include "src/views/Adapters/SplAdapter.h"
#include "src/views/Adapters/ToolbarPositionAdapter.h"
#include "src/views/Dashboard/Dashboard.h"
#include "src/views/Dashboard/SettingsPage.h"
#include "src/views/MainWindow.h"
#include "src/views/TabToolBarWidget.h"
#include "src/views/Ui_MainWindow.h"
#include "testing/SquishCommandProcessor.h"

namespace vornsys {

void MainWindow::createPages() {
  pageBar_ = new TabToolBarWidget(nullptr);
  dashboard_ = new Dashboard(nullptr);
  settingsPage_ = new SettingsPage(this);
}

void MainWindow::createTestAutomation() {
  // Found by the outside test tool through its object name; a Qt child of the window,
  // it finds the SPL adapter among the window's children.
  new SquishCommandProcessor(this);
}

void MainWindow::setupVenueTab() {}

void MainWindow::setupSpeakerAnalysisTab() {}

void MainWindow::setupBomTab() {}

void MainWindow::insertPages() {}

void MainWindow::wirePages() {
  splAdapter_ = new SplAdapter(nullptr, this);
}

void MainWindow::clearPages() {}

void MainWindow::mirrorLoadedVenue() {}

void MainWindow::addDefaultItem() {}

void MainWindow::reloadBillOfMaterials() {}

void MainWindow::unregisterPages() {}

void MainWindow::deletePages() {}

}  // namespace vornsys
