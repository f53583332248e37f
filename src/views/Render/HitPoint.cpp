/*
 * Builds a pick result: the point lies on the ray at the given distance, and, when there is an
 * entity, is also mapped through that entity's transform.
 */
#include "src/views/Render/HitPoint.h"

#include <utility>

#include "src/views/Render/Entity.h"

namespace vornsys::view {

HitPoint::HitPoint(std::shared_ptr<Entity> hitEntity, std::shared_ptr<Geometry> hitGeometry, const math::Ray& ray,
                   AdornerDetail hitDetail, double distance)
    : entity(std::move(hitEntity)),
      geometry(std::move(hitGeometry)),
      point(ray.origin + ray.direction * distance),
      t(distance),
      detail(hitDetail) {
  // Without an entity, transformedPoint keeps its default-constructed value.
  if (entity) transformedPoint = entity->transform().TransformPoint(point);
}

}  // namespace vornsys::view
