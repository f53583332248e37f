#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <vector>

#include "src/views/GridControl/IAppThemeListener.h"

namespace vornsys {

class ApplicationSettingsControl;
class OpenFileButton;
class ProjectPreferencesControl;
struct Ui_Dashboard;

// The start page: the project preferences and application settings panels with a
// Continue button to start on a new project, and a row of tiles that open a file from the
// file dialog or one of the four most recent projects. Makes no project decisions: it
// passes Continue and the chosen file on to the main window.
class Dashboard : public QWidget, public IAppThemeListener {
  Q_OBJECT

 public:
  explicit Dashboard(QWidget* parent);
  ~Dashboard() override;

  ApplicationSettingsControl* getAppControl() const;
  ProjectPreferencesControl* getProjectControl() const;
  // Shows the first four paths, newest first, on the recent-file tiles; tiles without an
  // entry are emptied.
  void setRecentFileList(QStringList const& files);
  void setVisible(bool visible) override;
  void onAppThemeChanged(const UiTypes::UiTheme& theme) override;

 signals:
  void onContinueButtonClicked();
  // The absolute path of the activated tile's file; empty for the open tile.
  void onOpenFileClicked(QString const& filename);

 private:
  void buildPage();
  void connectTiles();

  Ui_Dashboard* ui_ = nullptr;
  std::vector<OpenFileButton*> tiles_;
  ApplicationSettingsControl* appControl_ = nullptr;
  ProjectPreferencesControl* projectControl_ = nullptr;
};

}  // namespace vornsys
