/*
 * Implements a four-cornered surface node: its corners and transform, its saving to and loading
 * from a PropertyMap, ray tests against its two triangles, and its registration with the acoustics
 * engine. Every corner and transform read or write goes through geometryLock_. That lets hitTest,
 * called from the engine's workers, take one consistent snapshot through geometry(). OnAdded and
 * OnRemoving hand the node to the engine found by VenueRootNode::EngineFor as a weak pointer, and
 * take it back.
 */
#include "src/data/QuadNode.h"

#include <stdexcept>

#include "acoustics/engine/IVornAcoustics.h"
#include "src/Utility/Math/FuzzyEqual.h"
#include "src/data/VenueRootNode.h"

namespace vornsys {

namespace {

using GeometryLock = std::lock_guard<std::mutex>;
// Property keys for the corners, in corner order; both writing and reading index this table, so
// the keys stay matched to the corners.
const char* const kPointKeys[4] = {"P1", "P2", "P3", "P4"};

}  // namespace

QuadNode::QuadNode(const std::string& name, const math::Vec3& p1, const math::Vec3& p2, const math::Vec3& p3,
                   const math::Vec3& p4, QColor color, double listenerHeight, double rotationZ)
    : color_(color), listenerHeight_(listenerHeight), corners_{p1, p2, p3, p4}, rotationZ_(rotationZ) {
  setName(name);
}

std::string QuadNode::TypeName() const { return "QuadNode"; }

math::Vec3 QuadNode::point(int index) const {
  GeometryLock lock(geometryLock_);
  return corners_[index];
}

void QuadNode::setPoint(int index, const math::Vec3& p) {
  GeometryLock lock(geometryLock_);
  corners_[index] = p;
}

std::array<math::Vec3, 4> QuadNode::points() const {
  GeometryLock lock(geometryLock_);
  return corners_;
}

void QuadNode::setPoints(const std::array<math::Vec3, 4>& points) {
  GeometryLock lock(geometryLock_);
  corners_ = points;
}

QuadNode::Geometry QuadNode::geometry() const {
  GeometryLock lock(geometryLock_);
  return {corners_, transform()};
}

void QuadNode::setGeometry(const std::array<math::Vec3, 4>& corners, const math::Mat4& transform) {
  GeometryLock lock(geometryLock_);
  corners_ = corners;
  // The base setTransform is called here, not this class's override, because the override takes
  // geometryLock_, which is already held here, and std::mutex is not recursive.
  PhysicalNode::setTransform(transform);
}

void QuadNode::setTransform(const math::Mat4& transform) {
  GeometryLock lock(geometryLock_);
  PhysicalNode::setTransform(transform);
}

void QuadNode::ToPropertyMap(PropertyMap& map) const {
  PhysicalNode::ToPropertyMap(map);
  AddToPropertyMap(map, "Locked", locked_);
  AddToPropertyMap(map, "Visible", visible_);
  AddToPropertyMap(map, "Transparent", transparent_);
  AddToPropertyMap(map, "RotationZ", rotationZ_);
  AddToPropertyMap(map, "ListenerHeight", listenerHeight_);
  AddToPropertyMap(map, "ListenerHeightEnabled", listenerHeightEnabled_);
  AddToPropertyMap(map, "Color", color_);
  // One locked copy, so the four saved corners come from a single state.
  const auto corners = points();
  for (int i = 0; i < 4; ++i) AddToPropertyMap(map, kPointKeys[i], corners[i]);
}

Node::Ptr QuadNode::FromPropertyMap(const PropertyMap& map) {
  std::array<math::Vec3, 4> corners;
  QColor color;
  double listenerHeight = 0, rotation = 0;
  bool heightEnabled = true, locked = false, visible = true, transparent = false;
  // Every key is required, read in this order; the first one missing is reported.
  auto required = [&map](const char* key, auto& value) {
    if (ReadFromPropertyMap(map, key, value)) return true;
    LogUnreadableProperty(key);
    return false;
  };
  for (int i = 0; i < 4; ++i) {
    if (!required(kPointKeys[i], corners[i])) return nullptr;
  }
  if (!required("Color", color) || !required("ListenerHeight", listenerHeight) ||
      !required("ListenerHeightEnabled", heightEnabled) || !required("RotationZ", rotation) ||
      !required("Locked", locked) || !required("Visible", visible) || !required("Transparent", transparent)) {
    return nullptr;
  }
  // The name starts empty. UpdateFromPropertyMap then applies the base node's own properties, and
  // a failure there gives no node.
  auto quad = Create<QuadNode>("", corners[0], corners[1], corners[2], corners[3], color, listenerHeight, rotation);
  if (!quad->UpdateFromPropertyMap(map)) return nullptr;
  quad->setLocked(locked);
  quad->setVisible(visible);
  quad->setTransparent(transparent);
  quad->setListenerHeightEnabled(heightEnabled);
  return quad;
}

bool QuadNode::IntersectTriangle(const math::Ray& ray, const math::Vec3& a, const math::Vec3& b, const math::Vec3& c,
                                 double& t) {
  t = 0;
  const math::Vec3 e1 = b - a, e2 = c - a;
  const math::Vec3 p = ray.direction.Cross(e2);
  const double det = e1.Dot(p);
  // A determinant near zero means the ray runs parallel to the triangle's plane and cannot cross
  // it.
  if (std::fabs(det) < math::kFuzzyTolerance) return false;
  const math::Vec3 s = ray.origin - a;
  // Example: origin (0.25, 0.25, 1), direction (0, 0, -1), triangle (0,0,0), (1,0,0), (0,1,0).
  // Then p = (1, 0, 0), det = 1, u = 0.25, q = (0, 1, -0.25), v = 0.25 and u + v = 0.5, giving a
  // hit at t = 1.
  const double u = s.Dot(p) / det;
  if (u < 0 || u > 1) return false;
  const math::Vec3 q = s.Cross(e1);
  const double v = ray.direction.Dot(q) / det;
  if (v < 0 || u + v > 1) return false;
  const double hit = e2.Dot(q) / det;
  // Hits behind the origin, or within 1e-6 of it, are rejected, so a ray starting on a surface
  // does not hit that same surface.
  if (hit < 1e-6) return false;
  t = hit;
  return true;
}

bool QuadNode::IntersectQuad(const math::Ray& ray, const std::array<math::Vec3, 4>& c, double& t) {
  // t comes from the first triangle that is hit; the second triangle is tried only when the first
  // misses.
  return IntersectTriangle(ray, c[0], c[1], c[2], t) || IntersectTriangle(ray, c[2], c[3], c[0], t);
}

bool QuadNode::hitTest(const math::Ray& ray, double maxDistance) const {
  // A zero-length path has nothing between its ends to block.
  if (math::FuzzyIsZero(maxDistance)) return false;
  const Geometry snapshot = geometry();
  const math::Mat4& transform = snapshot.transform;
  const std::array<math::Vec3, 4>& corners = snapshot.corners;
  math::Mat4 inverse;
  try {
    inverse = transform.Inverse();
  } catch (const std::domain_error&) {
    return false;  // a degenerate surface has no area to block anything
  }
  const math::Ray local = ray.Transform(inverse);
  double t = 0;
  if (!IntersectQuad(local, corners, t)) return false;
  // t is measured in the surface's own frame, which a scaling transform stretches: the
  // comparison with the path's length is made in world units.
  const math::Vec3 hit = transform.TransformPoint(local.origin + local.direction * t);
  // Strictly greater: a hit lying exactly at maxDistance does not count as blocking.
  return maxDistance > (hit - ray.origin).Length();
}

std::shared_ptr<HitPoint> QuadNode::HitTest(const math::Ray& ray, const math::Mat4& pointMatrix,
                                            const math::Mat4& rayMatrix) {
  double t = 0;
  // The ray is tested in the frame rayMatrix puts it in. The resulting t is then applied to the
  // given ray for the world point, and pointMatrix maps that point to the local one.
  if (!IntersectQuad(ray.Transform(rayMatrix), points(), t)) return nullptr;
  auto hit = std::make_shared<HitPoint>();
  hit->node = self();
  hit->worldPoint = ray.origin + ray.direction * t;
  hit->localPoint = pointMatrix.TransformPoint(hit->worldPoint);
  hit->t = t;
  return hit;
}

void QuadNode::OnAdded(const Ptr& self) { Register(self, true); }
void QuadNode::OnRemoving(const Ptr& self) { Register(self, false); }

void QuadNode::Register(const Ptr& self, bool add) const {
  auto engine = VenueRootNode::EngineFor(*self);
  // Without an engine for this node there is nothing to add to or remove from.
  if (!engine) return;
  // A weak pointer gives the engine no ownership of the node.
  std::weak_ptr<acoustics::ISurface> surface = std::dynamic_pointer_cast<acoustics::ISurface>(self);
  if (add) {
    engine->AddSurface(surface);
  } else {
    engine->RemoveSurface(surface);
  }
}

}  // namespace vornsys
