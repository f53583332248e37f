#pragma once

namespace vornsys::acoustics {

// The air the sound travels through, as the settings code sees it: whether air
// absorption is applied, the temperature and the relative humidity.
class AcousticEnvironment {
 public:
  // The process-wide environment.
  static AcousticEnvironment& instance();

  virtual bool getAirLoss() = 0;
  virtual double getHumidity() = 0;     // percent
  virtual double getTemperature() = 0;  // degrees Celsius
  virtual void setAirLoss(bool airLoss) = 0;
  virtual void setHumidity(double percent) = 0;
  virtual void setTemperature(double celsius) = 0;
  virtual void set(bool airLoss, double temperatureC, double humidityPercent) = 0;
  virtual ~AcousticEnvironment() = default;
};

}  // namespace vornsys::acoustics
