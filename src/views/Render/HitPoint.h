#pragma once

#include <memory>

#include "src/Utility/Math/Ray.h"
#include "src/Utility/Math/Vector3T.h"
#include "src/views/Render/AdornerDetail.h"

namespace vornsys::view {

class Entity;
class Geometry;

// The result of a pick: what was hit, where along the world pick ray, and which part.
class HitPoint {
 public:
  HitPoint(std::shared_ptr<Entity> hitEntity, std::shared_ptr<Geometry> hitGeometry, const math::Ray& ray,
           AdornerDetail hitDetail, double distance);

  std::shared_ptr<Entity> entity;
  std::shared_ptr<Geometry> geometry;  // the entity's first geometry
  math::Vec3 point;                    // on the ray, at t
  math::Vec3 transformedPoint;         // point through the entity's transform
  double t;
  AdornerDetail detail;
};

}  // namespace vornsys::view
