/*
 * Builds the application settings panel on a bound property grid, with switches created and
 * registered by name before the layout code looks them up by those names. The constructor
 * therefore runs bindProperties before setupUi; a failure in either is logged with its text and
 * reported to the caller as a bare std::exception. setupUi shows three of the four switches under
 * a title, and the tool-bar switch only receives a value. Theme changes restyle the title and
 * labels, then pass the theme on to the grid.
 */
#include "src/views/Dashboard/ApplicationSettingsControl.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QSpacerItem>
#include <stdexcept>

#include "src/Utility/ApiChecker.h"
#include "src/Utility/DuskwrenLogger.h"
#include "src/views/GridControl/AppStyleFormatter.h"
#include "src/views/GridControl/BindableProperty.h"

namespace vornsys {
namespace {

// The translation context is the class's qualified name, so every string here is looked up under
// that one context.
QString Tr(const char* text) { return QCoreApplication::translate("vornsys::ApplicationSettingsControl", text); }

}  // namespace

ApplicationSettingsControl::ApplicationSettingsControl() : BoundPropertiesGrid("ApplicationSettingsControl") {
  // The order matters: setupUi finds the switches bindProperties has just registered.
  try {
    bindProperties();
    setupUi();
  } catch (const std::exception& error) {
    DuskwrenLogger::instance()->logStdEx(error, __FILE__, "ApplicationSettingsControl", __LINE__);
    throw std::exception();
  }
}

ApplicationSettingsControl::~ApplicationSettingsControl() = default;

void ApplicationSettingsControl::bindProperties() {
  bindProperty(
      BindableProperty::createToggleSwitch("MeasurementUnits", Tr("Metric (m/kg)"), Tr("Imperial (ft/lbs)")));
  bindProperty(BindableProperty::createToggleSwitch("TemperatureUnits", Tr("Celsius (°C)"), Tr("Fahrenheit (°F)")));
  bindProperty(BindableProperty::createToggleSwitch("ToolbarLocation", Tr("Docked Top"), Tr("Docked Right")));
  bindProperty(BindableProperty::createToggleSwitch("ColorTheme", Tr("Dark"), Tr("Light")));
}

void ApplicationSettingsControl::setupUi() {
  QWidget* frame = getWidget();
  int row = 0;
  addBreak(frame, &row, 0);
  titleLabel_ = createLabel(Tr("APPLICATION SETTINGS"), -1);
  QFont titleFont = titleLabel_->font();
  titleFont.setLetterSpacing(QFont::AbsoluteSpacing, 2.0);
  titleLabel_->setFont(titleFont);
  titleLabel_->setFixedHeight(28);
  addWidget(titleLabel_, row, 0, 1, 1, Qt::AlignLeft);

  // Each entry adds two rows, the translated label and then its switch below it, so row advances
  // by two per switch.
  const struct {
    const char* label;
    const char* name;
  } switches[] = {{"Measurement Units:", "MeasurementUnits"},
                  {"Temperature Units:", "TemperatureUnits"},
                  {"Color Theme:", "ColorTheme"}};
  for (const auto& entry : switches) {
    addWidget(createLabel(Tr(entry.label), -1), ++row, 0);
    BindableProperty* property = findProperty(entry.name);
    CheckAlloc(property);
    addWidget(property->getWidget(), ++row, 0);
  }
  // Only the units switch gets a width cap of 231 and a fixed height; its lookup was already
  // checked in the loop above.
  QWidget* measurement = findProperty("MeasurementUnits")->getWidget();
  measurement->setMaximumWidth(231);
  measurement->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // The expanding spacer under the last row takes the spare height, keeping the rows at the top.
  addItem(new QSpacerItem(1, 1, QSizePolicy::Minimum, QSizePolicy::Expanding), ++row, 0);

  // Bound so a stored position reaches it, but placed nowhere: the panel cannot move the
  // tool bars. Set before any listener is attached, so the event goes nowhere.
  BindableProperty* toolbar = findProperty("ToolbarLocation");
  CheckAlloc(toolbar);
  toolbar->setBoundValue(false, true);
  frame->layout()->setContentsMargins(8, 8, 20, 0);
}

void ApplicationSettingsControl::onAppThemeChanged(const UiTypes::UiTheme& theme) {
  // The title is dark on the Day theme and light otherwise.
  titleLabel_->setStyleSheet(AppStyleFormatter::create("", {{"color", theme == UiTypes::Day ? "#242424" : "#F8F8F8"},
                                                            {"font-family", "\"Gotham Bold\""},
                                                            {"font-size", "14px"}}));
  // The top margin spaces every label in the frame away from the row above.
  getWidget()->setStyleSheet(AppStyleFormatter::create("QLabel", {{"margin", "8px 0px 0px 0px"}}));
  // The base grid is restyled last.
  BoundPropertiesGrid::onAppThemeChanged(theme);
}

}  // namespace vornsys
