#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "src/Utility/Math/Vector3T.h"
#include "src/data/SplTypes.h"

namespace vornsys {

// The per-project values that are not scene nodes: descriptions, acoustic conditions,
// view zooms and camera positions, SPL map display settings, throw lines, ear height.
class ProjectSettings : public QObject {
  Q_OBJECT

 public:
  enum View : int { View0 = 0, View1 = 1, View2 = 2, View3 = 3 };
  enum Tab : int { Tab0 = 0, Tab1 = 1 };

  // The acoustic conditions and ear height of a new project, and what clear() and the
  // panels' Restore Defaults go back to.
  static constexpr bool DEFAULT_AIRLOSS = false;
  static constexpr double DEFAULT_TEMPERATURE = 22.0;  // degrees Celsius
  static constexpr double DEFAULT_HUMIDITY = 50.0;     // percent
  static constexpr double DEFAULT_EAR_HEIGHT = 1.0;    // metres

  // The ranges the settings panels allow for the acoustic conditions and the ear height;
  // a loaded project is held within them too, so the panels show what is calculated.
  static constexpr double MIN_TEMPERATURE = -17.8;  // degrees Celsius (0 F)
  static constexpr double MAX_TEMPERATURE = 48.9;   // degrees Celsius (120 F)
  static constexpr double MIN_HUMIDITY = 0.0;       // percent
  static constexpr double MAX_HUMIDITY = 100.0;     // percent
  static constexpr double MIN_EAR_HEIGHT = 0.0;     // metres
  static constexpr double MAX_EAR_HEIGHT = 100.0;   // metres

  // The zoom level a view takes when there is nothing to fit.
  static constexpr double DEFAULT_ZOOM_LEVEL = 60.0;

  explicit ProjectSettings(QObject* parent = nullptr);
  ~ProjectSettings() override;

  QString version() const;
  QString venue() const;
  QString designer() const;
  QString notes() const;
  bool airAbsorptionEnabled() const;
  double temperature() const;
  double humidity() const;
  double viewZoom(View view) const;
  math::Vec3 viewCameraTranslation(View view) const;
  bool zoomIsPaired(Tab tab) const;
  bool splAutocalculate() const;
  bool splVisible() const;
  SplTypes::Mode splOctaveMode() const;
  double splFrequencyCenter() const;
  double splLowValue() const;
  double splHighValue() const;
  bool splAutoAdjustRange() const;
  bool splRelative() const;
  double splResolution() const;
  bool throwLinesVisible() const;
  double earHeight() const;

  void setVersion(const QString& text);
  void setVenue(const QString& text);
  void setDesigner(const QString& text);
  void setNotes(const QString& text);
  void setAirAbsorptionEnabled(bool enabled);
  void setTemperature(double celsius);
  void setHumidity(double percent);
  void setViewZoom(View view, double zoom);
  void setViewCameraTranslation(View view, const math::Vec3& translation);
  void setZoomIsPaired(Tab tab, bool paired);
  void setSplAutocalculate(bool on);
  void setSplVisible(bool visible);
  // The SPL display values are stored silently: changing the map's look alone does not
  // make the project modified.
  void setSplOctaveMode(SplTypes::Mode mode);
  void setSplFrequencyCenter(double hz);
  void setSplLowValue(double db);
  void setSplHighValue(double db);
  void setSplAutoAdjustRange(bool on);
  void setSplRelative(bool on);
  void setSplResolution(double spacing);
  void setThrowLinesVisible(bool visible);
  void setEarHeight(double metres);

  // Back to the defaults; emits throwLinesChanged, zoomIsPairedChanged(0),
  // zoomIsPairedChanged(1) and settingsChanged once each.
  void clear();

 signals:
  void airAbsorptionEnabledChanged();
  void temperatureChanged();
  void humidityChanged();
  void zoomIsPairedChanged(vornsys::ProjectSettings::Tab tab);
  void settingsChanged();
  void throwLinesChanged();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vornsys
