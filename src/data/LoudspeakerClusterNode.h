#pragma once

#include "src/Utility/Math/Matrix4x4T.h"

namespace vornsys {

// A loudspeaker array of the scene. For now only its orientation operation, which the
// array's view entity shares with it.
class LoudspeakerClusterNode {
 public:
  // Turns transform about its own origin from the orientation (roll, pitch, yaw) to
  // (newRoll, newPitch, newYaw) and stores the new angles into roll, pitch and yaw.
  // Each orientation is roll about x, then pitch about y, then yaw about z.
  static math::Matrix4x4T<double> UpdateRollPitchYaw(double& roll, double& pitch, double& yaw,
                                                     double& newRoll, const double& newPitch,
                                                     const double& newYaw,
                                                     const math::Matrix4x4T<double>& transform);
};

}  // namespace vornsys
