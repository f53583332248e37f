#pragma once

#include <mutex>
#include <unordered_map>

#include "acoustics/engine/PropChange.h"
#include "acoustics/math/AcousticEnvironment.h"
#include "acoustics/math/Bandwidth.h"
#include "acoustics/math/MemoryBlock.h"

namespace vornsys::acoustics {

// The process-wide acoustic environment, with the values derived from it: speed of sound
// and, per band, air absorption. Every real change raises change kind 13 through its
// change set, on which the engine listens. Set from the user-interface thread, read by the
// engine's workers; every member is guarded by one recursive lock.
class Environment : public AcousticEnvironment, public PropChange {
 public:
  static Environment& instance();

  bool getAirLoss() override;
  double getHumidity() override;
  double getTemperature() override;
  void setAirLoss(bool airLoss) override;
  void setHumidity(double percent) override;
  void setTemperature(double celsius) override;
  // Humidity is clamped to 0..100 %. A call that changes nothing raises nothing.
  void set(bool airLoss, double temperatureC, double humidityPercent) override;

  double getSpeedOfSound();     // m/s
  double getSpeedOfSoundInv();  // s/m
  // Air absorption per band of the third-octave grid, dB per metre (negative); empty while
  // air loss is off. A copy, computed once per bandwidth and kept until the next change.
  MemoryBlock<double> getAirLossCoefficients(Bandwidth bandwidth);

  // The environment's lock, for reading several values as one.
  std::recursive_timed_mutex& getLock() { return lock_; }

 private:
  Environment();

  std::recursive_timed_mutex lock_;
  bool airLoss_ = false;
  double humidity_ = 0.0;
  double temperature_ = 0.0;
  double speedOfSound_ = 0.0;
  double speedOfSoundInv_ = 0.0;
  std::unordered_map<Bandwidth, MemoryBlock<double>> coefficients_;
};

}  // namespace vornsys::acoustics
