#pragma once

#include "src/views/GridControl/BoundPropertiesGrid.h"

class QLabel;

namespace vornsys {

// The application settings panel: measurement units, temperature units and the colour
// theme as two-way switches, plus a tool-bar location switch that is bound but never
// shown. Shows what its adapter pushes and reports every choice to it.
class ApplicationSettingsControl : public BoundPropertiesGrid {
 public:
  ApplicationSettingsControl();
  ~ApplicationSettingsControl() override;

  void onAppThemeChanged(const UiTypes::UiTheme& theme) override;
  void bindProperties() override;
  void setupUi() override;

 private:
  QLabel* titleLabel_ = nullptr;
};

}  // namespace vornsys
