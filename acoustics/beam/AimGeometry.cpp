#include "acoustics/beam/AimGeometry.h"

#include <algorithm>
#include <cmath>

namespace vornsys::acoustics {

namespace {
constexpr double kHalfPi = 1.5707963267948966;
}  // namespace

bool AimGeometry::directionFromTopAim(double topAngle, double distance, double c, double& direction) {
  const double forward = distance * std::cos(topAngle);
  if (distance == 0.0 || forward == 0.0) return false;
  direction = std::atan((distance * std::sin(topAngle) + c) / forward);
  return true;
}

bool AimGeometry::topAimFromDirection(double direction, double distance, double c, double& topAngle) {
  if (distance == 0.0) return false;
  // Law of sines in the triangle of the two viewpoints and the aim point.
  const double f = std::tan(direction);
  const double alpha = f == 0.0 ? kHalfPi : std::fabs(std::atan(1.0 / f));
  // An aim point closer than c (only from a loaded file) has no exact solution: the
  // nearest one keeps the angle finite.
  const double ratio = std::clamp(std::sin(alpha) * (-c / distance), -1.0, 1.0);
  topAngle = std::asin(ratio) - std::atan(-f);
  return true;
}

}  // namespace vornsys::acoustics
