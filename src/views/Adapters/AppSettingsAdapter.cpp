/*
 * Binds four two-state settings to a property grid by name; each is stored as an enum and shown as
 * a boolean. Settings signals push values into the grid through the handle slots, and the
 * constructor runs all four once so the grid starts in step. Committed grid edits flow back
 * through onBoundPropertyChanged into the unit or UI settings objects.
 */
#include "src/views/Adapters/AppSettingsAdapter.h"

#include "src/Utility/ApiChecker.h"
#include "src/data/Settings/AppSettings.h"
#include "src/data/Settings/UiSettings.h"
#include "src/data/Settings/UnitSettings.h"
#include "src/views/GridControl/BoundPropertiesGrid.h"

namespace vornsys {
namespace {

// Both helpers look up the settings objects on every call instead of caching them.
UnitSettings* Units() { return AppSettings::Instance()->GetUnitSettings(); }
UiSettings* Ui() { return AppSettings::Instance()->GetUiSettings(); }

}  // namespace

AppSettingsAdapter::AppSettingsAdapter(BoundPropertiesGrid* grid, QObject* parent)
    : AdapterBase(parent), grid_(grid) {
  CheckAlloc(grid);
  grid_->setPropertyEventListener(this);
  connect(Units(), &UnitSettings::temperatureUnitsChanged, this, &AppSettingsAdapter::handleTempUnitsChanged);
  connect(Units(), &UnitSettings::measurementUnitsChanged, this, &AppSettingsAdapter::handleMeasurementUnitsChanged);
  connect(Ui(), &UiSettings::themeChanged, this, &AppSettingsAdapter::handleAppThemeChanged);
  connect(Ui(), &UiSettings::toolbarPositionChanged, this, &AppSettingsAdapter::handleToolbarLocationChanged);
  // Fills the grid with the current values before any change arrives.
  handleTempUnitsChanged();
  handleMeasurementUnitsChanged();
  handleAppThemeChanged();
  handleToolbarLocationChanged();
}

AppSettingsAdapter::~AppSettingsAdapter() = default;

void AppSettingsAdapter::handleTempUnitsChanged() {
  // Any non-zero stored enum shows as checked, and zero shows as unchecked.
  grid_->updateBoundPropertyValue("TemperatureUnits", Units()->getTemperatureUnits() != 0);
}

void AppSettingsAdapter::handleMeasurementUnitsChanged() {
  grid_->updateBoundPropertyValue("MeasurementUnits", Units()->getMeasurementUnits() != 0);
}

void AppSettingsAdapter::handleAppThemeChanged() {
  grid_->updateBoundPropertyValue("ColorTheme", Ui()->getTheme() != 0);
}

void AppSettingsAdapter::handleToolbarLocationChanged() {
  grid_->updateBoundPropertyValue("ToolbarLocation", Ui()->getToolbarPosition() != 0);
}

void AppSettingsAdapter::onBoundPropertyChanged(BoundPropertyEvent event, const QString& name,
                                                const QVariant& value) {
  // Only committed value changes are written back; other grid events are ignored.
  if (event != PropertyValueChanged) {
    return;
  }
  // Checked selects the second choice of each pair, so checked TemperatureUnits sets Fahrenheit
  // and unchecked sets Celsius; names not listed here change nothing.
  const bool on = value.toBool();
  if (name == "TemperatureUnits") {
    Units()->setTemperatureUnits(on ? UnitSettings::Fahrenheit : UnitSettings::Celsius);
  } else if (name == "MeasurementUnits") {
    Units()->setMeasurementUnits(on ? UnitSettings::Imperial : UnitSettings::Metric);
  } else if (name == "ColorTheme") {
    Ui()->setTheme(on ? UiTypes::Day : UiTypes::Night);
  } else if (name == "ToolbarLocation") {
    Ui()->setToolbarPosition(on ? UiTypes::Right : UiTypes::Top);
  }
}

}  // namespace vornsys
