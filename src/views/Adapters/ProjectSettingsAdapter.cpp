#include "src/views/Adapters/ProjectSettingsAdapter.h"

#include <QLineEdit>
#include <QWidget>

#include "acoustics/math/AcousticEnvironment.h"
#include "src/Utility/ApiChecker.h"
#include "src/data/Project/ProjectDefinition.h"
#include "src/data/Project/ProjectSettings.h"
#include "src/views/GridControl/BindableProperty.h"
#include "src/views/GridControl/BoundPropertiesGrid.h"

namespace vornsys {
namespace {

ProjectSettings* Settings() { return ProjectDefinition::instance()->projectSettings(); }

// Whether a push must leave the field alone because the user is typing in it. The panel
// is not modal, so settings change under it (a wheel zoom in a view changes the project's
// settings without moving the keyboard focus); such a push must not wipe the typing.
// Commits happen on focus loss or Return, so a focused text field shows either the
// committed value (nothing to push; pushing would only move the cursor) or an edit in
// progress. A number field shows its editing form while focused, so there the line
// edit's own modified flag tells whether the user has typed.
bool MustKeepShownValue(BindableProperty* property, const QVariant& modelValue) {
  if (property == nullptr || !property->boundPropertyFocus()) {
    return false;
  }
  if (modelValue.type() == QVariant::String) {
    return true;
  }
  QWidget* widget = property->getWidget();
  auto* edit = qobject_cast<QLineEdit*>(widget);
  if (edit == nullptr && widget != nullptr) {
    edit = widget->findChild<QLineEdit*>();
  }
  return edit != nullptr && edit->isModified();
}

}  // namespace

ProjectSettingsAdapter::ProjectSettingsAdapter(BoundPropertiesGrid* grid, QObject* parent)
    : AdapterBase(parent), grid_(grid) {
  CheckAlloc(grid);
  grid_->setPropertyEventListener(this);
  connect(Settings(), &ProjectSettings::settingsChanged, this, &ProjectSettingsAdapter::initPropertyValues);
  initPropertyValues();
}

ProjectSettingsAdapter::~ProjectSettingsAdapter() = default;

void ProjectSettingsAdapter::pushValue(const QString& name, const QVariant& value) {
  if (MustKeepShownValue(grid_->findProperty(name), value)) {
    return;
  }
  grid_->updateBoundPropertyValue(name, value);
}

void ProjectSettingsAdapter::initPropertyValues() {
  ProjectSettings* settings = Settings();
  pushValue("ProjectVersion", settings->version());
  pushValue("ProjectVenue", settings->venue());
  pushValue("ProjectDesigner", settings->designer());
  pushValue("ProjectNotes", settings->notes());
  pushValue("AirAbsorb", settings->airAbsorptionEnabled());
  pushValue("Temperature", settings->temperature());
  pushValue("Humidity", settings->humidity());
  pushValue("EarHeight", settings->earHeight());
  acoustics::AcousticEnvironment::instance().set(settings->airAbsorptionEnabled(), settings->temperature(),
                                                 settings->humidity());
}

void ProjectSettingsAdapter::onBoundPropertyChanged(BoundPropertyEvent event, const QString& name,
                                                    const QVariant& value) {
  if (event != PropertyValueChanged) {
    return;
  }
  ProjectSettings* settings = Settings();
  if (name == "ProjectVenue") {
    settings->setVenue(value.toString());
  } else if (name == "ProjectVersion") {
    settings->setVersion(value.toString());
  } else if (name == "ProjectDesigner") {
    settings->setDesigner(value.toString());
  } else if (name == "ProjectNotes") {
    settings->setNotes(value.toString());
  } else if (name == "AirAbsorb") {
    settings->setAirAbsorptionEnabled(value.toBool());
  } else if (name == "Temperature") {
    settings->setTemperature(value.toDouble());
  } else if (name == "Humidity") {
    settings->setHumidity(value.toDouble());
  } else if (name == "EarHeight") {
    settings->setEarHeight(value.toDouble());
  }
}

}  // namespace vornsys
