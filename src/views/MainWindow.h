#pragma once

#include <QMainWindow>
#include <QString>
#include <QVariant>
#include <array>

#include "src/views/GridControl/IAppThemeListener.h"
#include "src/views/GridControl/IBindablePropertyEventListener.h"

class QAction;
class QCloseEvent;
class QKeySequence;
class QMenu;

namespace vornsys {

class AboutDialog;
class AppSettingsAdapter;
class BillOfMaterialsTab;
class Dashboard;
class DiagnosticDialog;
class ProjectDefinitionAdapter;
class ProjectSettingsAdapter;
class SettingsPage;
class SpeakerAnalysisTab;
class SplAdapter;
class TabToolBarWidget;
class VenueTab;
struct Ui_MainWindow;

// The application's only main window: the start page and the three work pages on one
// stack under the page bar, the drop-down main menu with the project commands, the
// settings page and the About and diagnostics dialogs. It wires the pages' adapters to
// each other and to the SPL maps, runs the engine handler's message thread for its
// lifetime, keeps the title in step with the project and guards closing with the save
// prompt.
class MainWindow : public QMainWindow, public IAppThemeListener, public IBindablePropertyEventListener {
  Q_OBJECT

 public:
  enum Page : int { DashboardPage = 0, VenuePage = 1, SpeakerPage = 2, BomPage = 3, PageCount = 4 };

  explicit MainWindow(QWidget* parent);
  ~MainWindow() override;

  void setTabIndex(int index);
  int getTabIndex() const;
  void openVenueTab();
  void openSpeakerTab();
  void openBomTab();
  Q_INVOKABLE void openDashBoard();
  bool onDashboardPage() const;
  void updateTitleText();
  void exit();
  void launchHelp();
  void helpAbout();
  void openSettingsDialog();

  // ---- project commands ----
  void fileNew();
  void fileOpen();
  static bool fileSave();
  static bool fileSaveAs();
  static bool promptToSaveChanges();
  bool loadFile(QString const& path);
  void openRecentFileAtIndex(int index);
  void updateRecentFileActions();

  // The window title for a project file name and modified state.
  static QString titleFor(QString const& fileName, bool modified);
  // The help page the Help action opens: "Help/default.htm" in the application-data folder.
  static QString helpFilePath();

  QSize sizeHint() const override;
  void setVisible(bool visible) override;
  void onAppThemeChanged(const UiTypes::UiTheme& theme) override;
  void onBoundPropertyChanged(BoundPropertyEvent event, const QString& name, const QVariant& value) override;

  // Read by the test-automation interface and by tests.
  SplAdapter* splAdapter() const { return splAdapter_; }
  Dashboard* dashboard() const { return dashboard_; }
  SettingsPage* settingsPage() const { return settingsPage_; }
  TabToolBarWidget* pageBar() const { return pageBar_; }
  VenueTab* venueTab() const { return venueTab_; }
  SpeakerAnalysisTab* speakerAnalysisTab() const { return speakerAnalysisTab_; }
  BillOfMaterialsTab* billOfMaterialsTab() const { return billOfMaterialsTab_; }
  QMenu* dropDownMenu() const { return menuDropDown_; }
  const std::array<QAction*, 4>& recentFileActions() const { return recentFileActs_; }
  QAction* recentSeparator() const { return recentSeparator_; }

 signals:
  void tabIndexChanged(int newValue);

 public slots:
  void showLoggingWindow();
  void clearProject(bool markDirty = false);
  void openRecentFile();

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void initialize();
  void createActions();
  QAction* createAction(QString const& text, QString const& statusTip, QKeySequence const& shortcut);
  void setupDashboard();
  void setupSettingsPage();
  void setupVenueTab();
  void setupSpeakerAnalysisTab();
  void setupBomTab();
  void setUpStackedWidget();
  void setupMainToolBar();
  // The page-specific steps (MainWindowPages.cpp).
  void createPages();
  void createTestAutomation();
  void insertPages();
  void wirePages();
  void clearPages();
  void unregisterPages();
  void deletePages();
  void addDefaultItem();
  // Hands the keyboard focus to the view of a work page.
  void focusWorkPage(int index);
  void startEngineMessages();
  void stopEngineMessages();
  void tearDown();
  void handleNewProject();
  void handleOpenFile(QString const& filename);
  void reloadBillOfMaterials();
  void mirrorLoadedVenue();

  bool closeConfirmed_ = false;
  bool dayTheme_ = false;
  Ui_MainWindow* ui_ = nullptr;
  TabToolBarWidget* pageBar_ = nullptr;
  Dashboard* dashboard_ = nullptr;
  SettingsPage* settingsPage_ = nullptr;
  VenueTab* venueTab_ = nullptr;
  SpeakerAnalysisTab* speakerAnalysisTab_ = nullptr;
  BillOfMaterialsTab* billOfMaterialsTab_ = nullptr;
  DiagnosticDialog* diagnosticDialog_ = nullptr;
  AboutDialog* aboutDialog_ = nullptr;
  ProjectDefinitionAdapter* projectDefinitionAdapter_ = nullptr;
  SplAdapter* splAdapter_ = nullptr;
  AppSettingsAdapter* dashboardAppSettingsAdapter_ = nullptr;
  ProjectSettingsAdapter* dashboardProjectSettingsAdapter_ = nullptr;
  AppSettingsAdapter* settingsPageAppSettingsAdapter_ = nullptr;
  ProjectSettingsAdapter* settingsPageProjectSettingsAdapter_ = nullptr;
  QMenu* menuDropDown_ = nullptr;
  QAction* newAct_ = nullptr;
  QAction* saveAct_ = nullptr;
  QAction* openAct_ = nullptr;
  QAction* saveAsAct_ = nullptr;
  QAction* exitAct_ = nullptr;
  QAction* settingsAct_ = nullptr;
  QAction* helpAct_ = nullptr;
  QAction* aboutAct_ = nullptr;
  QAction* recentSeparator_ = nullptr;
  std::array<QAction*, 4> recentFileActs_{};
};

}  // namespace vornsys
