#pragma once

#include <vector>

#include "src/views/GridControl/BoundPropertiesGrid.h"

class QLabel;

namespace vornsys {

class BindableProperty;
class MyPropertyButton;

// The project preferences panel: venue, designer, version and notes of the current
// project, its acoustic environment (air absorption, temperature, humidity) and the
// default ear height of new surfaces. Shows what its adapter pushes and reports every
// edit to it; Restore Defaults sets the four acoustic values back with events.
class ProjectPreferencesControl : public BoundPropertiesGrid {
 public:
  ProjectPreferencesControl();
  ~ProjectPreferencesControl() override;

  void onBoundPropertyChanged(BoundPropertyEvent event, const QString& name, const QVariant& value) override;
  void onAppThemeChanged(const UiTypes::UiTheme& theme) override;
  void bindProperties() override;
  void setupUi() override;

  // Takes keyboard focus from the text fields, unless the air-absorption switch has it.
  void clearTextFieldFocus();

 private:
  void restoreDefaults();
  void addTextField(const char* label, const char* name, int row);

  MyPropertyButton* resetButton_ = nullptr;
  QLabel* titleLabel_ = nullptr;
  std::vector<BindableProperty*> textFields_;
};

}  // namespace vornsys
