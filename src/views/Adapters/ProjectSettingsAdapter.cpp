#include "src/views/Adapters/ProjectSettingsAdapter.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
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

// The line edit a property shows its text in: the widget itself or the edit inside it.
QLineEdit* LineEditOf(QWidget* widget) {
  auto* edit = qobject_cast<QLineEdit*>(widget);
  return edit != nullptr || widget == nullptr ? edit : widget->findChild<QLineEdit*>();
}

// Whether a push must leave the field alone because the user is typing in it. The panel
// is not modal, so settings change under it (a wheel zoom in a view changes the project's
// settings without moving the keyboard focus), and such a push must not wipe the typing.
// A field counts as being edited while it has the focus and the user has changed its text
// since the last value was put in (each widget's own modified flag). A focused field the
// user has not typed in still follows the project (a project opened from the start page
// while the cursor rests in the Venue field). Notes already showing the value are left
// alone too: setting the same text again would only throw the cursor to the start.
bool MustKeepShownValue(BindableProperty* property, const QVariant& modelValue) {
  if (property == nullptr || !property->boundPropertyFocus()) {
    return false;
  }
  QWidget* widget = property->getWidget();
  if (auto* notes = qobject_cast<QPlainTextEdit*>(widget)) {
    return notes->document()->isModified() || notes->toPlainText() == modelValue.toString();
  }
  QLineEdit* edit = LineEditOf(widget);
  return edit != nullptr && edit->isModified();
}

// After a commit the shown text is no longer an edit in progress, also while the field
// keeps the focus (Return commits a text field and leaves the cursor in it).
void MarkCommitted(BindableProperty* property) {
  if (property == nullptr) {
    return;
  }
  QWidget* widget = property->getWidget();
  if (auto* notes = qobject_cast<QPlainTextEdit*>(widget)) {
    notes->document()->setModified(false);
  } else if (QLineEdit* edit = LineEditOf(widget)) {
    edit->setModified(false);
  }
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
  MarkCommitted(grid_->findProperty(name));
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
