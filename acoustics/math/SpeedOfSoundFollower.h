#pragma once

namespace vornsys::acoustics {

// Keeps values derived from the speed of sound (the driver delays of the beams it
// calculates) in step with the air. Told by the environment on the changing thread,
// before the change of the air is raised; never owned by it.
class SpeedOfSoundFollower {
 public:
  virtual void onSpeedOfSoundChanged() = 0;

 protected:
  ~SpeedOfSoundFollower() = default;
};

}  // namespace vornsys::acoustics
