#pragma once

namespace vornsys::acoustics {

// The two conversions between a beam direction and a top aim angle shared by the
// symmetric and asymmetric constraints. The top aim point (angle t, distance D from the
// top of the column) is seen from c below the start of the top ray.
class AimGeometry {
 public:
  // Direction of the top aim point seen from c below; false (nothing written) when the
  // point lies in the column's plane or the distance is 0.
  static bool directionFromTopAim(double topAngle, double distance, double c, double& direction);
  // The top aim angle whose aim point is seen in the given direction from c below; false
  // (nothing written) for a distance of 0.
  static bool topAimFromDirection(double direction, double distance, double c, double& topAngle);
};

}  // namespace vornsys::acoustics
