/*
 * This panel edits the SPL mode, frequency, resolution, level range and auto-adjust setting. It
 * translates between the text the widgets show and the values the model stores. A user edit goes
 * through onBoundPropertyChanged and translateCommitted, which turn combo text into a mode, a
 * frequency in Hz or a resolution number, and keep the two levels in order, before the base class
 * passes the edit on. Model values come back through updateBoundPropertyValue, which turns them
 * into display text again. mode_, modeText_, frequencyText_, lowerSpl_ and upperSpl_ are shared by
 * both paths. An optional colour-bar widget mirrors the two levels.
 */
#include "src/views/Tabs/BaseComponents/SplPropertiesControl.h"

#include <QCoreApplication>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QWidget>
#include <exception>
#include <stdexcept>

#include "src/Utility/ApiChecker.h"
#include "src/Utility/DuskwrenLogger.h"
#include "src/views/GridControl/AppStyleFormatter.h"
#include "src/views/GridControl/BindableProperty.h"
#include "src/views/GridControl/MyPropertyButton.h"
#include "src/views/GridControl/PropertyFieldId.h"
#include "src/views/GridControl/SPLVerticalRangeSliderWidget.h"

namespace vornsys {

namespace {

QString Key(PropertyFieldId::FieldId id) { return PropertyFieldId::ItemString(id); }

QString Tr(const char* text) { return QCoreApplication::translate("SplPropertiesControl", text); }

// These are seeded in setupUi with events, so they take the same translateLevel path as typed
// levels.
constexpr double kInitialUpperSpl = 112.0;
constexpr double kInitialLowerSpl = 80.0;
// These are the bounds handed to both level line edits; acceptedLevel only keeps the two levels in
// order and does not clamp to them.
constexpr double kLevelLimitLow = 36.0;
constexpr double kLevelLimitHigh = 132.0;

// It takes an int so that updateMode can check a raw stored value before casting it to a mode.
bool IsKnownMode(int mode) {
  return mode == SplTypes::Octave || mode == SplTypes::ThirdOctave || mode == SplTypes::AllBands ||
         mode == SplTypes::VocalBands;
}

// The band modes with one fixed band have nothing to carry a frequency into.
bool HasFrequencyChoice(SplTypes::Mode mode) { return mode != SplTypes::AllBands && mode != SplTypes::VocalBands; }

}  // namespace

// modeText_ is what translateMode compares each committed mode choice against; a choice equal to
// it leaves mode_ as it is.
SplPropertiesControl::SplPropertiesControl() : BoundPropertiesGrid("SplPropertiesControl"), modeText_("Vocal Bands") {
  try {
    bindProperties();
    setupUi();
  } catch (const std::exception& e) {
    // The error is logged with its message here; the caller then gets a plain std::exception.
    DuskwrenLogger::instance()->logStdEx(e, __FILE__, "SplPropertiesControl", 63);
    throw std::exception();
  }
}

SplPropertiesControl::~SplPropertiesControl() = default;

void SplPropertiesControl::bindProperties() {
  auto* mode = BindableProperty::createComboBox(Key(PropertyFieldId::Spl_Mode));
  BindableProperty::setComboBoxOptions(mode, SplTypes::modeComboOptions());
  bindProperty(mode);

  auto* frequency = BindableProperty::createComboBox(Key(PropertyFieldId::Spl_Freq));
  // The frequency list is filled for mode_ as it stands at construction; translateMode and
  // updateMode refill it on each mode change.
  BindableProperty::setComboBoxOptions(frequency, SplTypes::frequencyComboOptions(mode_));
  frequency->getWidget()->setMaximumWidth(135);
  bindProperty(frequency);

  for (const auto id : {PropertyFieldId::Spl_Max_dB, PropertyFieldId::Spl_Min_dB}) {
    bindProperty(BindableProperty::createLineEdit(Key(id), LineEditLevel, 50, kLevelLimitLow, kLevelLimitHigh, 0));
  }
  bindProperty(BindableProperty::createToggleSwitch(Key(PropertyFieldId::Spl_Auto_Adjust), "OFF", "ON"));

  auto* resolution = BindableProperty::createComboBox(Key(PropertyFieldId::Spl_Res));
  BindableProperty::setComboBoxOptions(resolution, SplTypes::resolutionComboOptions());
  resolution->getWidget()->setMaximumWidth(80);
  bindProperty(resolution);
}

// Each section uses two rows: the title on row and the one-pixel line on row + 1, both spanning
// the label and value columns.
void SplPropertiesControl::addSectionTitle(const QString& text, QFrame* line, int row) {
  QLabel* title = createLabel(text, -1);
  CheckAlloc(title);
  QFont font = title->font();
  font.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
  title->setFont(font);
  addWidget(title, row, 0, 1, 2);
  CheckAlloc(line);
  line->setFixedHeight(1);
  addWidget(line, row + 1, 0, 1, 2);
}

// The label goes in column 0 and the property widget in column 1, with the given alignment.
void SplPropertiesControl::addLabelledProperty(const QString& text, const QString& name, int row,
                                               Qt::Alignment alignment) {
  QLabel* label = createLabel(text, -1);
  CheckAlloc(label);
  addWidget(label, row, 0);
  BindableProperty* property = findProperty(name);
  CheckAlloc(property);
  CheckAlloc(property->getWidget());
  addWidget(property->getWidget(), row, 1, 1, 1, alignment);
}

void SplPropertiesControl::setupUi() {
  // Empty labels spanning both columns act as vertical spacing between the rows of the layout.
  const auto blank = [this](int row) { addWidget(createLabel("", -1), row, 0, 1, 2); };
  modeLine_ = createLine(QFrame::HLine);
  addSectionTitle(Tr("SPL MODE"), modeLine_, 0);
  blank(2);
  addLabelledProperty(Tr("Bandwidth:"), Key(PropertyFieldId::Spl_Mode), 3, Qt::Alignment());
  blank(4);
  addLabelledProperty(Tr("Frequency:"), Key(PropertyFieldId::Spl_Freq), 5, Qt::Alignment());
  blank(6);
  addLabelledProperty(Tr("Resolution:"), Key(PropertyFieldId::Spl_Res), 7, Qt::Alignment());
  blank(8);
  blank(9);
  rangeLine_ = createLine(QFrame::HLine);
  addSectionTitle(Tr("SPL RANGE"), rangeLine_, 10);
  blank(12);
  addLabelledProperty(Tr("Upper SPL:"), Key(PropertyFieldId::Spl_Max_dB), 13, Qt::AlignRight);
  addLabelledProperty(Tr("Lower SPL:"), Key(PropertyFieldId::Spl_Min_dB), 14, Qt::AlignRight);
  blank(15);

  MyPropertyButton* adjust =
      BindableProperty::createButton(Key(PropertyFieldId::Spl_Adjust_Spl_Range), Tr("Adjust range to data"), false);
  CheckAlloc(adjust);
  adjust->setFixedSize(160, 24);
  adjust->setToolTip(Tr("Adjust SPL range to fit the current SPL data"));
  // The button is no bound property: its click goes out as is, past the translation.
  QObject::connect(adjust, &QPushButton::clicked, adjust, [this, adjust] {
    BoundPropertiesGrid::onBoundPropertyChanged(PropertyValueChanged, Key(PropertyFieldId::Spl_Adjust_Spl_Range),
                                                adjust->isChecked());
  });
  addWidget(adjust, 16, 0, 1, 2, Qt::AlignCenter);

  // The auto-adjust label and switch share one centred row widget that spans both columns on row
  // 17.
  auto* autoAdjustRow = new QWidget();
  CheckAlloc(autoAdjustRow);
  auto* rowLayout = new QHBoxLayout(autoAdjustRow);
  QLabel* autoAdjustLabel = createLabel(Tr("Auto-adjust:"), -1);
  CheckAlloc(autoAdjustLabel);
  BindableProperty* autoAdjust = findProperty(Key(PropertyFieldId::Spl_Auto_Adjust));
  CheckAlloc(autoAdjust);
  rowLayout->addWidget(autoAdjustLabel);
  rowLayout->addWidget(autoAdjust->getWidget());
  addWidget(autoAdjustRow, 17, 0, 1, 2, Qt::AlignCenter);
  blank(18);
  blank(19);
  // The expanding spacer on row 20 takes any spare height, which keeps the rows above packed at
  // the top.
  addItem(new QSpacerItem(1, 1, QSizePolicy::Minimum, QSizePolicy::Expanding), 20, 0);

  QWidget* mode = findProperty(Key(PropertyFieldId::Spl_Mode))->getWidget();
  mode->setFixedHeight(20);
  mode->setToolTip(Tr("Bandwidth"));
  QWidget* frequency = findProperty(Key(PropertyFieldId::Spl_Freq))->getWidget();
  frequency->setFixedWidth(135);
  frequency->setFixedHeight(20);
  frequency->setToolTip(Tr("Frequency of SPL data"));
  for (const auto id : {PropertyFieldId::Spl_Max_dB, PropertyFieldId::Spl_Min_dB}) {
    findProperty(Key(id))->getWidget()->setFixedSize(95, 20);
  }
  autoAdjust->getWidget()->setToolTip(Tr("Automatically adjust SPL range to fit the current SPL data"));
  QWidget* resolution = findProperty(Key(PropertyFieldId::Spl_Res))->getWidget();
  resolution->setFixedHeight(20);
  resolution->setToolTip(Tr("Resolution"));

  // With events, so the panel's own translation sets the accepted range.
  findProperty(Key(PropertyFieldId::Spl_Mode))->setBoundValue(QString("Vocal Bands"), true);
  // The resolution is seeded as text and passes through translateCommitted, which turns it into a
  // number. Upper is seeded before lower, and each level goes through translateLevel.
  findProperty(Key(PropertyFieldId::Spl_Res))->setBoundValue(QString("Medium"), true);
  findProperty(Key(PropertyFieldId::Spl_Max_dB))->setBoundValue(kInitialUpperSpl, true);
  findProperty(Key(PropertyFieldId::Spl_Min_dB))->setBoundValue(kInitialLowerSpl, true);
}

// Example: in a single-band mode, the frequency list's closing commit is dropped here, so the base
// never hears it. In a mode with a choice, a highlighted frequency is sent on as a change in Hz.
// Any other event passes through with its value untranslated.
void SplPropertiesControl::onBoundPropertyChanged(BoundPropertyEvent event, const QString& name,
                                                  const QVariant& value) {
  QVariant forwarded = value;
  const bool frequencyValue =
      name == Key(PropertyFieldId::Spl_Freq) && (event == PropertyValueChanged || event == PropertyValuePreview);
  if (frequencyValue && !HasFrequencyChoice(mode_)) {
    // The one band of these modes is listed only to name it: there is no frequency to
    // choose, so opening and closing the list (which highlights and commits that entry)
    // must neither change the project's frequency nor become the frequency carried into
    // the next mode.
    return;
  }
  if (event == PropertyValueChanged) {
    forwarded = translateCommitted(name, value);
  } else if (event == PropertyValuePreview && name == Key(PropertyFieldId::Spl_Freq)) {
    // Highlighting a frequency in the open list already sets it, so the maps follow the
    // pointer through the list.
    event = PropertyValueChanged;
    forwarded = translateCommitted(name, value);
  }
  BoundPropertiesGrid::onBoundPropertyChanged(event, name, forwarded);
}

// Maps a committed field's display value to the value the listener gets; names not handled here
// pass through unchanged.
QVariant SplPropertiesControl::translateCommitted(const QString& name, const QVariant& value) {
  if (name == Key(PropertyFieldId::Spl_Mode)) return translateMode(value.toString());
  if (name == Key(PropertyFieldId::Spl_Freq)) {
    // The text is remembered so that translateMode can carry this frequency into the next mode.
    frequencyText_ = value.toString();
    return SplTypes::frequencyToDoubleHz(mode_, value.toString());
  }
  if (name == Key(PropertyFieldId::Spl_Res)) {
    return SplTypes::resolutionToDouble(SplTypes::resolutionFromString(value.toString()));
  }
  if (name == Key(PropertyFieldId::Spl_Auto_Adjust)) {
    // The toggle's value is echoed back into the panel, which sends it on to the base unchanged.
    updateBoundPropertyValue(name, value);
    return value;
  }
  if (name == Key(PropertyFieldId::Spl_Min_dB)) return translateLevel(name, value.toDouble(), true);
  if (name == Key(PropertyFieldId::Spl_Max_dB)) return translateLevel(name, value.toDouble(), false);
  return value;
}

QVariant SplPropertiesControl::translateMode(const QString& text) {
  const SplTypes::Mode mode = SplTypes::modeFromString(text);
  if (!IsKnownMode(mode)) return text;  // not one of the panel's options: left as it came
  const QString newModeText = SplTypes::modeToString(mode);
  // The mode list commits its choice again as it closes. Refilled then, the frequency list
  // would fall back to its first band without a word while the project keeps the band the
  // change carried over, and the next refill from the project would show that band as if
  // it had been chosen just then.
  if (newModeText == modeText_) return QVariant::fromValue(mode_);
  // mode_ is set before the refill and the carried frequency, because the frequency event that
  // updateFrequency raises is filtered and converted against mode_.
  mode_ = mode;
  BindableProperty::setComboBoxOptions(findProperty(Key(PropertyFieldId::Spl_Freq)),
                                       SplTypes::frequencyComboOptions(mode_));
  // Carry the frequency shown so far into the new mode as its nearest band; the listener
  // hears that frequency before the mode.
  const double hz = SplTypes::frequencyToDoubleHz(SplTypes::modeFromString(modeText_), frequencyText_.toString());
  // Example: going from Octave to ThirdOctave, the old text is read as an Octave frequency in Hz.
  // updateFrequency then selects the nearest ThirdOctave band with events, and that change reaches
  // the listener before this mode is returned.
  updateBoundPropertyValue(Key(PropertyFieldId::Spl_Freq), hz);
  // modeText_ is updated only now, because the conversion above still needs the old mode's text.
  modeText_ = newModeText;
  return QVariant::fromValue(mode_);
}

// Example: with upper 112 and lower 80, typing a lower of 120 is refused. The field is reset to
// 80, the colour bar's first value becomes 80, and the listener gets 80.
QVariant SplPropertiesControl::translateLevel(const QString& name, double value, bool lower) {
  const QVariant accepted = acceptedLevel(value, lower);
  if (accepted.toDouble() != value) {
    BoundPropertiesGrid::updateBoundPropertyValue(name, accepted);  // the edit shows it again
  }
  if (lower) {
    setColorbarFirstValue(accepted.toDouble());
  } else {
    setColorbarSecondValue(accepted.toDouble());
  }
  return accepted;
}

// A lower level must stay below the upper one and the reverse; a refused level gives back
// the level accepted before.
QVariant SplPropertiesControl::acceptedLevel(double value, bool lower) {
  if (lower) {
    if (value >= upperSpl_) return lowerSpl_;
    lowerSpl_ = value;
  } else {
    if (value <= lowerSpl_) return upperSpl_;
    upperSpl_ = value;
  }
  return value;
}

// Model values arrive here. Mode and frequency have their own helpers. A button has no value to
// show. Levels pass through the same ordering rule as typed ones.
void SplPropertiesControl::updateBoundPropertyValue(const QString& name, const QVariant& value) {
  QVariant shown = value;
  if (name == Key(PropertyFieldId::Spl_Mode)) {
    updateMode(value);
    return;
  }
  if (name == Key(PropertyFieldId::Spl_Freq)) {
    updateFrequency(value);
    return;
  }
  if (name == Key(PropertyFieldId::Spl_Adjust_Spl_Range)) return;  // a button has no value
  if (name == Key(PropertyFieldId::Spl_Res)) {
    // The resolution takes a round trip from number to resolution to text, so the combo shows one
    // of its own options.
    shown = SplTypes::resolutionToString(SplTypes::resolutionFromDouble(value.toDouble()));
  } else if (name == Key(PropertyFieldId::Spl_Min_dB)) {
    shown = acceptedLevel(value.toDouble(), true);
    // The other end of the bar is read from its field as shown, not from the stored level.
    setColorbarRange(shown.toDouble(), shownLevel(Key(PropertyFieldId::Spl_Max_dB)));
  } else if (name == Key(PropertyFieldId::Spl_Max_dB)) {
    shown = acceptedLevel(value.toDouble(), false);
    setColorbarRange(shownLevel(Key(PropertyFieldId::Spl_Min_dB)), shown.toDouble());
  }
  BoundPropertiesGrid::updateBoundPropertyValue(name, shown);
}

void SplPropertiesControl::updateMode(const QVariant& value) {
  // This accepts either a stored SplTypes::Mode or a plain integer.
  const int raw = value.userType() == qMetaTypeId<SplTypes::Mode>() ? static_cast<int>(value.value<SplTypes::Mode>())
                                                                    : value.toInt();
  if (!IsKnownMode(raw)) {
    // Stored settings admit only the four modes; anything else has no text to show.
    DuskwrenLogger::instance()->log(LogLevel::Error, QString("Unknown SPL band mode %1 ignored").arg(raw));
    return;
  }
  mode_ = static_cast<SplTypes::Mode>(raw);
  BindableProperty* frequency = findProperty(Key(PropertyFieldId::Spl_Freq));
  BindableProperty::setComboBoxOptions(frequency, SplTypes::frequencyComboOptions(mode_));
  // The remembered band is re-selected with events, so it runs through onBoundPropertyChanged and
  // is passed on in Hz for the new mode.
  if (!frequencyText_.toString().isEmpty() && HasFrequencyChoice(mode_)) {
    frequency->setBoundValue(frequencyText_, true);
  }
  // This lets a later commit of the same text be recognised by translateMode as no change.
  modeText_ = SplTypes::modeToString(mode_);
  BoundPropertiesGrid::updateBoundPropertyValue(Key(PropertyFieldId::Spl_Mode), modeText_);
}

void SplPropertiesControl::updateFrequency(const QVariant& value) {
  // Single-band modes ignore this value, so frequencyText_ keeps the last band that had a choice.
  if (!HasFrequencyChoice(mode_)) return;
  const QString text = SplTypes::frequencyToString(mode_, value.toDouble());
  frequencyText_ = text;
  BindableProperty* frequency = findProperty(Key(PropertyFieldId::Spl_Freq));
  // The first set raises events, and onBoundPropertyChanged converts the text and sends it on as a
  // change in Hz.
  frequency->setBoundValue(text, true);
  frequency->setBoundValue(text, false);
}

double SplPropertiesControl::shownLevel(const QString& name) const {
  return findProperty(name)->boundValue().toDouble();
}

void SplPropertiesControl::updateMinBoundProperties(double value) { takeBarLevel(value, true); }

void SplPropertiesControl::updateMaxBoundProperties(double value) { takeBarLevel(value, false); }

// A level given here is shown, reported as changed and stored as it is; acceptedLevel's ordering
// rule does not apply.
void SplPropertiesControl::takeBarLevel(double value, bool lower) {
  if (lower) {
    setColorbarFirstValue(value);
  } else {
    setColorbarSecondValue(value);
  }
  const QString name = Key(lower ? PropertyFieldId::Spl_Min_dB : PropertyFieldId::Spl_Max_dB);
  BoundPropertiesGrid::updateBoundPropertyValue(name, value);
  BoundPropertiesGrid::onBoundPropertyChanged(PropertyValueChanged, name, value);
  (lower ? lowerSpl_ : upperSpl_) = value;
}

// Example: min 90 and max 85 become 84 and 85; min 90 and max 90 become 89 and 90. The fields are
// updated, but no change event is raised.
void SplPropertiesControl::updateMinMaxBoundProperties(double min, double max) {
  if (max <= min) min = max - 1.0;
  setColorbarRange(min, max);
  BoundPropertiesGrid::updateBoundPropertyValue(Key(PropertyFieldId::Spl_Min_dB), min);
  BoundPropertiesGrid::updateBoundPropertyValue(Key(PropertyFieldId::Spl_Max_dB), max);
  lowerSpl_ = min;
  upperSpl_ = max;
}

// The colour bar is optional; each setter below does nothing while it is unset.
void SplPropertiesControl::setColorWidget(SPLVerticalRangeSliderWidget* widget) { colorWidget_ = widget; }

void SplPropertiesControl::setColorbarFirstValue(double value) {
  if (colorWidget_ != nullptr) colorWidget_->setFirstValue(value);
}

void SplPropertiesControl::setColorbarSecondValue(double value) {
  if (colorWidget_ != nullptr) colorWidget_->setSecondValue(value);
}

void SplPropertiesControl::setColorbarRange(double min, double max) {
  setColorbarFirstValue(min);
  setColorbarSecondValue(max);
}

void SplPropertiesControl::setColorFunction(std::function<QColor(double)> function) {
  if (colorWidget_ == nullptr) return;
  // After the function is replaced, update() asks the widget to repaint with it.
  colorWidget_->colorFunction = std::move(function);
  colorWidget_->update();
}

void SplPropertiesControl::onAppThemeChanged(const UiTypes::UiTheme& theme) {
  // Only the two section lines get their colour here; the rest of the theme is left to the base
  // class.
  const QString colour = theme == UiTypes::Day ? "#cccccc" : "#000000";
  const QString style = AppStyleFormatter::create("QFrame", {{"background-color", colour}});
  modeLine_->setStyleSheet(style);
  rangeLine_->setStyleSheet(style);
  BoundPropertiesGrid::onAppThemeChanged(theme);
}

}  // namespace vornsys
