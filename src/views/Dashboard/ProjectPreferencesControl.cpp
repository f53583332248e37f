/*
 * Builds the project settings panel on top of BoundPropertiesGrid. bindProperties creates one
 * bindable property per field, setupUi places their widgets in a grid, and theme and change
 * notifications are handled here before they reach the base class. Fields are found again by name
 * through findProperty, so the names used in setupUi and restoreDefaults must match those given in
 * bindProperties. textFields_ holds the seven text-entry properties whose focus is dropped when
 * the air-absorption switch changes value.
 */
#include "src/views/Dashboard/ProjectPreferencesControl.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QSpacerItem>
#include <limits>
#include <stdexcept>

#include "src/Utility/ApiChecker.h"
#include "src/Utility/DuskwrenLogger.h"
#include "src/data/Project/ProjectSettings.h"
#include "src/views/GridControl/AppStyleFormatter.h"
#include "src/views/GridControl/BindableProperty.h"
#include "src/views/GridControl/MyPropertyButton.h"

namespace vornsys {
namespace {

// These names are the only link between binding, layout, restoring defaults and the change
// handler.
const char kAirAbsorb[] = "AirAbsorb";
const char kTemperature[] = "Temperature";
const char kHumidity[] = "Humidity";
const char kEarHeight[] = "EarHeight";
// Every text-entry property, notes included; bindProperties turns each name into a pointer in
// textFields_, in this order.
const char* const kTextFieldNames[] = {"ProjectVenue", "ProjectDesigner", "ProjectVersion", "ProjectNotes",
                                       kTemperature,   kHumidity,         kEarHeight};
// The full double range, used as the limits of the three free-text line edits; the numeric fields
// take their limits from ProjectSettings.
constexpr double kLowest = std::numeric_limits<double>::lowest();
constexpr double kHighest = std::numeric_limits<double>::max();

// Translates with the class's name as context, so these strings are grouped under that class in
// translation files.
QString Tr(const char* text) { return QCoreApplication::translate("vornsys::ProjectPreferencesControl", text); }

}  // namespace

ProjectPreferencesControl::ProjectPreferencesControl() : BoundPropertiesGrid("ProjectPreferencesControl") {
  // bindProperties must run before setupUi, because setupUi looks each property up by name and
  // dereferences the result without a null check.
  try {
    resetButton_ = BindableProperty::createButton("ResetButton", "Reset", false);
    CheckAlloc(resetButton_);
    bindProperties();
    setupUi();
  } catch (const std::exception& error) {
    DuskwrenLogger::instance()->logStdEx(error, __FILE__, "ProjectPreferencesControl", __LINE__);
    throw std::exception();
  }
}

ProjectPreferencesControl::~ProjectPreferencesControl() = default;

void ProjectPreferencesControl::bindProperties() {
  // Venue, designer and version share the same line-edit settings; only their names differ.
  bindProperty(BindableProperty::createLineEdit("ProjectVenue", LineEditText, 50, kLowest, kHighest, 2));
  bindProperty(BindableProperty::createLineEdit("ProjectDesigner", LineEditText, 50, kLowest, kHighest, 2));
  bindProperty(BindableProperty::createLineEdit("ProjectVersion", LineEditText, 50, kLowest, kHighest, 2));
  bindProperty(BindableProperty::createMultiLineEdit("ProjectNotes", 280));
  bindProperty(BindableProperty::createToggleSwitch(kAirAbsorb, "OFF", "ON"));
  bindProperty(BindableProperty::createLineEdit(
      kTemperature, LineEditTemperature, 50, ProjectSettings::MIN_TEMPERATURE, ProjectSettings::MAX_TEMPERATURE, 1));
  bindProperty(BindableProperty::createLineEdit(kHumidity, LineEditPercentage, 50, ProjectSettings::MIN_HUMIDITY,
                                                ProjectSettings::MAX_HUMIDITY, 0));
  bindProperty(BindableProperty::createLineEdit(kEarHeight, LineEditLength, 50, ProjectSettings::MIN_EAR_HEIGHT,
                                                ProjectSettings::MAX_EAR_HEIGHT, 2));
  // Cleared first so a second call rebuilds the list instead of appending duplicates.
  textFields_.clear();
  for (const char* name : kTextFieldNames) {
    BindableProperty* field = findProperty(name);
    // CheckAlloc checks that each name in kTextFieldNames found a property bound above.
    CheckAlloc(field);
    textFields_.push_back(field);
  }
}

void ProjectPreferencesControl::addTextField(const char* label, const char* name, int row) {
  // Puts a label in column 0 and the field, at most 300 pixels wide, in column 1 of the given row.
  addWidget(createLabel(Tr(label), -1), row, 0);
  QWidget* field = findProperty(name)->getWidget();
  field->setMaximumWidth(300);
  addWidget(field, row, 1);
}

void ProjectPreferencesControl::setupUi() {
  QWidget* frame = getWidget();
  // Row 0 holds the title across columns 0 and 1.
  titleLabel_ = createLabel(Tr("PROJECT SETTINGS"), -1);
  QFont titleFont = titleLabel_->font();
  titleFont.setLetterSpacing(QFont::AbsoluteSpacing, 2.0);
  titleLabel_->setFont(titleFont);
  titleLabel_->setFixedHeight(28);
  addWidget(titleLabel_, 0, 0, 1, 2);

  int row = 1;
  addTextField("Venue:", "ProjectVenue", row);
  // An empty label in column 2 of row 1 sits between the left-hand fields and the acoustic
  // columns.
  addWidget(createLabel(QString(), -1), row, 2);
  // addBreak takes row by address; each following field goes on the row after whatever value
  // addBreak leaves there.
  addBreak(frame, &row, 0);
  addTextField("Designer:", "ProjectDesigner", ++row);
  addBreak(frame, &row, 0);
  addTextField("Version:", "ProjectVersion", ++row);
  addBreak(frame, &row, 0);
  ++row;
  // The notes label and editor span five rows, top-aligned, which gives the editor room for its
  // 150-pixel height.
  addWidget(createLabel(Tr("Notes:"), -1), row, 0, 5, 1, Qt::AlignTop);
  QWidget* notes = findProperty("ProjectNotes")->getWidget();
  notes->setMaximumWidth(300);
  notes->setMaximumHeight(150);
  addWidget(notes, row, 1, 5, 1, Qt::AlignTop);

  // The acoustic column uses fixed rows 1, 3, 5 and 7, with labels in column 3 and fields in
  // column 5, and does not use the row counter of the left side.
  addWidget(createLabel(Tr("Air Absorption:"), -1), 1, 3);
  addWidget(findProperty(kAirAbsorb)->getWidget(), 1, 5);
  const struct {
    const char* label;
    const char* name;
    int row;
    Qt::Alignment labelAlignment;
  } acoustic[] = {{"Temperature:", kTemperature, 3, Qt::Alignment()},
                  {"Humidity:", kHumidity, 5, Qt::AlignTop},
                  {"Default Ear Height:", kEarHeight, 7, Qt::AlignTop}};
  for (const auto& entry : acoustic) {
    addWidget(createLabel(Tr(entry.label), -1), entry.row, 3, 1, 1, entry.labelAlignment);
    QWidget* field = findProperty(entry.name)->getWidget();
    // Numeric fields are capped at 70 pixels and right-aligned in column 5, so they line up with
    // the switch above them.
    field->setMaximumWidth(70);
    addWidget(field, entry.row, 5, 1, 1, Qt::AlignRight);
  }

  addBreak(frame, &row, 0);
  resetButton_->setObjectName("ResetButton");
  resetButton_->setText(Tr("Restore Defaults"));
  resetButton_->setMinimumSize(120, 24);
  // Restore Defaults takes row 9 across columns 3 to 5; the expanding spacer on row 10 takes any
  // spare height, so the rows above stay packed at the top.
  addWidget(resetButton_, 9, 3, 1, 3, Qt::AlignRight);
  addItem(new QSpacerItem(1, 1, QSizePolicy::Minimum, QSizePolicy::Expanding), 10, 0);
  frame->layout()->setContentsMargins(16, 12, 16, 0);

  // frame is the connection context, so the lambda is disconnected once the panel widget is
  // destroyed.
  QObject::connect(resetButton_, &QPushButton::clicked, frame, [this] { restoreDefaults(); });
}

void ProjectPreferencesControl::restoreDefaults() {
  // Only the four acoustic settings are reset; venue, designer, version and notes keep their text.
  findProperty(kAirAbsorb)->setBoundValue(ProjectSettings::DEFAULT_AIRLOSS, true);
  findProperty(kTemperature)->setBoundValue(ProjectSettings::DEFAULT_TEMPERATURE, true);
  findProperty(kHumidity)->setBoundValue(ProjectSettings::DEFAULT_HUMIDITY, true);
  findProperty(kEarHeight)->setBoundValue(ProjectSettings::DEFAULT_EAR_HEIGHT, true);
}

void ProjectPreferencesControl::clearTextFieldFocus() {
  BindableProperty* airAbsorb = findProperty(kAirAbsorb);
  // While the switch itself has focus, nothing is cleared.
  if (airAbsorb != nullptr && airAbsorb->boundPropertyFocus()) {
    return;
  }
  for (BindableProperty* field : textFields_) {
    field->setBoundPropertyFocus(false);
  }
}

void ProjectPreferencesControl::onBoundPropertyChanged(BoundPropertyEvent event, const QString& name,
                                                       const QVariant& value) {
  // An air-absorption value change first drops focus from the text fields; every event, this one
  // included, still reaches the base class.
  if (event == PropertyValueChanged && name == kAirAbsorb) {
    clearTextFieldFocus();
  }
  BoundPropertiesGrid::onBoundPropertyChanged(event, name, value);
}

void ProjectPreferencesControl::onAppThemeChanged(const UiTypes::UiTheme& theme) {
  const bool day = theme == UiTypes::Day;
  // Title and button text are black in the day theme and near-white at night.
  const QString text = day ? "#000000" : "#F8F8F8";
  titleLabel_->setStyleSheet(AppStyleFormatter::create(
      "",
      {{"color", text}, {"font-family", "\"Gotham Bold\""}, {"font-size", "14px"}, {"margin", "0px 0px 16px 0px"}}));
  // Four rules: normal, hover with swapped colours, a focus outline in the theme's contrast
  // colour, and a pressed border.
  resetButton_->setStyleSheet(
      AppStyleFormatter::create(
          "QPushButton",
          {{"color", text}, {"border-radius", "12px"}, {"background-color", day ? "#e0e0e0" : "#3b3b3b"}}) +
      AppStyleFormatter::create("QPushButton:hover", {{"color", day ? "#F8F8F8" : "#242424"},
                                                      {"background-color", day ? "#575757" : "#cccccc"}}) +
      AppStyleFormatter::create("QPushButton:focus", {{"outline", day ? "1px solid #000000" : "1px solid #FFFFFF"},
                                                      {"outline-style", "outset"},
                                                      {"outline-radius", "10px"},
                                                      {"border", "none"}}) +
      AppStyleFormatter::create("QPushButton:pressed", {{"border-style", "offset"}, {"border-width", "4px"}}));
  // The base class handling runs last, after the title and button are styled.
  BoundPropertiesGrid::onAppThemeChanged(theme);
}

}  // namespace vornsys
