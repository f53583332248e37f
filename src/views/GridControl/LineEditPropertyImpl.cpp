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
#include "src/data/Settings/AppSettings.h"
#include "src/data/Settings/UnitSettings.h"
#include "src/views/GridControl/AppStyleFormatter.h"
#include "src/views/GridControl/InvariantLog.h"
#include "src/views/GridControl/WidgetFocus.h"
#include "src/views/GridControl/MyLineEdit.h"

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
  static const std::map<int, Conversion> table = {
      {LineEditNumber, &Identity},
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
  static const std::map<int, Conversion> table = {
      {LineEditNumber, &Identity},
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
    m_edit = new MyLineEdit(this);
    CheckAlloc(m_edit);
    m_unitLabel = new QLabel(this);
    CheckAlloc(m_unitLabel);
    CheckTextEmpty(name);
    auto* layout = new QHBoxLayout();
    setLayout(layout);
    CheckAlloc(this->layout());
    setContentsMargins(0, 0, 0, 0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_edit);
    layout->addWidget(m_unitLabel);
    m_unitLabel->hide();
    m_edit->setAlignment(Qt::AlignLeft);
    m_editFocusPolicy = m_edit->focusPolicy();
    setObjectName(name);
    m_edit->setObjectName(name + "Edit");
    m_unitLabel->setObjectName(name + "Label");
    setBoundName(name);
    connect(m_edit, &QLineEdit::returnPressed, this, &LineEditPropertyImpl::handleReturnPressed);
    connect(m_edit, &MyLineEdit::focusGained, this, [this] { focusInEvent(nullptr); });
    connect(m_edit, &MyLineEdit::focusLost, this, [this] { focusOutEvent(nullptr); });
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString&) { m_edited = true; });
  } catch (const std::exception& error) {
    DuskwrenLogger::instance()->logStdEx(error, __FILE__, "LineEditPropertyImpl", __LINE__);
    throw std::exception();
  }
}

void LineEditPropertyImpl::setUnitType(const LineEditUnitType& unit) {
  m_unitLabel->hide();
  if (unit != LineEditText) {
    m_edit->setStyleSheet(AppStyleFormatter::create(
        "QLineEdit", {{"font-family", QStringLiteral("\"Gotham\"")}}));
    m_edit->setAlignment(Qt::AlignRight);
    m_edit->setValidator(new QDoubleValidator(this));
    CheckAlloc(m_edit->validator());
    if (unit != LineEditNumber) {
      m_unitLabel->show();
    }
    if (unit == LineEditLength || unit == LineEditMass) {
      connect(Units(), &UnitSettings::measurementUnitsChanged, this,
              &LineEditPropertyImpl::handleUnitsChanged);
    } else if (unit == LineEditTemperature) {
      connect(Units(), &UnitSettings::temperatureUnitsChanged, this,
              &LineEditPropertyImpl::handleUnitsChanged);
    }
  }
  m_unitType = unit;
  handleUnitsChanged();
}

LineEditUnitType LineEditPropertyImpl::unitType() const { return m_unitType; }

void LineEditPropertyImpl::setMin(double min) {
  if (!(min < m_max)) {
    throw std::logic_error("Min must be less than max");
  }
  m_min = min;
}

double LineEditPropertyImpl::min() const { return m_min; }

void LineEditPropertyImpl::setMax(double max) {
  if (!(max > m_min)) {
    throw std::logic_error("Max must be greater than min");
  }
  m_max = max;
}

double LineEditPropertyImpl::max() const { return m_max; }

void LineEditPropertyImpl::setDisplayPrecision(int precision) {
  if (precision < 0) {
    throw std::logic_error("Precision must be greater than or equal to 0");
  }
  m_displayPrecision = precision;
}

int LineEditPropertyImpl::displayPrecision() const { return m_displayPrecision; }

void LineEditPropertyImpl::setMaxLength(int maxLength) {
  if (maxLength <= 0) {
    throw std::logic_error("Max length must be greater than 0");
  }
  m_edit->setMaxLength(maxLength);
}

int LineEditPropertyImpl::maxLength() const { return m_edit->maxLength(); }

MyLineEdit* LineEditPropertyImpl::getLineEditRef() const { return m_edit; }

QString LineEditPropertyImpl::formatDisplayDouble(double value) const {
  QString text = locale().toString(value, 'f', m_displayPrecision);
  const QString zero = locale().toString(0.0, 'f', m_displayPrecision);
  if (text.startsWith('-') && text.mid(1) == zero) {
    text.remove(0, 1);  // a value that rounds to zero shows without a sign
  }
  return text;
}

bool LineEditPropertyImpl::isNumeric() const { return m_unitType != LineEditText; }

double LineEditPropertyImpl::toDisplay(double modelValue) const {
  return ToDisplayTable().at(m_unitType)(modelValue);
}

double LineEditPropertyImpl::fromDisplay(double shownValue) const {
  return FromDisplayTable().at(m_unitType)(shownValue);
}

int LineEditPropertyImpl::indexOfEventEnumeration() {
  if (m_unitType == LineEditTemperature) {
    return Units()->getTemperatureUnits() == UnitSettings::TemperatureType(1) ? 1 : 0;
  }
  return Units()->getMeasurementUnits() == UnitSettings::MeasurementType(1) ? 1 : 0;
}

bool LineEditPropertyImpl::doesRequireConversion() {
  if (m_unitType == LineEditAngle) {
    return true;
  }
  return indexOfEventEnumeration() == 1;
}

void LineEditPropertyImpl::handleUnitsChanged() {
  if (!isNumeric()) {
    return;
  }
  const QString text = m_edit->text();
  if (!text.isEmpty()) {
    // The setting has just switched, so the shown number is in the other system. It is
    // read from the rounded text: each switch works on what the user saw.
    double value = locale().toDouble(text);
    value = doesRequireConversion() ? toDisplay(value) : fromDisplay(value);
    m_edit->setText(formatDisplayDouble(value));
    m_displayValue = value;
  }
  m_unitLabel->setText(SuffixTable().at(m_unitType).at(indexOfEventEnumeration()));
}

QString LineEditPropertyImpl::editingText(double shownValue) const {
  return locale().toString(shownValue, 'g', 6);
}

bool LineEditPropertyImpl::onSetBoundValue(const QVariant& value) {
  if (!isNumeric()) {
    if (value.type() != QVariant::String) {
      LogInvariantFailure("Property Control got an invalid property type", __FILE__,
                          "onSetBoundValue", __LINE__);
      return false;
    }
    m_edit->setText(value.toString());
    return true;
  }
  bool isNumber = false;
  QLocale::c().toDouble(value.toString(), &isNumber);
  if (!isNumber) {
    LogInvariantFailure("Property Control got an invalid property type", __FILE__,
                        "onSetBoundValue", __LINE__);
    return false;
  }
  double shown = value.toDouble();
  if (doesRequireConversion()) {
    shown = toDisplay(shown);
  }
  m_edit->setText(m_edit->hasFocus() ? editingText(shown) : formatDisplayDouble(shown));
  m_displayValue = shown;
  m_edited = false;
  return true;
}

QVariant LineEditPropertyImpl::boundValue() const {
  if (!isNumeric()) {
    return m_edit->text();
  }
  auto* self = const_cast<LineEditPropertyImpl*>(this);
  return self->doesRequireConversion() ? fromDisplay(m_displayValue) : m_displayValue;
}

void LineEditPropertyImpl::showEditingView() {
  QString text = editingText(m_displayValue);
  if (text.contains("e-")) {
    text = editingText(0.0);  // tiny leftovers of arithmetic read as zero while editing
  }
  m_edit->setText(text);
  m_edit->selectAll();
}

void LineEditPropertyImpl::focusInEvent(QFocusEvent* event) {
  if (m_edit->isReadOnly()) {
    return;
  }
  m_textAtFocusIn = m_edit->text();
  if (isNumeric()) {
    // After the focus event, or Qt's own focus handling would undo the selection.
    QTimer::singleShot(0, this, [this] { showEditingView(); });
  }
  firePropertyEventListener(PropertyFocusGained, QVariant());
  m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
  if (event != nullptr) {
    QWidget::focusInEvent(event);
  }
}

void LineEditPropertyImpl::clampShownText() {
  if (m_edit->text().isEmpty()) {
    m_edit->setText(m_textAtFocusIn);
  }
  const double value = locale().toDouble(m_edit->text());
  const bool convert = doesRequireConversion();
  const double shownMin = convert ? toDisplay(m_min) : m_min;
  const double shownMax = convert ? toDisplay(m_max) : m_max;
  if (value < shownMin || value > shownMax) {
    m_edit->setText(formatDisplayDouble(value < shownMin ? shownMin : shownMax));
    m_displayValue = locale().toDouble(m_edit->text());
  } else {
    m_edit->setText(formatDisplayDouble(value));
    m_displayValue = value;
  }
}

void LineEditPropertyImpl::focusOutEvent(QFocusEvent* event) {
  if (isNumeric()) {
    clampShownText();
  }
  // A focus change without typing never commits, even when clamping changed the text.
  if (m_edited) {
    firePropertyEventListener(PropertyValueChanged, QVariant());
  }
  firePropertyEventListener(PropertyFocusLost, QVariant());
  if (event != nullptr) {
    QWidget::focusOutEvent(event);
  }
  m_edited = false;
}

void LineEditPropertyImpl::handleReturnPressed() {
  if (!isNumeric()) {
    firePropertyEventListener(PropertyValueChanged, QVariant());
    return;
  }
  // Leaving and re-entering commits exactly as a focus loss does and leaves the user
  // editing the same field.
  QTimer::singleShot(0, this, [this] { setBoundPropertyFocus(false); });
  QTimer::singleShot(0, this, [this] { setBoundPropertyFocus(true); });
}

void LineEditPropertyImpl::setBoundPropertyFocus(bool focus) {
  SetWidgetFocus(m_edit, focus);
}

bool LineEditPropertyImpl::boundPropertyFocus() const { return m_edit->hasFocus(); }

void LineEditPropertyImpl::onAppThemeChanged(const UiTypes::UiTheme& theme) {
  const bool day = theme == UiTypes::UiTheme(1);
  std::map<QString, QString> enabled = {
      {"border", "none"},
      {"border-bottom", day ? "0.5px solid #aaaaaa" : "0.5px solid #777777"},
      {"color", day ? "#000000" : "#FFFFFF"}};
  if (isNumeric()) {
    // The family registered from the resources; any other name falls back to a
    // different face for the numbers.
    enabled["font-family"] = QStringLiteral("\"Gotham\"");
  }
  const std::map<QString, QString> disabled = {
      {"border", "none"},
      {"border-bottom", day ? "0.5px solid #aaaaaa" : "0.5px solid #575757"},
      {"color", day ? "#aaaaaa" : "#575757"}};
  m_edit->setStyleSheet(AppStyleFormatter::create("QLineEdit", enabled) + " " +
                        AppStyleFormatter::create("QLineEdit:disabled", disabled));
}

void LineEditPropertyImpl::setBoundPropertyEnabled(bool enabled, bool clearWhenDisabled) {
  m_edit->setReadOnly(!enabled);
  setEnabled(enabled);
  if (enabled) {
    m_edit->setFocusPolicy(m_editFocusPolicy);
    return;
  }
  m_edit->setFocusPolicy(Qt::NoFocus);
  if (clearWhenDisabled) {
    if (m_edit->hasFocus()) {
      m_edit->clearFocus();
    }
    m_edit->clear();
  }
}

QWidget* LineEditPropertyImpl::getWidget() const { return const_cast<LineEditPropertyImpl*>(this); }

void LineEditPropertyImpl::squish_set_display_value(const QVariant& value) {
  if (value.type() != QVariant::String) {
    LogInvariantFailure("QVariant is not of type String expected by API.", __FILE__,
                        "squish_set_display_value", __LINE__);
    return;
  }
  m_edit->selectAll();
  for (const QChar unit : value.toString()) {
    const int key = unit.unicode() <= 255 ? unit.unicode() : 0;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(unit));
    m_edit->keyPressEvent(&press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(unit));
    m_edit->keyReleaseEvent(&release);
  }
}

QVariant LineEditPropertyImpl::squish_display_value() const { return m_edit->text(); }

}  // namespace vornsys
