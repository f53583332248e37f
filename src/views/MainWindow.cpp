#include "src/views/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QToolBar>
#include <QUrl>
#include <exception>

#include "src/Utility/ApiChecker.h"
#include "src/Utility/CommandProcessor.h"
#include "src/Utility/DuskwrenLogger.h"
#include "src/VornApp.h"
#include "src/data/Field/AudioEngineHandler.h"
#include "src/data/Project/ProjectDefinition.h"
#include "src/views/AboutDialog.h"
#include "src/views/Adapters/AppSettingsAdapter.h"
#include "src/views/Adapters/AppThemeAdapter.h"
#include "src/views/Adapters/ProjectDefinitionAdapter.h"
#include "src/views/Adapters/ProjectSettingsAdapter.h"
#include "src/views/Adapters/SplAdapter.h"
#include "src/views/Adapters/ToolbarPositionAdapter.h"
#include "src/views/Dashboard/ApplicationSettingsControl.h"
#include "src/views/Dashboard/Dashboard.h"
#include "src/views/Dashboard/ProjectPreferencesControl.h"
#include "src/views/Dashboard/SettingsPage.h"
#include "src/views/DiagnosticDialog.h"
#include "src/views/GridControl/AppStyleFormatter.h"
#include "src/views/GridControl/BindableProperty.h"
#include "src/views/TabToolBarWidget.h"
#include "src/views/Tabs/BaseComponents/FileNameFromPath.h"
#include "src/views/Tabs/BaseComponents/TabUtil.h"
#include "src/views/Tabs/BaseComponents/WarningMessage.h"
#include "src/views/Ui_MainWindow.h"
#include "src/views/WindowLocationUtil.h"

namespace vornsys {

namespace {

std::shared_ptr<field::AudioEngineHandler> EngineHandler() {
  VornApp* app = VornApp::Get();
  return app ? app->engineHandler() : nullptr;
}

}  // namespace

// ---- construction and destruction ---------------------------------------------------

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
  try {
    ui_ = new Ui_MainWindow;
    createPages();
    projectDefinitionAdapter_ = new ProjectDefinitionAdapter(this, nullptr);
    menuDropDown_ = new QMenu(this);
    CheckAlloc(ui_);
    CheckAlloc(projectDefinitionAdapter_);
    ui_->setupUi(this);
    setWindowIcon(QIcon(tr(":/Resources/Icons/Kestova.png")));
    ui_->mainToolBar->setMinimumWidth(100);
    ui_->mainToolBar->setMinimumHeight(40);
    createTestAutomation();
    initialize();
    wirePages();
    startEngineMessages();
    setMinimumSize(1366, 768);
    setTabIndex(DashboardPage);
    clearProject(false);
  } catch (...) {
    // The destructor does not run for a window whose constructor threw: stop the engine
    // handler's thread before the SPL adapter it reads goes with the Qt children.
    tearDown();
    throw;
  }
}

MainWindow::~MainWindow() { tearDown(); }

void MainWindow::startEngineMessages() {
  auto handler = EngineHandler();
  if (!handler || !splAdapter_) return;
  splAdapter_->setEngineHandler(handler);
  handler->Start(splAdapter_->audioMessenger());
}

void MainWindow::stopEngineMessages() {
  // The message thread reads the SPL adapter's field-message exchange, and the engine's
  // workers call into it through the handler until it lets go: stop, wait for the thread
  // and detach before the adapter is destroyed.
  if (auto handler = EngineHandler()) handler->StopAndDetach();
}

void MainWindow::tearDown() {
  stopEngineMessages();
  AppThemeAdapter* theme = AppThemeAdapter::instance();
  theme->removeListener(this);
  theme->removeListener(dashboard_);
  theme->removeListener(settingsPage_);
  unregisterPages();
  // The maps are drawn in the loudspeaker page's views and their textures live in those
  // views' GL contexts: take the maps out while the views are still there to release
  // them, not when the adapter goes after the pages and no context is left.
  if (splAdapter_) splAdapter_->Clean(true);

  delete pageBar_;
  pageBar_ = nullptr;
  delete dashboard_;
  dashboard_ = nullptr;
  delete settingsPage_;
  settingsPage_ = nullptr;
  deletePages();
  delete projectDefinitionAdapter_;
  projectDefinitionAdapter_ = nullptr;
  delete splAdapter_;
  splAdapter_ = nullptr;
  delete dashboardAppSettingsAdapter_;
  dashboardAppSettingsAdapter_ = nullptr;
  delete dashboardProjectSettingsAdapter_;
  dashboardProjectSettingsAdapter_ = nullptr;
  delete settingsPageAppSettingsAdapter_;
  settingsPageAppSettingsAdapter_ = nullptr;
  delete settingsPageProjectSettingsAdapter_;
  settingsPageProjectSettingsAdapter_ = nullptr;
  delete ui_;
  ui_ = nullptr;
  delete aboutDialog_;
  aboutDialog_ = nullptr;
  delete diagnosticDialog_;
  diagnosticDialog_ = nullptr;
}

void MainWindow::initialize() {
  createActions();
  setupDashboard();
  setupSettingsPage();
  setupVenueTab();
  setupSpeakerAnalysisTab();
  setupBomTab();
  setUpStackedWidget();
  setupMainToolBar();
  AppThemeAdapter::instance()->addListener(this);
  TabUtil::flattenBorder(ui_->frameBottomBorder);
  TabUtil::flattenBorder(ui_->toolbarFrame);
  TabUtil::flattenBorder(ui_->stackedWidget);
}

QAction* MainWindow::createAction(QString const& text, QString const& statusTip, QKeySequence const& shortcut) {
  auto* action = new QAction(text, this);
  action->setShortcut(shortcut);
  action->setStatusTip(statusTip);
  // Added to the window itself, so the shortcut works whether or not the menu is open.
  addAction(action);
  return action;
}

void MainWindow::createActions() {
  newAct_ = createAction(tr("New Project"), tr("Create a new project"), QKeySequence::New);
  newAct_->setObjectName(QStringLiteral("actionNew"));
  connect(newAct_, &QAction::triggered, this, &MainWindow::fileNew);

  openAct_ = createAction(tr("Open Project"), tr("Open an existing project"), QKeySequence::Open);
  openAct_->setObjectName(QStringLiteral("actionOpen"));
  connect(openAct_, &QAction::triggered, this, &MainWindow::fileOpen);

  saveAct_ = createAction(tr("Save Project"), tr("Save the current project"), QKeySequence::Save);
  saveAct_->setObjectName(QStringLiteral("actionSave"));
  connect(saveAct_, &QAction::triggered, this, [] { fileSave(); });

  saveAsAct_ = createAction(tr("Save Project As..."), tr("Save the current project as a different project"),
                            QKeySequence::SaveAs);
  saveAsAct_->setObjectName(QStringLiteral("actionSaveAs"));
  connect(saveAsAct_, &QAction::triggered, this, [] { fileSaveAs(); });

  for (QAction*& action : recentFileActs_) {
    action = new QAction(this);
    action->setVisible(false);
    connect(action, &QAction::triggered, this, &MainWindow::openRecentFile);
  }

  exitAct_ = createAction(tr("Exit"), tr("Close the application"), QKeySequence::Close);
  exitAct_->setObjectName(QStringLiteral("actionExit"));
  connect(exitAct_, &QAction::triggered, this, &MainWindow::exit);

  helpAct_ = createAction(tr("Launch Help"), tr("Launch the Kestova help documentation"), QKeySequence::HelpContents);
  // Meta+H in place of the platform's help key (Qt maps Meta to the Control key on macOS).
  helpAct_->setShortcut(QKeySequence(Qt::META + Qt::Key_H));
  helpAct_->setObjectName(QStringLiteral("actionHelp"));
  connect(helpAct_, &QAction::triggered, this, &MainWindow::launchHelp);

  aboutAct_ = createAction(tr("About Kestova"), tr("Application information about Kestova"), QKeySequence());
  aboutAct_->setObjectName(QStringLiteral("actionAbout"));
  connect(aboutAct_, &QAction::triggered, this, &MainWindow::helpAbout);

  settingsAct_ = createAction(tr("Settings"), tr("Open up the settings"), QKeySequence::Preferences);
  settingsAct_->setObjectName(QStringLiteral("actionSettings"));
  connect(settingsAct_, &QAction::triggered, this, &MainWindow::openSettingsDialog);
}

void MainWindow::setupDashboard() {
  CheckAlloc(dashboard_);
  dashboardAppSettingsAdapter_ = new AppSettingsAdapter(dashboard_->getAppControl(), this);
  dashboardProjectSettingsAdapter_ = new ProjectSettingsAdapter(dashboard_->getProjectControl(), this);
  AppThemeAdapter::instance()->addListener(dashboard_);
  connect(dashboard_, &Dashboard::onContinueButtonClicked, this, &MainWindow::handleNewProject);
  connect(dashboard_, &Dashboard::onOpenFileClicked, this, &MainWindow::handleOpenFile);
}

void MainWindow::setupSettingsPage() {
  CheckAlloc(settingsPage_);
  settingsPageAppSettingsAdapter_ = new AppSettingsAdapter(settingsPage_->getAppControl(), this);
  settingsPageProjectSettingsAdapter_ = new ProjectSettingsAdapter(settingsPage_->getProjectControl(), this);
  AppThemeAdapter::instance()->addListener(settingsPage_);
}

void MainWindow::setUpStackedWidget() {
  CheckAlloc(ui_->stackedWidget);
  QStackedWidget* stack = ui_->stackedWidget;
  stack->insertWidget(DashboardPage, dashboard_);
  insertPages();
  ui_->mainToolBar->hide();
  stack->setCurrentIndex(DashboardPage);
}

void MainWindow::setupMainToolBar() {
  CheckAlloc(ui_);
  CheckAlloc(ui_->mainToolBar);
  CheckAlloc(pageBar_);
  auto* layout = new QHBoxLayout();
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(pageBar_->getWidget());

  BindableProperty* menuProperty = pageBar_->findProperty(QStringLiteral("buttonMainMenu"));
  CheckAlloc(menuProperty);
  auto* menuButton = qobject_cast<QPushButton*>(menuProperty->getWidget());
  CheckAlloc(menuButton);

  menuDropDown_->setObjectName(QStringLiteral("menuDropDown"));
  menuDropDown_->addAction(newAct_);
  menuDropDown_->addAction(openAct_);
  menuDropDown_->addAction(saveAct_);
  menuDropDown_->addAction(saveAsAct_);
  recentSeparator_ = menuDropDown_->addSeparator();
  for (QAction* action : recentFileActs_) menuDropDown_->addAction(action);
  menuDropDown_->addSeparator();
  menuDropDown_->addAction(settingsAct_);
  menuDropDown_->addSeparator();
  QMenu* help = new QMenu(tr("Help"), this);
  help->addAction(helpAct_);
  help->addAction(aboutAct_);
  menuDropDown_->addMenu(help);
  menuDropDown_->addSeparator();
  menuDropDown_->addAction(exitAct_);
  updateRecentFileActions();
  menuButton->setMenu(menuDropDown_);

  QFrame* frame = ui_->toolbarFrame;
  frame->setMinimumWidth(ui_->mainToolBar->width());
  frame->setMinimumHeight(ui_->mainToolBar->height());
  frame->setLayout(layout);
  frame->setContentsMargins(0, 0, 0, 8);
  frame->hide();
  pageBar_->setPropertyEventListener(this);
}

// ---- pages --------------------------------------------------------------------------

void MainWindow::setTabIndex(int index) {
  if (!ui_ || !ui_->stackedWidget) return;
  QStackedWidget* stack = ui_->stackedWidget;
  if (index < 0 || index >= PageCount || index >= stack->count() || index == stack->currentIndex()) return;
  const bool fromDashboard = stack->currentIndex() == DashboardPage;
  stack->setCurrentIndex(index);
  const bool workPage = index != DashboardPage;
  ui_->frameBottomBorder->setVisible(workPage);
  ui_->toolbarFrame->setVisible(workPage);
  // The start page held the focus in one of its fields; leaving it, the focus would go to
  // whatever widget comes next, and the new page's keys would wait for a click.
  if (fromDashboard && workPage) focusWorkPage(index);
  emit tabIndexChanged(index);
}

int MainWindow::getTabIndex() const { return ui_ && ui_->stackedWidget ? ui_->stackedWidget->currentIndex() : -1; }

void MainWindow::openVenueTab() { setTabIndex(VenuePage); }
void MainWindow::openSpeakerTab() { setTabIndex(SpeakerPage); }

void MainWindow::openBomTab() {
  reloadBillOfMaterials();
  setTabIndex(BomPage);
}

void MainWindow::openDashBoard() {
  // Clearing drops the project: ask first, like every other way to leave it.
  if (!promptToSaveChanges()) return;
  setTabIndex(DashboardPage);
  clearProject(false);
}

bool MainWindow::onDashboardPage() const {
  return ui_ && ui_->stackedWidget && ui_->stackedWidget->currentIndex() == DashboardPage;
}

void MainWindow::onBoundPropertyChanged(BoundPropertyEvent event, const QString& name, const QVariant&) {
  if (event != PropertyValueChanged) return;
  // The page bar takes no focus: what is under way on the page left is settled first.
  CommandProcessor::Instance()->Settle();
  if (name == QLatin1String("buttonVenueTab")) {
    setTabIndex(VenuePage);
  } else if (name == QLatin1String("buttonSpeakerTab")) {
    setTabIndex(SpeakerPage);
  } else if (name == QLatin1String("buttonBomTab")) {
    openBomTab();
  }
}

// ---- theme, title, size -------------------------------------------------------------

void MainWindow::onAppThemeChanged(const UiTypes::UiTheme& theme) {
  dayTheme_ = theme == UiTypes::Day;
  const QString rule = AppStyleFormatter::create(
      QStringLiteral("QFrame"),
      {{QStringLiteral("background-color"), dayTheme_ ? QStringLiteral("#FFFFFF") : QStringLiteral("#000000")}});
  if (ui_) {
    ui_->frameBottomBorder->setStyleSheet(rule);
    ui_->toolbarFrame->setStyleSheet(rule);
  }
  if (pageBar_) pageBar_->onAppThemeChanged(theme);
}

QString MainWindow::titleFor(QString const& fileName, bool modified) {
  const QString application = tr("Kestova");
  const QString star = modified ? QStringLiteral("*") : QString();
  if (!fileName.isEmpty()) {
    // The name without its extension; a name that has none is shown whole rather than
    // as nothing.
    QString name = fileNameFromPath(fileName);
    if (name.isEmpty()) name = fileName.section('/', -1).section('\\', -1);
    return name + star + QStringLiteral(" - ") + application;
  }
  if (modified) return tr("UntitledProject") + QStringLiteral("* - ") + application;
  return application;
}

void MainWindow::updateTitleText() {
  const ProjectDefinition* project = ProjectDefinition::instance();
  setWindowTitle(titleFor(project->fileName(), project->fileModified()));
}

QSize MainWindow::sizeHint() const { return QSize(1366, 768); }

void MainWindow::setVisible(bool visible) {
  QMainWindow::setVisible(visible);
  WindowLocationUtil::onSetVisible(this, visible);
}

// ---- help and dialogs ---------------------------------------------------------------

QString MainWindow::helpFilePath() {
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QDir::separator() + tr("Help") +
         QDir::separator() + tr("default.htm");
}

void MainWindow::launchHelp() {
  if (onDashboardPage()) return;
  const QString path = helpFilePath();
  if (!QFileInfo::exists(path)) {
    showWarningMessage(tr("No such file"), tr("WARNING"));
    return;
  }
  // fromLocalFile, not "file:///" + path: a path with "#", "?" or "%" must stay one path.
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
    showWarningMessage(tr("The help page %1 could not be opened.").arg(QDir::toNativeSeparators(path)),
                       tr("WARNING"));
  }
}

void MainWindow::helpAbout() {
  if (onDashboardPage()) return;
  CommandProcessor::Instance()->Settle();
  if (!aboutDialog_) {
    aboutDialog_ = new AboutDialog(this);
    aboutDialog_->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                 Qt::WindowCloseButtonHint);
  }
  aboutDialog_->onAppThemeChanged(dayTheme_ ? UiTypes::Day : UiTypes::Night);
  aboutDialog_->setModal(true);
  aboutDialog_->show();
  aboutDialog_->activateWindow();
}

void MainWindow::openSettingsDialog() {
  if (onDashboardPage()) return;
  CommandProcessor::Instance()->Settle();
  settingsPage_->show();
}

void MainWindow::showLoggingWindow() {
  if (!diagnosticDialog_) diagnosticDialog_ = new DiagnosticDialog(nullptr);
  diagnosticDialog_->show();
  diagnosticDialog_->activateWindow();
}

void MainWindow::changeEvent(QEvent* event) {
  // A window activated with no focus widget of its own (never given one before it showed,
  // or the focus taken away for a save or by a selection) hands the keys to its first
  // widget that takes Tab: on a work page that is the panel's first field as soon as an
  // item is selected, and Delete, the arrows and Ctrl+Z would act on the field instead of
  // the selection. Qt decides that right after this event; the page's view comes first.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    QWidget* focus = focusWidget();
    if (focus == nullptr || !focus->isVisible()) focusWorkPage(getTabIndex());
  }
  QMainWindow::changeEvent(event);
}

// ---- closing ------------------------------------------------------------------------

void MainWindow::exit() { close(); }

void MainWindow::closeEvent(QCloseEvent* event) {
  if (closeConfirmed_) {
    event->accept();
    return;
  }
  if (promptToSaveChanges()) {
    closeConfirmed_ = true;
    event->accept();
  } else {
    event->ignore();
  }
}

}  // namespace vornsys
