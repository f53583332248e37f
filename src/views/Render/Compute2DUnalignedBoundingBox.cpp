/*
 * Projects the twelve edges of a box through a transform, flattens them onto z = 0 and finds the
 * longest one. All endpoints are then turned so that this edge lies along x. There they are framed
 * by their minimum and maximum, grown by the margin and turned back, which gives a rectangle lined
 * up with the box's longest projected side.
 */
#include "src/views/Render/Compute2DUnalignedBoundingBox.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "src/Utility/DuskwrenLogger.h"
#include "src/Utility/Math/FuzzyEqual.h"

namespace vornsys::view {

namespace {

using Vec3 = math::Vec3;

// Counter-clockwise turn in the xy plane by angle radians; z is kept.
Vec3 RotateAboutZ(const Vec3& p, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  return {p.x * c - p.y * s, p.x * s + p.y * c, p.z};
}

// The box's twelve edges: bottom ring, top ring, then the four uprights.
std::array<std::pair<Vec3, Vec3>, 12> BoxEdges(const math::BBox& box) {
  const Vec3& lo = box.min;
  const Vec3& hi = box.max;
  const Vec3 c[8] = {{lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, lo.y, lo.z},
                     {lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z}};
  return {{{c[0], c[1]},
           {c[1], c[2]},
           {c[2], c[3]},
           {c[3], c[0]},
           {c[4], c[5]},
           {c[5], c[6]},
           {c[6], c[7]},
           {c[7], c[4]},
           {c[0], c[4]},
           {c[1], c[5]},
           {c[2], c[6]},
           {c[3], c[7]}}};
}

}  // namespace

std::array<Vec3, 4> Compute2DUnalignedBoundingBox(const math::Mat4& transform, const math::BBox& box, double margin) {
  // The zero z scale comes after the transform, so every point lands on z = 0 and edge lengths are
  // compared in the plane.
  const math::Mat4 flatten = math::Mat4::Scale({1.0, 1.0, 0.0}) * transform;
  auto edges = BoxEdges(box);
  std::size_t longest = 0;
  for (std::size_t i = 0; i < edges.size(); ++i) {
    edges[i] = {flatten.TransformPoint(edges[i].first), flatten.TransformPoint(edges[i].second)};
    const double squared = (edges[i].first - edges[i].second).SquaredLength();
    // Only a strictly longer edge replaces the current one, so among equal edges the first stays.
    if (squared > (edges[longest].first - edges[longest].second).SquaredLength()) longest = i;
  }
  const Vec3 d = edges[longest].first - edges[longest].second;
  if (math::FuzzyIsZero(d.SquaredLength()) || d.Length() < 1e-8) {
    DuskwrenLogger::instance()->log(LogLevel::Error, "All segments zero length in Compute2DUnalignedBoundingBox");
    return {};
  }
  // Turned so that the longest edge lies along x, the frame is an axis-aligned box.
  const double angle = std::atan2(d.y, d.x);
  // Seeded from a real endpoint rather than zero, so a box away from the origin is not stretched
  // to reach it. For a longest edge d = (0, 2), angle is pi/2, and turning by -pi/2 maps d to (2,
  // 0).
  Vec3 lo = RotateAboutZ(edges[0].first, -angle), hi = lo;
  for (const auto& edge : edges) {
    for (const Vec3& end : {edge.first, edge.second}) {
      const Vec3 p = RotateAboutZ(end, -angle);
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), 0.0};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), 0.0};
    }
  }
  // lo-lo, hi-lo, hi-hi, lo-hi runs counter-clockwise, and the turn back keeps that order.
  const Vec3 corners[4] = {{lo.x - margin, lo.y - margin, 0.0},
                           {hi.x + margin, lo.y - margin, 0.0},
                           {hi.x + margin, hi.y + margin, 0.0},
                           {lo.x - margin, hi.y + margin, 0.0}};
  std::array<Vec3, 4> result;
  for (int i = 0; i < 4; ++i) {
    result[i] = RotateAboutZ(corners[i], angle);
    result[i].z = 0.0;
  }
  return result;
}

}  // namespace vornsys::view
