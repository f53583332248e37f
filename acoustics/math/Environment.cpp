#include "acoustics/math/Environment.h"

#include "acoustics/math/AirProperties.h"
#include "acoustics/math/CoverageMapFreqs.h"
#include "src/Utility/Math/FuzzyEqual.h"

namespace vornsys::acoustics {

namespace {

// Used when the air gives no usable speed (at absolute zero, or below it).
constexpr double kFallbackSpeed = 345.0023086009498;
constexpr double kFallbackSpeedInv = 0.0028985313288342647;

using Lock = std::lock_guard<std::recursive_timed_mutex>;

}  // namespace

AcousticEnvironment& AcousticEnvironment::instance() { return Environment::instance(); }

Environment& Environment::instance() {
  static Environment environment;
  return environment;
}

Environment::Environment() {
  coefficients_.max_load_factor(1.0f);
  set(false, 22.0, 50.0);
}

bool Environment::getAirLoss() {
  Lock lock(lock_);
  return airLoss_;
}

double Environment::getHumidity() {
  Lock lock(lock_);
  return humidity_;
}

double Environment::getTemperature() {
  Lock lock(lock_);
  return temperature_;
}

void Environment::setAirLoss(bool airLoss) {
  Lock lock(lock_);
  set(airLoss, temperature_, humidity_);
}

void Environment::setHumidity(double percent) {
  Lock lock(lock_);
  set(airLoss_, temperature_, percent);
}

void Environment::setTemperature(double celsius) {
  Lock lock(lock_);
  set(airLoss_, celsius, humidity_);
}

void Environment::set(bool airLoss, double temperatureC, double humidityPercent) {
  Lock lock(lock_);
  const double humidity = humidityPercent < 0.0 ? 0.0 : (humidityPercent > 100.0 ? 100.0 : humidityPercent);
  const bool airChanged =
      !math::FuzzyEqual(temperatureC, temperature_) || !math::FuzzyEqual(humidity, humidity_);
  if (airChanged) {
    temperature_ = temperatureC;
    humidity_ = humidity;
    const double c = calcSpeedOfSound(temperature_, humidity_);
    const bool usable = c > 0.0;  // also false when the air gives no number
    speedOfSound_ = usable ? c : kFallbackSpeed;
    speedOfSoundInv_ = usable ? 1.0 / c : kFallbackSpeedInv;
  } else if (airLoss == airLoss_) {
    return;
  }
  airLoss_ = airLoss;
  coefficients_.clear();
  onPropChange(ChangeEnvironment);
}

double Environment::getSpeedOfSound() {
  Lock lock(lock_);
  return speedOfSound_;
}

double Environment::getSpeedOfSoundInv() {
  Lock lock(lock_);
  return speedOfSoundInv_;
}

MemoryBlock<double> Environment::getAirLossCoefficients(Bandwidth bandwidth) {
  Lock lock(lock_);
  if (!airLoss_) return {};
  const auto cached = coefficients_.find(bandwidth);
  if (cached != coefficients_.end()) return cached->second;
  // Always the engine's band grid; the bandwidth only keys the cache.
  const auto& centres = lookupBandFrequencies(ThirdOctave, true);
  MemoryBlock<double> values(centres.size());
  if (!calcAirLossCoefficients(centres.data(), values.data(), centres.size(), temperature_, humidity_)) {
    return {};
  }
  coefficients_.emplace(bandwidth, values);
  return values;
}

}  // namespace vornsys::acoustics
