/*
 * Keeps an eye position and an orientation quaternion and derives the world-to-camera matrix from
 * them. lookAt and lookFrom set both and rebuild the matrix at once. setPosition only sets the
 * changed flag, and matrix() then rebuilds on every call until the view clears that flag.
 */
#include "src/views/Render/Camera.h"

namespace vornsys::view {

const math::Vec3 Camera::localForward{0.0, 0.0, -1.0};
const math::Vec3 Camera::localUp{0.0, 1.0, 0.0};
const math::Vec3 Camera::localRight{1.0, 0.0, 0.0};

Camera::Camera() { BuildMatrix(); }

void Camera::lookAt(const math::Vec3& eye, const math::Vec3& target, const math::Vec3& up) {
  changed_ = true;
  position_ = eye;
  // Points from target to eye, so the camera looks along its local -Z.
  const math::Vec3 z = (eye - target).Normalized();
  const math::Vec3 x = up.Cross(z).Normalized();
  const math::Vec3 y = z.Cross(x);
  // The camera axes in world coordinates are the columns of its rotation.
  const math::Mat4 frame({x.x, y.x, z.x, 0.0, x.y, y.y, z.y, 0.0, x.z, y.z, z.z, 0.0, 0.0, 0.0, 0.0, 1.0});
  orientation_ = math::Quaternion::FromRotationMatrix(frame);
  BuildMatrix();
}

void Camera::lookFrom(const math::Vec3& direction, const math::Vec3& target, const math::Vec3& up, double distance) {
  lookAt(target + direction.Normalized() * distance, target, up);
}

void Camera::BuildMatrix() const {
  const math::Mat4 rotation = orientation_.ToMatrix();
  math::Mat4 inverseRotation;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) inverseRotation(r, c) = rotation(c, r);
  }
  // A rotation's inverse is its transpose, so this first moves the eye to the origin and then
  // turns world axes into camera axes: an eye at (0,0,5) looking at the origin with up +Y maps the
  // origin to (0,0,-5).
  viewMatrix_ = inverseRotation * math::Mat4::Translation(-position_);
}

const math::Mat4& Camera::matrix() const {
  if (changed_) BuildMatrix();
  return viewMatrix_;
}

void Camera::setPosition(const math::Vec3& position) {
  position_ = position;
  changed_ = true;
}

}  // namespace vornsys::view
