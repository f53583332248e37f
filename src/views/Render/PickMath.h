#pragma once

#include <vector>

#include "src/Utility/Math/BBoxT.h"
#include "src/Utility/Math/Ray.h"
#include "src/Utility/Math/Vector3T.h"

// Geometry shared by the entities' pick tests and extents.
namespace vornsys::view::pick {

// Moller-Trumbore: true with the distance t when the ray crosses triangle (a, b, c) at
// t >= 1e-6. A (near) zero determinant, a ray in the triangle's plane, is a miss.
bool IntersectTriangle(const math::Ray& ray, const math::Vec3& a, const math::Vec3& b, const math::Vec3& c,
                       double& t);

// Closest points of segments p1-q1 and p2-q2 (clamped to both). For parallel segments the
// point on the first is its start. Returns the distance between the two points.
double SegmentDistance(const math::Vec3& p1, const math::Vec3& q1, const math::Vec3& p2, const math::Vec3& q2,
                       math::Vec3& onFirst, math::Vec3& onSecond);

// Whether the ray passes within tolerance of segment a-b. The ray is cut well beyond the
// segment, so the segment test sees the whole crossing; t is the distance from the ray's
// origin to the closest point on a-b.
bool RayPassesSegment(const math::Ray& ray, const math::Vec3& a, const math::Vec3& b, double tolerance, double& t);

// The smallest box holding every point (the all-zero box for none).
math::BBox BoxAround(const std::vector<math::Vec3>& points);

}  // namespace vornsys::view::pick
