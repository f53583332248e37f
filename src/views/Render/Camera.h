#pragma once

#include <QObject>

#include "src/Utility/Math/Matrix4x4T.h"
#include "src/Utility/Math/Quaternion.h"
#include "src/Utility/Math/Vector3T.h"

namespace vornsys::view {

// Eye position and orientation of one view. Camera space follows the GL convention: the
// camera looks along its local -Z, with +Y up and +X to the right.
class Camera : public QObject {
  Q_OBJECT

 public:
  static const math::Vec3 localForward;
  static const math::Vec3 localUp;
  static const math::Vec3 localRight;

  Camera();

  // Right-handed look-at frame; target must differ from eye and up must not lie along
  // the viewing direction.
  void lookAt(const math::Vec3& eye, const math::Vec3& target, const math::Vec3& up);
  // Looks at target from distance along direction.
  void lookFrom(const math::Vec3& direction, const math::Vec3& target, const math::Vec3& up, double distance);

  math::Vec3 worldForward() const { return orientation_.Rotate(localForward); }
  math::Vec3 worldRight() const { return orientation_.Rotate(localRight); }
  math::Vec3 worldUp() const { return orientation_.Rotate(localUp); }

  // Rebuilds the world-to-camera matrix; leaves the changed flag alone.
  void BuildMatrix() const;
  // The world-to-camera matrix, brought up to date first when the camera changed.
  const math::Mat4& matrix() const;

  const math::Vec3& position() const { return position_; }
  void setPosition(const math::Vec3& position);
  const math::Quaternion& orientation() const { return orientation_; }

  // Set by every change; the view clears it once it has repainted.
  bool changed() const { return changed_; }
  void setChanged(bool value) { changed_ = value; }

 private:
  bool changed_ = false;
  math::Vec3 position_{0.0, 0.0, 1.0};
  math::Quaternion orientation_;
  mutable math::Mat4 viewMatrix_;
};

}  // namespace vornsys::view
