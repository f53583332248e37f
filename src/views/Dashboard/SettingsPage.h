#pragma once

#include <QDialog>

#include "src/views/GridControl/IAppThemeListener.h"

class QKeyEvent;

namespace vornsys {

class ApplicationSettingsControl;
class ProjectPreferencesControl;
struct Ui_SettingsPage;

// The "Settings" dialog shown over the main window while a project is open: the same two
// panels as the start page, each driven by its own adapter. Edits take effect as they
// are committed, so there is only a Close button. Not modal; remembers its placement.
class SettingsPage : public QDialog, public IAppThemeListener {
  Q_OBJECT

 public:
  explicit SettingsPage(QWidget* parent);
  ~SettingsPage() override;

  ApplicationSettingsControl* getAppControl() const;
  ProjectPreferencesControl* getProjectControl() const;

  void setVisible(bool visible) override;
  QSize sizeHint() const override;
  void onAppThemeChanged(const UiTypes::UiTheme& theme) override;

 protected:
  // Return, Enter and Space stay in the dialog: they neither close it nor press Close.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void buildDialog();

  Ui_SettingsPage* ui_ = nullptr;
  ApplicationSettingsControl* appControl_ = nullptr;
  ProjectPreferencesControl* projectControl_ = nullptr;
};

}  // namespace vornsys
