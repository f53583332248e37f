#include "src/data/LoudspeakerClusterNode.h"

#include "src/Utility/Math/Quaternion.h"

namespace vornsys {

math::Matrix4x4T<double> LoudspeakerClusterNode::UpdateRollPitchYaw(
    double& roll, double& pitch, double& yaw, double& newRoll, const double& newPitch,
    const double& newYaw, const math::Matrix4x4T<double>& transform) {
  const math::Quaternion before = math::Quaternion::FromRollPitchYaw(roll, pitch, yaw);
  // Callers pass stored angles as new ones too (the angle that does not change), so the
  // new values are read before any old one is overwritten.
  const double r = newRoll, p = newPitch, y = newYaw;
  roll = r;
  pitch = p;
  yaw = y;
  const math::Quaternion after = math::Quaternion::FromRollPitchYaw(roll, pitch, yaw);
  return transform * (before.Inverse() * after).ToMatrix();
}

}  // namespace vornsys
