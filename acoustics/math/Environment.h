#pragma once

#include <mutex>
#include <unordered_map>
#include <vector>

#include "acoustics/engine/PropChange.h"
#include "acoustics/math/AcousticEnvironment.h"
#include "acoustics/math/Bandwidth.h"
#include "acoustics/math/MemoryBlock.h"

namespace vornsys::acoustics {

class SpeedOfSoundFollower;

// The process-wide acoustic environment, with the values derived from it: speed of sound
// and, per band, air absorption. Every real change raises change kind 13 through its
// change set, on which the engine listens. Set from the user-interface thread, read by the
// engine's workers; every value is guarded by one recursive lock (the followers by their
// own).
class Environment : public AcousticEnvironment, public PropChange {
 public:
  static Environment& instance();

  bool getAirLoss() override;
  double getHumidity() override;
  double getTemperature() override;
  void setAirLoss(bool airLoss) override;
  void setHumidity(double percent) override;
  void setTemperature(double celsius) override;
  // Humidity is clamped to 0..100 %. A call that changes nothing raises nothing. A change
  // of the speed of sound first tells the speed followers, then raises the change.
  void set(bool airLoss, double temperatureC, double humidityPercent) override;

  // Beams derive their driver delays from the speed of sound, and whoever listens to
  // this change set (the engine) reads those delays after a change of the air: a follower
  // hears of a new speed of sound before the change is raised. Not owned, so a follower
  // removes itself before it goes; once removeSpeedFollower has returned it is never
  // told again, also by a change being announced on another thread.
  void addSpeedFollower(SpeedOfSoundFollower* follower);
  void removeSpeedFollower(SpeedOfSoundFollower* follower);

  double getSpeedOfSound();     // m/s
  double getSpeedOfSoundInv();  // s/m
  // Air absorption per band of the third-octave grid, dB per metre (negative); empty while
  // air loss is off. A copy, computed once per bandwidth and kept until the next change.
  MemoryBlock<double> getAirLossCoefficients(Bandwidth bandwidth);

  // The environment's lock, for reading several values as one.
  std::recursive_timed_mutex& getLock() { return lock_; }

 private:
  enum class Change { None, AirLoss, Air };

  Environment();
  // Stores the values under the lock and says what changed.
  Change store(bool airLoss, double temperatureC, double humidityPercent);
  // Tells the followers of a new speed (without the lock held), then raises the change.
  void announce(Change change);
  void tellSpeedFollowers();

  std::recursive_timed_mutex lock_;
  bool airLoss_ = false;
  double humidity_ = 0.0;
  double temperature_ = 0.0;
  double speedOfSound_ = 0.0;
  double speedOfSoundInv_ = 0.0;
  std::unordered_map<Bandwidth, MemoryBlock<double>> coefficients_;
  // Guards the followers only, and is held while they are told (never the environment's
  // lock): recursive, so a follower told may add or remove followers.
  std::recursive_mutex followersLock_;
  std::vector<SpeedOfSoundFollower*> followers_;
};

}  // namespace vornsys::acoustics
