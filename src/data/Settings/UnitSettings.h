#pragma once

#include <QObject>
#include <QString>
#include <memory>

namespace vornsys {

// The unit part of the application settings: length and temperature units. Every real
// change emits the value's own signal and then settingsChanged; since each value has two
// states, every emission is a switch between them.
class UnitSettings : public QObject {
  Q_OBJECT
  Q_PROPERTY(vornsys::UnitSettings::MeasurementType measurementUnits READ getMeasurementUnits WRITE
                 setMeasurementUnits NOTIFY measurementUnitsChanged)
  Q_PROPERTY(vornsys::UnitSettings::TemperatureType temperatureUnits READ getTemperatureUnits WRITE
                 setTemperatureUnits NOTIFY temperatureUnitsChanged)

 public:
  enum MeasurementType : int { Metric = 0, Imperial = 1 };
  Q_ENUM(MeasurementType)
  enum TemperatureType : int { Celsius = 0, Fahrenheit = 1 };
  Q_ENUM(TemperatureType)

  explicit UnitSettings(QObject* parent = nullptr);
  ~UnitSettings() override;

  Q_INVOKABLE MeasurementType getMeasurementUnits() const;
  Q_INVOKABLE void setMeasurementUnits(MeasurementType units);
  Q_INVOKABLE TemperatureType getTemperatureUnits() const;
  Q_INVOKABLE void setTemperatureUnits(TemperatureType units);

  // Texts of the settings file ("Metric"/"Imperial", "C"/"F"); same rules as UiTypes.
  static QString measurementUnitsToString(MeasurementType units);
  static bool measurementUnitsFromString(const QString& text, MeasurementType* units);
  static QString temperatureUnitsToString(TemperatureType units);
  static bool temperatureUnitsFromString(const QString& text, TemperatureType* units);

 signals:
  void measurementUnitsChanged();
  void temperatureUnitsChanged();
  void settingsChanged();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vornsys
