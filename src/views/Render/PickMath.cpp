/*
 * Ray and segment geometry used by picking and by extents. RayPassesSegment turns the ray into a
 * long segment and relies on SegmentDistance, whose closest points are clamped to both segments.
 * IntersectTriangle and BoxAround stand alone.
 */
#include "src/views/Render/PickMath.h"

#include <algorithm>

#include "src/Utility/Math/FuzzyEqual.h"

namespace vornsys::view::pick {

using math::Vec3;

bool IntersectTriangle(const math::Ray& ray, const Vec3& a, const Vec3& b, const Vec3& c, double& t) {
  const Vec3 edge1 = b - a, edge2 = c - a;
  const Vec3 p = ray.direction.Cross(edge2);
  const double det = edge1.Dot(p);
  if (math::FuzzyIsZero(det)) return false;
  const Vec3 fromA = ray.origin - a;
  // u and v are the hit's barycentric weights along edge1 and edge2. The point lies inside the
  // triangle only when both are non-negative and their sum is at most one.
  const double u = fromA.Dot(p) / det;
  if (u < 0.0 || u > 1.0) return false;
  const Vec3 q = fromA.Cross(edge1);
  const double v = ray.direction.Dot(q) / det;
  if (v < 0.0 || u + v > 1.0) return false;
  t = edge2.Dot(q) / det;
  return t >= 1e-6;
}

double SegmentDistance(const Vec3& p1, const Vec3& q1, const Vec3& p2, const Vec3& q2, Vec3& onFirst,
                       Vec3& onSecond) {
  const Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  const double a = d1.Dot(d1), e = d2.Dot(d2), f = d2.Dot(r);
  const auto clamp01 = [](double x) { return std::clamp(x, 0.0, 1.0); };
  double s = 0.0, t = 0.0;
  if (math::FuzzyIsZero(a) && math::FuzzyIsZero(e)) {
    // Two points.
  } else if (math::FuzzyIsZero(a)) {
    t = clamp01(f / e);
  } else {
    const double c = d1.Dot(r);
    if (math::FuzzyIsZero(e)) {
      s = clamp01(-c / a);
    } else {
      const double b = d1.Dot(d2);
      const double denominator = a * e - b * b;
      // s is first found for the infinite lines and clamped, and t follows from it. If t then
      // leaves [0, 1], t is clamped and s is worked out again for that end of the second segment.
      s = math::FuzzyIsZero(denominator) ? 0.0 : clamp01((b * f - c * e) / denominator);
      t = (b * s + f) / e;
      if (t < 0.0) {
        t = 0.0;
        s = clamp01(-c / a);
      } else if (t > 1.0) {
        t = 1.0;
        s = clamp01((b - c) / a);
      }
    }
  }
  onFirst = p1 + d1 * s;
  onSecond = p2 + d2 * t;
  return (onFirst - onSecond).Length();
}

bool RayPassesSegment(const math::Ray& ray, const Vec3& a, const Vec3& b, double tolerance, double& t) {
  const Vec3& origin = ray.origin;
  // The cut is ten times the farther endpoint distance: with endpoints 2 and 3 away, the ray is
  // cut at PointAt(30).
  const double reach = 10.0 * std::max((origin - a).Length(), (origin - b).Length());
  Vec3 onRay, onSegment;
  if (SegmentDistance(origin, ray.PointAt(reach), a, b, onRay, onSegment) > tolerance) return false;
  // t is measured from the origin to the point on a-b, not to the point on the ray.
  t = (onSegment - origin).Length();
  return true;
}

// For (1, 5, 0) and (3, 2, 4) the box runs from (1, 2, 0) to (3, 5, 4).
math::BBox BoxAround(const std::vector<Vec3>& points) {
  if (points.empty()) return {};
  Vec3 lo = points.front(), hi = points.front();
  for (const Vec3& p : points) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  return {lo, hi};
}

}  // namespace vornsys::view::pick
