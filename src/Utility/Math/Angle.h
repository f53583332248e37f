#pragma once

namespace vornsys::math {

inline constexpr double kDegreesPerRadian = 57.29577951308232;

// An angle in radians; degrees only at the edges (user interface, tables, documents).
class Angle {
 public:
  constexpr Angle() = default;
  constexpr explicit Angle(double radians) : radians_(radians) {}
  static constexpr Angle FromDegrees(double degrees) { return Angle(degrees / kDegreesPerRadian); }

  constexpr double Radians() const { return radians_; }
  constexpr double Degrees() const { return radians_ * kDegreesPerRadian; }

 private:
  double radians_ = 0.0;
};

}  // namespace vornsys::math
