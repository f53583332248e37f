#include "acoustics/math/Environment.h"

#include <algorithm>

#include "acoustics/math/AirProperties.h"
#include "acoustics/math/CoverageMapFreqs.h"
#include "acoustics/math/SpeedOfSoundFollower.h"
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
  Change change = Change::None;
  {
    Lock lock(lock_);
    change = store(airLoss, temperature_, humidity_);
  }
  announce(change);
}

void Environment::setHumidity(double percent) {
  Change change = Change::None;
  {
    Lock lock(lock_);
    change = store(airLoss_, temperature_, percent);
  }
  announce(change);
}

void Environment::setTemperature(double celsius) {
  Change change = Change::None;
  {
    Lock lock(lock_);
    change = store(airLoss_, celsius, humidity_);
  }
  announce(change);
}

void Environment::set(bool airLoss, double temperatureC, double humidityPercent) {
  Change change = Change::None;
  {
    Lock lock(lock_);
    change = store(airLoss, temperatureC, humidityPercent);
  }
  announce(change);
}

Environment::Change Environment::store(bool airLoss, double temperatureC, double humidityPercent) {
  const double humidity = humidityPercent < 0.0 ? 0.0 : (humidityPercent > 100.0 ? 100.0 : humidityPercent);
  const bool airChanged = !math::FuzzyEqual(temperatureC, temperature_) || !math::FuzzyEqual(humidity, humidity_);
  if (airChanged) {
    temperature_ = temperatureC;
    humidity_ = humidity;
    const double c = calcSpeedOfSound(temperature_, humidity_);
    const bool usable = c > 0.0;  // also false when the air gives no number
    speedOfSound_ = usable ? c : kFallbackSpeed;
    speedOfSoundInv_ = usable ? 1.0 / c : kFallbackSpeedInv;
  } else if (airLoss == airLoss_) {
    return Change::None;
  }
  airLoss_ = airLoss;
  coefficients_.clear();
  return airChanged ? Change::Air : Change::AirLoss;
}

// The followers are told without the environment's lock: a beam recalculating takes its
// own lock and then reads the speed of sound, and a beam recalculated on another thread
// holds its lock while it waits for this one.
void Environment::announce(Change change) {
  if (change == Change::None) return;
  if (change == Change::Air) tellSpeedFollowers();
  Lock lock(lock_);
  onPropChange(ChangeEnvironment);
}

void Environment::addSpeedFollower(SpeedOfSoundFollower* follower) {
  if (follower == nullptr) return;
  std::lock_guard<std::recursive_mutex> lock(followersLock_);
  if (std::find(followers_.begin(), followers_.end(), follower) == followers_.end()) followers_.push_back(follower);
}

void Environment::removeSpeedFollower(SpeedOfSoundFollower* follower) {
  std::lock_guard<std::recursive_mutex> lock(followersLock_);
  followers_.erase(std::remove(followers_.begin(), followers_.end(), follower), followers_.end());
}

void Environment::tellSpeedFollowers() {
  std::lock_guard<std::recursive_mutex> lock(followersLock_);
  // A follower may add or remove followers while it is told: walk a copy and skip those
  // removed meanwhile.
  const std::vector<SpeedOfSoundFollower*> followers = followers_;
  for (SpeedOfSoundFollower* follower : followers) {
    if (std::find(followers_.begin(), followers_.end(), follower) != followers_.end()) {
      follower->onSpeedOfSoundChanged();
    }
  }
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
