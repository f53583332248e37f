#pragma once

namespace vornsys::acoustics {

// Three Euler angles in radians. The type does not clamp: its users keep roll and yaw
// in [-pi, pi] and pitch in [-pi/2, pi/2].
class Orientation {
 public:
  Orientation() = default;
  Orientation(double rollValue, double pitchValue, double yawValue)
      : roll(rollValue), pitch(pitchValue), yaw(yawValue) {}
  virtual ~Orientation() = default;
  Orientation(const Orientation&) = default;
  Orientation& operator=(const Orientation&) = default;

  double roll = 0.0;   // about x
  double pitch = 0.0;  // about y
  double yaw = 0.0;    // about z
};

}  // namespace vornsys::acoustics
