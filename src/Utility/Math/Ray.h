#pragma once

#include "src/Utility/Math/Matrix4x4T.h"
#include "src/Utility/Math/Vector3T.h"

namespace vornsys::math {

// Origin and direction; the direction is always of unit length or exactly zero.
class Ray {
 public:
  Ray() = default;
  Ray(const Vec3& originValue, const Vec3& directionValue)
      : origin(originValue), direction(directionValue.Normalized()) {}
  virtual ~Ray() = default;
  Ray(const Ray&) = default;
  Ray& operator=(const Ray&) = default;

  // The ray in another frame; a projective row is honoured (out of line).
  Ray Transform(const Mat4& m) const;

  Vec3 PointAt(double distance) const { return origin + direction * distance; }

  Vec3 origin;
  Vec3 direction;
};

}  // namespace vornsys::math
