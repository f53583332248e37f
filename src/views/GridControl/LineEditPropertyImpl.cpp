#include "src/views/GridControl/LineEditPropertyImpl.h"

#include <QDoubleValidator>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <array>
#include <map>
#include <stdexcept>

#include "src/Utility/ApiChecker.h"
#include "src/Utility/DuskwrenLogger.h"
#include "src/Utility/Math/FuzzyEqual.h"
#include "src/data/Settings/AppSettings.h"
#include "src/data/Settings/UnitSettings.h"
#include "src/views/GridControl/AppStyleFormatter.h"
#include "src/views/GridControl/InvariantLog.h"
#include "src/views/GridControl/MyLineEdit.h"
#include "src/views/GridControl/PendingTyping.h"
#include "src/views/GridControl/WidgetFocus.h"

namespace vornsys {
namespace {

using Conversion = double (*)(double);

constexpr double kFeetPerMetre = 1.0 / 0.3048;
constexpr double kMetresPerFoot = 0.3048;
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr double kPoundsPerKilogram = 2.20462262185;

double Identity(double x) { return x; }

// Model value to shown value, per unit type.
const std::map<int, Conversion>& ToDisplayTable() {
  static const std::map<int, Conversion> table = {{LineEditNumber, &Identity},
                                                  {LineEditLevel, &Identity},
                                                  {LineEditPercentage, &Identity},
                                                  {LineEditLength, [](double x) { return x / kMetresPerFoot; }},
                                                  {LineEditAngle, [](double x) { return x * kDegreesPerRadian; }},
                                                  {LineEditTemperature, [](double x) { return x * 1.8 + 32.0; }},
                                                  {LineEditMass, [](double x) { return x * kPoundsPerKilogram; }},
                                                  {LineEditTime, &Identity}};
  return table;
}

// Shown value to model value, per unit type.
const std::map<int, Conversion>& FromDisplayTable() {
  static const std::map<int, Conversion> table = {{LineEditNumber, &Identity},
                                                  {LineEditLevel, &Identity},
                                                  {LineEditPercentage, &Identity},
                                                  {LineEditLength, [](double x) { return x * kMetresPerFoot; }},
                                                  {LineEditAngle, [](double x) { return x * kRadiansPerDegree; }},
                                                  {LineEditTemperature, [](double x) { return (x - 32.0) / 1.8; }},
                                                  {LineEditMass, [](double x) { return x / kPoundsPerKilogram; }},
                                                  {LineEditTime, &Identity}};
  return table;
}

// The unit label's text: metric (index 0) and imperial (index 1).
const std::map<int, std::array<QString, 2>>& SuffixTable() {
  static const std::map<int, std::array<QString, 2>> table = {
      {LineEditNumber, {QString(), QString()}},
      {LineEditLevel, {QStringLiteral("dB"), QStringLiteral("dB")}},
      {LineEditPercentage, {QStringLiteral("%"), QStringLiteral("%")}},
      {LineEditLength, {QStringLiteral("m"), QStringLiteral("ft")}},
      {LineEditAngle, {QString(QChar(0x00B0)), QString(QChar(0x00B0))}},
      {LineEditTemperature, {QStringLiteral("C"), QStringLiteral("F")}},
      {LineEditMass, {QStringLiteral("kg"), QStringLiteral("lbs")}},
      {LineEditTime, {QStringLiteral("ms"), QStringLiteral("ms")}}};
  return table;
}

UnitSettings* Units() { return AppSettings::Instance()->GetUnitSettings(); }

}  // namespace

LineEditPropertyImpl::LineEditPropertyImpl(const QString& name)
    : QWidget(nullptr), IBindablePropertyImpl(LineEditProperty) {
  try {
    edit_ = new MyLineEdit(this);
    CheckAlloc(edit_);
    unitLabel_ = new QLabel(this);
    CheckAlloc(unitLabel_);
    CheckTextEmpty(name);
    auto* layout = new QHBoxLayout();
    setLayout(layout);
    CheckAlloc(this->layout());
    setContentsMargins(0, 0, 0, 0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit_);
    layout->addWidget(unitLabel_);
    unitLabel_->hide();
    edit_->setAlignment(Qt::AlignLeft);
    editFocusPolicy_ = edit_->focusPolicy();
    setObjectName(name);
    edit_->setObjectName(name + "Edit");
    unitLabel_->setObjectName(name + "Label");
    setBoundName(name);
    connect(edit_, &QLineEdit::returnPressed, this, &LineEditPropertyImpl::handleReturnPressed);
    connect(edit_, &MyLineEdit::focusGained, this, [this] { focusInEvent(nullptr); });
    connect(edit_, &MyLineEdit::focusLost, this, [this] { focusOutEvent(nullptr); });
    connect(edit_, &QLineEdit::textEdited, this, [this](const QString&) {
      // A number field puts in its own text whenever it takes the focus or a value: typing
      // taken back all the way with the field's own undo leaves that text, and nothing
      // counts as typed. A text field keeps its undo across the commit of Enter, so there
      // any edit counts.
      const bool started = !edited_;
      edited_ = !isNumeric() || edit_->isUndoAvailable();
      typingConverted_ = false;
      // The first keystroke names the item the typing is for, whatever is shown when it
      // commits.
      if (started && edited_) firePropertyEventListener(PropertyTypingStarted, QVariant());
    });
  } catch (const std::exception& error) {
    DuskwrenLogger::instance()->logStdEx(error, __FILE__, "LineEditPropertyImpl", __LINE__);
    throw std::exception();
  }
}

void LineEditPropertyImpl::setUnitType(const LineEditUnitType& unit) {
  unitLabel_->hide();
  if (unit != LineEditText) {
    edit_->setStyleSheet(AppStyleFormatter::create("QLineEdit", {{"font-family", QStringLiteral("\"Gotham\"")}}));
    edit_->setAlignment(Qt::AlignRight);
    edit_->setValidator(new QDoubleValidator(this));
    CheckAlloc(edit_->validator());
    if (unit != LineEditNumber) {
      unitLabel_->show();
    }
    if (unit == LineEditLength || unit == LineEditMass) {
      connect(Units(), &UnitSettings::measurementUnitsChanged, this, &LineEditPropertyImpl::handleUnitsChanged);
    } else if (unit == LineEditTemperature) {
      connect(Units(), &UnitSettings::temperatureUnitsChanged, this, &LineEditPropertyImpl::handleUnitsChanged);
    }
  }
  unitType_ = unit;
  handleUnitsChanged();
}

LineEditUnitType LineEditPropertyImpl::unitType() const { return unitType_; }

void LineEditPropertyImpl::setMin(double min) {
  if (!(min < max_)) {
    throw std::logic_error("Min must be less than max");
  }
  min_ = min;
}

double LineEditPropertyImpl::min() const { return min_; }

void LineEditPropertyImpl::setMax(double max) {
  if (!(max > min_)) {
    throw std::logic_error("Max must be greater than min");
  }
  max_ = max;
}

double LineEditPropertyImpl::max() const { return max_; }

void LineEditPropertyImpl::setDisplayPrecision(int precision) {
  if (precision < 0) {
    throw std::logic_error("Precision must be greater than or equal to 0");
  }
  displayPrecision_ = precision;
}

int LineEditPropertyImpl::displayPrecision() const { return displayPrecision_; }

void LineEditPropertyImpl::setMaxLength(int maxLength) {
  if (maxLength <= 0) {
    throw std::logic_error("Max length must be greater than 0");
  }
  edit_->setMaxLength(maxLength);
}

int LineEditPropertyImpl::maxLength() const { return edit_->maxLength(); }

MyLineEdit* LineEditPropertyImpl::getLineEditRef() const { return edit_; }

QString LineEditPropertyImpl::formatDisplayDouble(double value) const {
  QString text = locale().toString(value, 'f', displayPrecision_);
  const QString zero = locale().toString(0.0, 'f', displayPrecision_);
  if (text.startsWith('-') && text.mid(1) == zero) {
    text.remove(0, 1);  // a value that rounds to zero shows without a sign
  }
  return text;
}

bool LineEditPropertyImpl::isNumeric() const { return unitType_ != LineEditText; }

double LineEditPropertyImpl::toDisplay(double modelValue) const { return ToDisplayTable().at(unitType_)(modelValue); }

double LineEditPropertyImpl::fromDisplay(double shownValue) const {
  return FromDisplayTable().at(unitType_)(shownValue);
}

int LineEditPropertyImpl::indexOfEventEnumeration() {
  if (unitType_ == LineEditTemperature) {
    return Units()->getTemperatureUnits() == UnitSettings::TemperatureType(1) ? 1 : 0;
  }
  return Units()->getMeasurementUnits() == UnitSettings::MeasurementType(1) ? 1 : 0;
}

bool LineEditPropertyImpl::doesRequireConversion() {
  if (unitType_ == LineEditAngle) {
    return true;
  }
  return indexOfEventEnumeration() == 1;
}

void LineEditPropertyImpl::handleUnitsChanged() {
  if (!isNumeric()) {
    return;
  }
  const QString text = edit_->text();
  const bool unfinished = edited_ && !text.isEmpty() && !edit_->hasAcceptableInput();
  if (unfinished) {
    discardUnfinishedNumber();
  }
  if (edited_) {
    convertTyping();
  } else if (!text.isEmpty()) {
    // The setting has just switched, so the shown number is in the other system. It is
    // read from the rounded text: each switch works on what the user saw. A number typed
    // only in part stood for nothing; the field's own value is switched instead.
    const double value = switchedUnits(unfinished ? displayValue_ : locale().toDouble(text));
    edit_->setText(formatDisplayDouble(value));
    displayValue_ = value;
  }
  unitLabel_->setText(SuffixTable().at(unitType_).at(indexOfEventEnumeration()));
}

double LineEditPropertyImpl::switchedUnits(double shownBefore) {
  // Under the new setting a converted field was metric before, and the other way round.
  return doesRequireConversion() ? toDisplay(shownBefore) : fromDisplay(shownBefore);
}

void LineEditPropertyImpl::convertTyping() {
  // What the user typed is what the field will commit, to the last digit typed: it is
  // switched at full precision and kept apart from its rounded text until more is typed.
  // The value the field stood for before the typing is switched too, for a refresh or a
  // cleared field to compare with or go back to.
  const QString text = edit_->text();
  if (!text.isEmpty()) {
    typedValue_ = switchedUnits(typingConverted_ ? typedValue_ : locale().toDouble(text));
    typingConverted_ = true;
    edit_->setText(edit_->hasFocus() ? editingText(typedValue_) : formatDisplayDouble(typedValue_));
  }
  displayValue_ = switchedUnits(displayValue_);
}

QString LineEditPropertyImpl::editingText(double shownValue) const { return locale().toString(shownValue, 'g', 6); }

bool LineEditPropertyImpl::onSetBoundValue(const QVariant& value) {
  if (!isNumeric()) {
    if (value.type() != QVariant::String) {
      LogInvariantFailure("Property Control got an invalid property type", __FILE__, "onSetBoundValue", __LINE__);
      return false;
    }
    if (hasPendingTyping() && value.toString() == boundText_) {
      return true;  // the typing stays, as in a number field below
    }
    boundText_ = value.toString();
    edit_->setText(boundText_);
    edited_ = false;
    return true;
  }
  bool isNumber = false;
  QLocale::c().toDouble(value.toString(), &isNumber);
  if (!isNumber) {
    LogInvariantFailure("Property Control got an invalid property type", __FILE__, "onSetBoundValue", __LINE__);
    return false;
  }
  double shown = value.toDouble();
  if (doesRequireConversion()) {
    shown = toDisplay(shown);
  }
  if (hasPendingTyping() && math::FuzzyEqual(shown, displayValue_)) {
    // A page shows its item anew in every field after a change of any one of them, an
    // undo or redo included. What the user is typing here is not the model's yet: it
    // stays, with its own undo history, unless the value it would replace has changed.
    return true;
  }
  edit_->setText(edit_->hasFocus() ? editingText(shown) : formatDisplayDouble(shown));
  displayValue_ = shown;
  edited_ = false;
  return true;
}

bool LineEditPropertyImpl::hasPendingTyping() const { return edited_ && edit_->hasFocus(); }

void LineEditPropertyImpl::dropPendingTyping() {
  if (!edited_) {
    return;
  }
  edited_ = false;
  if (!isNumeric()) {
    edit_->setText(boundText_);
  } else if (edit_->hasFocus()) {
    showEditingView();
  } else {
    edit_->setText(formatDisplayDouble(displayValue_));
  }
}

QVariant LineEditPropertyImpl::boundValue() const {
  if (!isNumeric()) {
    return edit_->text();
  }
  auto* self = const_cast<LineEditPropertyImpl*>(this);
  return self->doesRequireConversion() ? fromDisplay(displayValue_) : displayValue_;
}

void LineEditPropertyImpl::showEditingView() {
  QString text = editingText(displayValue_);
  if (text.contains("e-")) {
    text = editingText(0.0);  // tiny leftovers of arithmetic read as zero while editing
  }
  edit_->setText(text);
  edit_->selectAll();
}

void LineEditPropertyImpl::focusInEvent(QFocusEvent* event) {
  if (edit_->isReadOnly()) {
    return;
  }
  if (isNumeric()) {
    // After the focus event, or Qt's own focus handling would undo the selection.
    QTimer::singleShot(0, this, [this] { showEditingView(); });
  }
  firePropertyEventListener(PropertyFocusGained, QVariant());
  edit_->setAttribute(Qt::WA_MacShowFocusRect, false);
  if (event != nullptr) {
    QWidget::focusInEvent(event);
  }
}

void LineEditPropertyImpl::discardUnfinishedNumber() {
  // A number typed only in part ("-", "1,", "1e") would read as 0 and silently replace the
  // value; the field goes back to what it stood for, as if nothing had been typed.
  edited_ = false;
}

void LineEditPropertyImpl::clampShownText() {
  // Without typing, or with the text cleared, the field still stands for the value it held,
  // to its full precision (a cleared field goes back to it): its texts show that only to 6
  // significant digits while editing (6 m is 19.685 ft there) and to the display precision
  // otherwise, and reading either back would round the value and then its text again.
  const bool typed = edited_ && !edit_->text().isEmpty();
  const double value = !typed ? displayValue_ : typingConverted_ ? typedValue_ : locale().toDouble(edit_->text());
  const bool convert = doesRequireConversion();
  const double shownMin = convert ? toDisplay(min_) : min_;
  const double shownMax = convert ? toDisplay(max_) : max_;
  displayValue_ = value < shownMin ? shownMin : value > shownMax ? shownMax : value;
  edit_->setText(formatDisplayDouble(displayValue_));
}

void LineEditPropertyImpl::focusOutEvent(QFocusEvent* event) {
  if (!PendingTyping::MayCommit()) {
    // The focus leaves in the middle of an undo, a redo or another command (the field's
    // item went, or the field went out of use): the typing was for a state that is gone.
    dropPendingTyping();
  }
  if (isNumeric()) {
    if (!edit_->text().isEmpty() && !edit_->hasAcceptableInput()) {
      discardUnfinishedNumber();
    }
    clampShownText();
  }
  // A focus change without typing never commits, even when clamping changed the text. The
  // typing is taken before it is committed, so it commits once: what the commit sets off
  // (a command that settles typing first, a focus change it makes) finds none left. A
  // pop-up menu takes the focus without taking it from this field, which is still the
  // focused one while the commit runs.
  const bool typed = edited_;
  edited_ = false;
  if (typed) {
    firePropertyEventListener(PropertyValueChanged, QVariant());
  }
  firePropertyEventListener(PropertyFocusLost, QVariant());
  if (event != nullptr) {
    QWidget::focusOutEvent(event);
  }
}

void LineEditPropertyImpl::handleReturnPressed() {
  if (!isNumeric()) {
    if (!edited_) {
      return;  // committed already, or nothing typed
    }
    if (PendingTyping::MayCommit()) {
      edited_ = false;
      firePropertyEventListener(PropertyValueChanged, QVariant());
    } else {
      dropPendingTyping();
    }
    return;
  }
  // Leaving and re-entering commits exactly as a focus loss does and leaves the user
  // editing the same field.
  QTimer::singleShot(0, this, [this] { setBoundPropertyFocus(false); });
  QTimer::singleShot(0, this, [this] { setBoundPropertyFocus(true); });
}

void LineEditPropertyImpl::setBoundPropertyFocus(bool focus) { SetWidgetFocus(edit_, focus); }

bool LineEditPropertyImpl::boundPropertyFocus() const { return edit_->hasFocus(); }

void LineEditPropertyImpl::onAppThemeChanged(const UiTypes::UiTheme& theme) {
  const bool day = theme == UiTypes::UiTheme(1);
  std::map<QString, QString> enabled = {{"border", "none"},
                                        {"border-bottom", day ? "0.5px solid #aaaaaa" : "0.5px solid #777777"},
                                        {"color", day ? "#000000" : "#FFFFFF"}};
  if (isNumeric()) {
    // The family registered from the resources; any other name falls back to a
    // different face for the numbers.
    enabled["font-family"] = QStringLiteral("\"Gotham\"");
  }
  const std::map<QString, QString> disabled = {{"border", "none"},
                                               {"border-bottom", day ? "0.5px solid #aaaaaa" : "0.5px solid #575757"},
                                               {"color", day ? "#aaaaaa" : "#575757"}};
  edit_->setStyleSheet(AppStyleFormatter::create("QLineEdit", enabled) + " " +
                       AppStyleFormatter::create("QLineEdit:disabled", disabled));
}

void LineEditPropertyImpl::setBoundPropertyEnabled(bool enabled, bool clearWhenDisabled) {
  edit_->setReadOnly(!enabled);
  setEnabled(enabled);
  if (enabled) {
    edit_->setFocusPolicy(editFocusPolicy_);
    return;
  }
  edit_->setFocusPolicy(Qt::NoFocus);
  if (clearWhenDisabled) {
    if (edit_->hasFocus()) {
      edit_->clearFocus();
    }
    edit_->clear();
  }
}

QWidget* LineEditPropertyImpl::getWidget() const { return const_cast<LineEditPropertyImpl*>(this); }

void LineEditPropertyImpl::squish_set_display_value(const QVariant& value) {
  if (value.type() != QVariant::String) {
    LogInvariantFailure("QVariant is not of type String expected by API.", __FILE__, "squish_set_display_value",
                        __LINE__);
    return;
  }
  edit_->selectAll();
  for (const QChar unit : value.toString()) {
    const int key = unit.unicode() <= 255 ? unit.unicode() : 0;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(unit));
    edit_->keyPressEvent(&press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(unit));
    edit_->keyReleaseEvent(&release);
  }
}

QVariant LineEditPropertyImpl::squish_display_value() const { return edit_->text(); }

}  // namespace vornsys
