/*
 * Properties panel for a beam speaker. It binds the array position fields, the array configuration
 * fields and one set of beam-shape fields for each beam, then lays them out as titled sections
 * with the two beam columns side by side. Beam 2's fields are reached by adding a fixed offset to
 * beam 1's field ids, so both beams share the same binding and layout code. Each beam row's label
 * and editor are recorded in rows_ with a second-beam flag, and the beam-count and shape handlers
 * show or hide rows through that flag. Edits and pushed model values both go through
 * applyShapeRules. Focus on a beam's field, or certain edits to it, selects that beam, and the
 * selected beam is shaded when two beams are shown.
 */
#include "src/views/Tabs/Speaker/BeamSpeakerPropertiesControl.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QStringList>
#include <QWidget>
#include <exception>
#include <stdexcept>

#include "src/Utility/ApiChecker.h"
#include "src/Utility/DuskwrenLogger.h"
#include "src/views/GridControl/AppStyleFormatter.h"
#include "src/views/GridControl/BindableProperty.h"
#include "src/views/GridControl/LineEditUnitType.h"

namespace vornsys {
namespace {

using Field = PropertyFieldId::FieldId;

// Property names are the string forms of field ids; every bind, lookup and rows_ key goes through
// this.
QString Key(Field id) { return PropertyFieldId::ItemString(id); }

// Combo options are stored as translated texts, so later comparisons with DualText and the shape
// names must use this same context.
QString Tr(const char* text) { return QCoreApplication::translate("BeamSpeakerPropertiesControl", text); }

// Maximum character count for every line edit and multi-line edit in this panel.
constexpr int kMaxLength = 50;
// Angle limits in radians: pitch and the beam angles span plus or minus a quarter turn, yaw a half
// turn either way.
constexpr double kHalfPi = 1.57079632679489661923;
constexpr double kPi = 3.14159265358979323846;
// Beam 2's field ids follow beam 1's at this distance.
constexpr int kSecondBeamOffset = PropertyFieldId::Beam_AutoManual2 - PropertyFieldId::Beam_AutoManual1;

// BeamField(Beam_MainGain1, 2) returns Beam_MainGain1 + kSecondBeamOffset, and any beam other than
// 2 returns the id unchanged. This depends on beam 2's fields being listed in the same order as
// beam 1's.
Field BeamField(Field beamOneId, int beam) {
  return static_cast<Field>(beamOneId + (beam == 2 ? kSecondBeamOffset : 0));
}

// A beam number other than 1 or 2 is logged and thrown as a logic_error. In the constructor, that
// error becomes a bare std::exception.
void CheckBeam(int beam) {
  if (beam != 1 && beam != 2) {
    const std::logic_error error("Wrong number of beams specified");
    DuskwrenLogger::instance()->logStdEx(error, __FILE__, "CheckBeam", __LINE__);
    throw error;
  }
}

// Dual mode is detected by comparing the combo's text with this, not by its index, so every
// comparison must use this exact translated text.
QString DualText() { return Tr("Dual (Dante)"); }

// A grid layout without margins on a new widget that already belongs to `owner`, so an
// exception before the widget is placed cannot leak it.
template <typename Widget>
Widget* NewGridWidget(QWidget* owner, int margins) {
  auto* widget = new Widget(owner);
  auto* layout = new QGridLayout(widget);
  layout->setContentsMargins(margins, margins, margins, margins);
  widget->setContentsMargins(0, 0, 0, 0);
  return widget;
}

// Returns null if the layout is not a grid; every caller here passes a widget made by
// NewGridWidget.
QGridLayout* GridOf(QWidget* widget) { return qobject_cast<QGridLayout*>(widget->layout()); }

// Expands vertically, pushing the rows above it to the top of their grid.
QSpacerItem* VerticalSpacer() { return new QSpacerItem(1, 1, QSizePolicy::Minimum, QSizePolicy::Expanding); }

}  // namespace

BeamSpeakerPropertiesControl::BeamSpeakerPropertiesControl()
    : BoundPropertiesGrid("BeamSpeakerPropertiesGridControl") {
  // Binding must come first because setupUi fetches every editor by key through asWidget. Any
  // standard exception is logged and replaced by a bare std::exception, so callers only learn that
  // construction failed.
  try {
    bindProperties();
    setupUi();
  } catch (const std::exception& e) {
    DuskwrenLogger::instance()->logStdEx(e, __FILE__, "BeamSpeakerPropertiesControl", __LINE__);
    throw std::exception();
  }
}

BeamSpeakerPropertiesControl::~BeamSpeakerPropertiesControl() = default;

void BeamSpeakerPropertiesControl::bindProperties() {
  bindPositionProperties();
  // Beam 2's fields are bound even in single-beam mode; the beam count only shows or hides their
  // rows.
  bindBeamProperties(1);
  bindBeamProperties(2);
}

void BeamSpeakerPropertiesControl::bindPositionProperties() {
  // Every position edit takes at most kMaxLength characters; the fixed pixel width lines the edits
  // up in their grid columns.
  const auto bindLine = [this](Field id, LineEditUnitType unit, double min, double max, int decimals, int width) {
    BindableProperty* edit = BindableProperty::createLineEdit(Key(id), unit, kMaxLength, min, max, decimals);
    CheckAlloc(edit);
    bindProperty(edit);
    edit->getWidget()->setFixedWidth(width);
  };

  BindableProperty* comments = BindableProperty::createMultiLineEdit(Key(PropertyFieldId::Beam_Comments), kMaxLength);
  CheckAlloc(comments);
  bindProperty(comments);
  comments->getWidget()->setFixedHeight(50);

  BindableProperty* modules = BindableProperty::createComboBox(Key(PropertyFieldId::Beam_Modules));
  CheckAlloc(modules);
  bindProperty(modules);
  // The bound value of this combo, like that of the beam-count combo, is read back as its option
  // text.
  BindableProperty::setComboBoxOptions(modules, {"1", "2", "3"});
  modules->getWidget()->setMaximumWidth(60);
  modules->getWidget()->setFixedHeight(20);
  modules->getWidget()->setToolTip(Tr("Number of modules"));

  BindableProperty* beams = BindableProperty::createComboBox(Key(PropertyFieldId::Beam_Beams));
  CheckAlloc(beams);
  bindProperty(beams);
  BindableProperty::setComboBoxOptions(beams, {Tr("Single"), DualText()});
  beams->getWidget()->setMaximumWidth(120);
  beams->getWidget()->setFixedSize(110, 20);
  beams->getWidget()->setToolTip(Tr("Number of beams"));

  // Gain is limited to ±60 with one decimal and delay to 0–10000 with three decimals. The five
  // position lengths are limited to ±1000 with one decimal.
  bindLine(PropertyFieldId::Cluster_Gain, LineEditLevel, -60.0, 60.0, 1, 95);
  bindLine(PropertyFieldId::Cluster_Delay, LineEditTime, 0.0, 10000.0, 3, 95);
  for (const Field id : {PropertyFieldId::Beam_PosX, PropertyFieldId::Beam_PosY, PropertyFieldId::Beam_TopPosition,
                         PropertyFieldId::Beam_CenterPosition, PropertyFieldId::Beam_BottomPosition}) {
    bindLine(id, LineEditLength, -1000.0, 1000.0, 1, 95);
  }
  bindLine(PropertyFieldId::Beam_PitchPosition, LineEditAngle, -kHalfPi, kHalfPi, 1, 75);
  bindLine(PropertyFieldId::Beam_YawPosition, LineEditAngle, -kPi, kPi, 1, 75);
  // Beam selection is read as a bool: false means beam 1 and true means beam 2, both where it is
  // pushed and where it is written back.
  bindProperty(BindableProperty::createToggleSwitch(Key(PropertyFieldId::Beam_BeamSelection), Tr("Main"), Tr("2nd")));
}

void BeamSpeakerPropertiesControl::bindBeamProperties(int beam) {
  CheckBeam(beam);
  // id maps a beam-1 field id to this beam's id, so the rest of the method reads like beam 1's
  // bindings.
  const auto id = [beam](Field beamOneId) { return BeamField(beamOneId, beam); };
  const auto bindLine = [this](Field field, LineEditUnitType unit, double min, double max, int width) {
    BindableProperty* edit = BindableProperty::createLineEdit(Key(field), unit, kMaxLength, min, max, 1);
    CheckAlloc(edit);
    bindProperty(edit);
    edit->getWidget()->setFixedWidth(width);
  };

  BindableProperty* autoManual =
      BindableProperty::createToggleSwitch(Key(id(PropertyFieldId::Beam_AutoManual1)), Tr("Auto"), Tr("Manual"));
  CheckAlloc(autoManual);
  bindProperty(autoManual);
  autoManual->getWidget()->setFixedHeight(30);
  BindableProperty* evenness = BindableProperty::createToggleSwitch(Key(id(PropertyFieldId::Beam_EvenessMaxSpl1)),
                                                                    Tr("Eveness"), Tr("Max SPL"));
  CheckAlloc(evenness);
  bindProperty(evenness);
  evenness->getWidget()->setFixedHeight(30);

  BindableProperty* shape = BindableProperty::createComboBox(Key(id(PropertyFieldId::Beam_Manual1)));
  CheckAlloc(shape);
  bindProperty(shape);
  BindableProperty::setComboBoxOptions(shape, {Tr("Steer / Spread"), Tr("Flat Floor"), Tr("Raked Floor")});
  shape->getWidget()->setFixedHeight(20);
  shape->getWidget()->setMaximumWidth(160);
  shape->getWidget()->setToolTip(Tr("Beam shape"));

  // Beam gain is limited to ±10, throw distances run from 1.4 to 1000, and every beam angle stays
  // within ±π/2.
  bindLine(id(PropertyFieldId::Beam_MainGain1), LineEditLevel, -10.0, 10.0, 95);
  bindLine(id(PropertyFieldId::Beam_TopRearDistance1), LineEditLength, 1.4, 1000.0, 90);
  bindLine(id(PropertyFieldId::Beam_TopRearAngle1), LineEditAngle, -kHalfPi, kHalfPi, 85);
  bindLine(id(PropertyFieldId::Beam_BottomFrontDistance1), LineEditLength, 1.4, 1000.0, 90);
  for (const Field field : {PropertyFieldId::Beam_BottomFrontAngle1, PropertyFieldId::Beam_SteeringAngle1,
                            PropertyFieldId::Beam_SpreadingAngle1}) {
    bindLine(id(field), LineEditAngle, -kHalfPi, kHalfPi, 85);
  }

  BindableProperty* smoothing =
      BindableProperty::createToggleSwitch(Key(id(PropertyFieldId::Beam_Smoothing1)), "OFF", "ON");
  CheckAlloc(smoothing);
  bindProperty(smoothing);
  // Smoothing starts as true before any model value arrives.
  smoothing->setBoundValue(true, false);
  smoothing->getWidget()->setToolTip(Tr("Turn on/off vocal smoothing"));
}

// Only fields bound in bindProperties can be found here; the property is passed to CheckAlloc
// before its widget is taken.
QWidget* BeamSpeakerPropertiesControl::asWidget(const PropertyFieldId::FieldId& id) const {
  BindableProperty* property = findProperty(Key(id));
  CheckAlloc(property);
  return property->getWidget();
}

void BeamSpeakerPropertiesControl::setupUi() {
  // rows_ is refilled by setupBeamProperties below; clearing it drops the entries from any earlier
  // setup.
  rows_.clear();
  // Full-width rows span the grid's four columns. Each section is a blank label, a title, a line
  // and then its content, from row 0 down to the spacer in row 12.
  const auto spanRow = [this](QWidget* widget, int row) { addWidget(widget, row, 0, 1, 4); };
  spanRow(createLabel(QString(), -1), 0);
  spanRow(createLabel(Tr("ARRAY POSITION"), -1), 1);
  spanRow(createLine(QFrame::HLine), 2);
  spanRow(setupArrayPosition(), 3);
  spanRow(createLabel(QString(), -1), 4);
  spanRow(createLabel(Tr("ARRAY CONFIGURATION"), -1), 5);
  spanRow(createLine(QFrame::HLine), 6);
  spanRow(setupSpeakerConfiguration(), 7);
  addWidget(createLabel(QString(), -1), 8, 0);
  // The BEAM SHAPE title takes only column 0 so that the beam-selection toggle can share its row
  // in columns 1–3.
  addWidget(createLabel(Tr("BEAM SHAPE"), -1), 9, 0);
  addWidget(asWidget(PropertyFieldId::Beam_BeamSelection), 9, 1, 1, 3);
  spanRow(createLine(QFrame::HLine), 10);

  // The beam columns sit in their own grid: beam 1 in column 0, the separator in column 1 and beam
  // 2 in column 2.
  QWidget* beams = NewGridWidget<QWidget>(getWidget(), 0);
  QGridLayout* beamsGrid = GridOf(beams);
  beam1Column_ = setupBeamProperties(1);
  beam2Column_ = setupBeamProperties(2);
  separatorLine_ = createLine(QFrame::VLine);
  beamsGrid->addWidget(beam1Column_, 0, 0);
  // The blank label and the separator share cell (0, 1), and that column is at least 20 pixels
  // wide. Hiding the separator in single-beam mode therefore leaves the gap in place.
  beamsGrid->addWidget(createLabel(QString(), 5), 0, 1, Qt::AlignHCenter);
  beamsGrid->addWidget(separatorLine_, 0, 1, Qt::AlignHCenter);
  beamsGrid->addWidget(beam2Column_, 0, 2);
  beamsGrid->setColumnMinimumWidth(1, 20);
  spanRow(beams, 11);
  addItem(VerticalSpacer(), 12, 0);

  // The initial state: one beam, beam 1 selected, the hidden toggles hidden.
  asWidget(PropertyFieldId::Beam_BeamSelection)->hide();
  // Only rows flagged as second-beam are hidden, which means beam 2's title and its field rows.
  for (const auto& row : rows_) {
    if (row.second.secondBeam) setRowVisible(row.first, false);
  }
  separatorLine_->hide();
  // Both columns exist by now, so identifySelectedBeam no longer returns early and sets their
  // backgrounds.
  identifySelectedBeam();
  hideBeamToggles();
}

QWidget* BeamSpeakerPropertiesControl::setupArrayPosition() {
  QWidget* widget = NewGridWidget<QWidget>(getWidget(), 0);
  QGridLayout* grid = GridOf(widget);
  // A right-aligned label sits directly before its editor in the next column.
  const auto right = [this](const char* text) {
    QLabel* label = createLabel(Tr(text), -1);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
  };
  grid->addWidget(createLabel(Tr("X:"), 15), 0, 0);
  grid->addWidget(asWidget(PropertyFieldId::Beam_PosX), 0, 1);
  grid->addWidget(right("Z: TOP:"), 0, 2);
  grid->addWidget(asWidget(PropertyFieldId::Beam_TopPosition), 0, 3);
  grid->addWidget(right("Pitch:"), 0, 4);
  grid->addWidget(asWidget(PropertyFieldId::Beam_PitchPosition), 0, 5);
  grid->addWidget(createLabel(QString(), -1), 1, 0, 1, 5);
  grid->addWidget(right("CTR:"), 1, 2);
  grid->addWidget(asWidget(PropertyFieldId::Beam_CenterPosition), 1, 3);
  grid->addWidget(right("Yaw:"), 1, 4);
  grid->addWidget(asWidget(PropertyFieldId::Beam_YawPosition), 1, 5);
  grid->addWidget(createLabel(Tr("Y:"), 15), 2, 0);
  grid->addWidget(asWidget(PropertyFieldId::Beam_PosY), 2, 1);
  grid->addWidget(right("BTM:"), 2, 2);
  grid->addWidget(asWidget(PropertyFieldId::Beam_BottomPosition), 2, 3);
  return widget;
}

QWidget* BeamSpeakerPropertiesControl::setupSpeakerConfiguration() {
  // Label and editor pairs take columns 0–1 and 5–6, leaving 2–4 empty between them; the comments
  // edit spans columns 1–6.
  QWidget* widget = NewGridWidget<QWidget>(getWidget(), 1);
  QGridLayout* grid = GridOf(widget);
  grid->addWidget(createLabel(Tr("Module(s):"), -1), 0, 0);
  grid->addWidget(asWidget(PropertyFieldId::Beam_Modules), 0, 1);
  grid->addWidget(createLabel(Tr("Delay:"), -1), 0, 5);
  grid->addWidget(asWidget(PropertyFieldId::Cluster_Delay), 0, 6);
  grid->addWidget(createLabel(Tr("Beam(s):"), -1), 1, 0);
  grid->addWidget(asWidget(PropertyFieldId::Beam_Beams), 1, 1);
  grid->addWidget(createLabel(Tr("Gain:"), -1), 1, 5);
  grid->addWidget(asWidget(PropertyFieldId::Cluster_Gain), 1, 6);
  grid->addWidget(createLabel(QString(), -1), 2, 0);
  grid->addWidget(createLabel(Tr("Comments:"), -1), 3, 0);
  grid->addWidget(asWidget(PropertyFieldId::Beam_Comments), 3, 1, 1, 6);
  return widget;
}

QWidget* BeamSpeakerPropertiesControl::setupBeamProperties(int beam) {
  CheckBeam(beam);
  const bool second = beam == 2;
  // A named QFrame, so the style can target both beam columns; identifySelectedBeam later replaces
  // its style sheet with a background colour.
  auto* column = NewGridWidget<QFrame>(getWidget(), 0);
  column->setObjectName("beamShapeWidget");
  QGridLayout* grid = GridOf(column);
  grid->setColumnMinimumWidth(0, 96);
  grid->setColumnMinimumWidth(1, 96);
  // editor and key map beam-1 ids to this beam, so the same layout code builds both columns.
  const auto editor = [this, beam](Field beamOneId) { return asWidget(BeamField(beamOneId, beam)); };
  const auto key = [beam](Field beamOneId) { return Key(BeamField(beamOneId, beam)); };

  QLabel* title = createLabel(second ? "2ND" : "MAIN", -1);
  grid->addWidget(title, 0, 0, 1, 2);
  // Each rows_ entry holds the label, the editor and whether the row belongs to beam 2. The title
  // has no editor, and the toggle and shape rows have no label.
  rows_[QString("Title%1").arg(beam)] = {title, nullptr, second};
  int row = 1;
  for (const Field id :
       {PropertyFieldId::Beam_AutoManual1, PropertyFieldId::Beam_EvenessMaxSpl1, PropertyFieldId::Beam_Manual1}) {
    // The two toggles and the shape combo each take a full row across both columns.
    grid->addWidget(editor(id), row++, 0, 1, 2);
    rows_[key(id)] = {nullptr, editor(id), second};
  }
  // Both helpers advance row; labelled puts the label in column 0 and the editor in column 1 of
  // the same row.
  const auto blank = [&] { grid->addWidget(createLabel(" ", -1), row++, 0); };
  const auto labelled = [&](const QString& text, Field id) {
    QLabel* label = createLabel(text, -1);
    grid->addWidget(label, row, 0);
    grid->addWidget(editor(id), row++, 1);
    rows_[key(id)] = {label, editor(id), second};
  };
  blank();
  labelled(Tr("Gain:"), PropertyFieldId::Beam_MainGain1);
  blank();
  labelled(Tr("Top Throw:"), PropertyFieldId::Beam_TopRearAngle1);
  // The distance row has an empty label, so it reads as the second line of the Top Throw entry.
  labelled(QString(), PropertyFieldId::Beam_TopRearDistance1);
  blank();
  labelled(Tr("Bottom Throw:"), PropertyFieldId::Beam_BottomFrontAngle1);
  labelled(QString(), PropertyFieldId::Beam_BottomFrontDistance1);
  blank();
  labelled(Tr("Steering:"), PropertyFieldId::Beam_SteeringAngle1);
  labelled(Tr("Spreading:"), PropertyFieldId::Beam_SpreadingAngle1);
  blank();
  labelled(Tr("Smoothing:"), PropertyFieldId::Beam_Smoothing1);
  grid->addItem(VerticalSpacer(), row, 0);
  return column;
}

void BeamSpeakerPropertiesControl::setRowVisible(const QString& key, bool visible) {
  const auto found = rows_.find(key);
  // Unknown keys are ignored, and a missing label or editor is skipped. That lets title rows,
  // which have no editor, and toggle rows, which have no label, go through the same call.
  if (found == rows_.end()) return;
  if (found->second.label) found->second.label->setVisible(visible);
  if (found->second.editor) found->second.editor->setVisible(visible);
}

// The automatic-shape toggles are not offered; their values still travel as properties.
void BeamSpeakerPropertiesControl::hideBeamToggles() {
  for (const Field id : {PropertyFieldId::Beam_AutoManual1, PropertyFieldId::Beam_AutoManual2,
                         PropertyFieldId::Beam_EvenessMaxSpl1, PropertyFieldId::Beam_EvenessMaxSpl2}) {
    asWidget(id)->hide();
  }
}

// The rows a beam count or a manual switch shows, for an edit and for a pushed value alike.
bool BeamSpeakerPropertiesControl::applyShapeRules(const QString& name, const QVariant& value) {
  // Returns true only for the three shape-rule fields, and callers stop there. The beam count
  // arrives as its option text.
  if (name == Key(PropertyFieldId::Beam_Beams)) {
    onNumberOfBeamsChanged(value.toString());
  } else if (name == Key(PropertyFieldId::Beam_Manual1)) {
    onBeamManualChanged(1);
  } else if (name == Key(PropertyFieldId::Beam_Manual2)) {
    onBeamManualChanged(2);
  } else {
    return false;
  }
  return true;
}

void BeamSpeakerPropertiesControl::onBoundPropertyChanged(BoundPropertyEvent event, const QString& name,
                                                          const QVariant& value) {
  // The base class handles the event first; the rest only changes which rows are visible and which
  // beam is selected.
  BoundPropertiesGrid::onBoundPropertyChanged(event, name, value);
  switch (event) {
    case PropertyValueChanged:
      // A beam-count or shape edit ends here without changing the selected beam, while a smoothing
      // edit selects its own beam.
      if (applyShapeRules(name, value)) break;
      if (name == Key(PropertyFieldId::Beam_Smoothing1) || name == Key(PropertyFieldId::Beam_Smoothing2)) {
        checkBeamSelectionChanged(name);
      }
      break;
    case PropertyFocusGained:
      // Focus on a beam field selects that beam; fields outside both beam ranges change nothing.
      checkBeamSelectionChanged(name);
      break;
    case PropertyValuePreview:
      if (name == Key(PropertyFieldId::Beam_Manual1) || name == Key(PropertyFieldId::Beam_Manual2)) {
        checkBeamSelectionChanged(name);
      }
      break;
    case PropertyFocusLost:
    case PropertyTypingStarted:
      break;
  }
}

void BeamSpeakerPropertiesControl::updateBoundPropertyValue(const QString& name, const QVariant& value) {
  BoundPropertiesGrid::updateBoundPropertyValue(name, value);
  // A pushed beam-selection value only sets selectedBeam_ and the shading; true selects beam 2.
  if (applyShapeRules(name, value)) return;
  if (name == Key(PropertyFieldId::Beam_BeamSelection)) {
    selectedBeam_ = value.toBool() ? 2 : 1;
    identifySelectedBeam();
  }
}

void BeamSpeakerPropertiesControl::onAppThemeChanged(const UiTypes::UiTheme& theme) {
  BoundPropertiesGrid::onAppThemeChanged(theme);
  // The column colours depend on the theme, so they are worked out again after the base class has
  // applied it.
  identifySelectedBeam();
}

void BeamSpeakerPropertiesControl::onNumberOfBeamsChanged(const QString& text) {
  // A repeated text is ignored, so the row pass runs only when the count actually changes. Any
  // text other than DualText counts as a single beam.
  if (text == lastBeamCount_) return;
  lastBeamCount_ = text;
  dual_ = text == DualText();
  for (const auto& row : rows_) {
    if (row.second.secondBeam) setRowVisible(row.first, dual_);
  }
  separatorLine_->setVisible(dual_);
  // Showing beam 2's rows also showed its Auto/Manual and Eveness toggles, which are in rows_, so
  // they must be hidden again after the loop.
  hideBeamToggles();
}

void BeamSpeakerPropertiesControl::onBeamManualChanged(int beam) {
  if (beam != 1 && beam != 2) return;
  // The shape is read back from the bound property, not taken from the incoming value.
  const QString shape = findProperty(Key(BeamField(PropertyFieldId::Beam_Manual1, beam)))->boundValue().toString();
  // Beam 2's rows are left alone unless dual mode is selected, so a shape change cannot reveal
  // rows that single-beam mode hid.
  if (beam == 2 && findProperty(Key(PropertyFieldId::Beam_Beams))->boundValue().toString() != DualText()) return;
  const bool raked = shape == Tr("Raked Floor");
  const bool flat = shape == Tr("Flat Floor");
  if (!raked && !flat && shape != Tr("Steer / Spread")) return;  // an unknown shape changes nothing
  // A flat floor needs no spreading; a raked floor is fitted by its throw values alone.
  const bool steering = !raked;
  // Steer / Spread shows steering, spreading and smoothing. Flat Floor shows steering and
  // smoothing. Raked Floor hides all three.
  const bool spreading = !raked && !flat;
  const bool smoothing = !raked;
  setRowVisible(Key(BeamField(PropertyFieldId::Beam_SteeringAngle1, beam)), steering);
  setRowVisible(Key(BeamField(PropertyFieldId::Beam_SpreadingAngle1, beam)), spreading);
  setRowVisible(Key(BeamField(PropertyFieldId::Beam_Smoothing1, beam)), smoothing);
}

void BeamSpeakerPropertiesControl::checkBeamSelectionChanged(const QString& name) {
  // The beam is found by id range: AutoManual1 through Smoothing1 is beam 1, and the same range
  // with the 2 ids is beam 2. This depends on each beam's fields being contiguous in the enum.
  const int id = PropertyFieldId::ItemId(name);
  int beam = 0;
  if (id >= PropertyFieldId::Beam_AutoManual1 && id <= PropertyFieldId::Beam_Smoothing1) {
    beam = 1;
  } else if (id >= PropertyFieldId::Beam_AutoManual2 && id <= PropertyFieldId::Beam_Smoothing2) {
    beam = 2;
  } else {
    return;
  }
  selectedBeam_ = beam;
  // Writes the selection back to the toggle: false for beam 1, true for beam 2.
  findProperty(Key(PropertyFieldId::Beam_BeamSelection))->setBoundValue(beam != 1, true);
  identifySelectedBeam();
}

void BeamSpeakerPropertiesControl::identifySelectedBeam() {
  // Does nothing until setupUi has created both columns, for example when the theme changes before
  // setup.
  if (!beam1Column_ || !beam2Column_) return;
  const bool day = currentTheme() == UiTypes::Day;
  const QString plain = day ? "#F8F8F8" : "#141414";
  // Only dual mode gives the selected column its own shade. With the Day theme that is #f3f3f3
  // against the plain #F8F8F8, while a single beam leaves both columns plain.
  const QString highlight = dual_ ? (day ? "#f3f3f3" : "#242424") : plain;
  const auto style = [](const QString& colour) {
    return AppStyleFormatter::create("QWidget", {{"background-color", colour}});
  };
  // Any selectedBeam_ other than 1 is treated as beam 2.
  QWidget* selected = selectedBeam_ == 1 ? beam1Column_ : beam2Column_;
  QWidget* other = selectedBeam_ == 1 ? beam2Column_ : beam1Column_;
  selected->setStyleSheet(style(highlight));
  other->setStyleSheet(style(plain));
}

}  // namespace vornsys
