/*
 * Keeps the measurement and temperature units behind a private Impl, with Metric and Celsius as
 * defaults. Each enumeration maps to its settings-file text through a static table built on first
 * use. The setters compare before storing, so only a real change emits the value's own signal and
 * then settingsChanged.
 */
#include "src/data/Settings/UnitSettings.h"

#include "src/data/Settings/EnumTextTable.h"

namespace vornsys {

namespace {

const EnumTextTable<UnitSettings::MeasurementType>& measurementTexts() {
  static const EnumTextTable<UnitSettings::MeasurementType> table{
      {UnitSettings::Imperial, QStringLiteral("Imperial")}, {UnitSettings::Metric, QStringLiteral("Metric")}};
  return table;
}

const EnumTextTable<UnitSettings::TemperatureType>& temperatureTexts() {
  // Temperatures are stored as single letters. Because matching ignores case, "c" and "C" both
  // read as Celsius, while "Celsius" matches nothing and leaves the output unchanged.
  static const EnumTextTable<UnitSettings::TemperatureType> table{{UnitSettings::Celsius, QStringLiteral("C")},
                                                                  {UnitSettings::Fahrenheit, QStringLiteral("F")}};
  return table;
}

}  // namespace

struct UnitSettings::Impl {
  MeasurementType measurementUnits = Metric;
  TemperatureType temperatureUnits = Celsius;
};

UnitSettings::UnitSettings(QObject* parent) : QObject(parent), impl_(std::make_unique<Impl>()) {}

UnitSettings::~UnitSettings() = default;

UnitSettings::MeasurementType UnitSettings::getMeasurementUnits() const { return impl_->measurementUnits; }

void UnitSettings::setMeasurementUnits(MeasurementType units) {
  // An equal value returns without any signal, so reapplying a loaded setting sends no
  // settingsChanged and triggers no save.
  if (units == impl_->measurementUnits) return;
  impl_->measurementUnits = units;
  emit measurementUnitsChanged();
  emit settingsChanged();
}

UnitSettings::TemperatureType UnitSettings::getTemperatureUnits() const { return impl_->temperatureUnits; }

void UnitSettings::setTemperatureUnits(TemperatureType units) {
  if (units == impl_->temperatureUnits) return;
  impl_->temperatureUnits = units;
  emit temperatureUnitsChanged();
  emit settingsChanged();
}

// Static, so the conversion works without an instance; an unlisted value gives an empty text.
QString UnitSettings::measurementUnitsToString(MeasurementType units) {
  return EnumToText(measurementTexts(), units);
}

bool UnitSettings::measurementUnitsFromString(const QString& text, MeasurementType* units) {
  return EnumFromText(measurementTexts(), text, units);
}

QString UnitSettings::temperatureUnitsToString(TemperatureType units) {
  return EnumToText(temperatureTexts(), units);
}

bool UnitSettings::temperatureUnitsFromString(const QString& text, TemperatureType* units) {
  return EnumFromText(temperatureTexts(), text, units);
}

}  // namespace vornsys
