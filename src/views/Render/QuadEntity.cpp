/*
 * Holds one surface's four local corners, colour, rotation and listener height, builds its fill
 * and outline geometry, and picks it. Setters ignore changes within a fuzzy tolerance and mark the
 * entity dirty so that RebuildGeometry runs again. Corner setters emit their signal only when the
 * corner really moved. setRotation changes the entity's transform, not the corners, so HitTest and
 * boundingBox go through that transform.
 */
#include "src/views/Render/QuadEntity.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "src/Utility/Math/FuzzyEqual.h"
#include "src/views/Render/GeometryGL.h"
#include "src/views/Render/HitPoint.h"
#include "src/views/Render/PickMath.h"

namespace vornsys::view {

namespace {
// Edges are picked within this many pixels.
constexpr double kEdgePixels = 5.0;
// Edge tolerance when the view has no zoom yet.
constexpr double kEdgeMetresWithoutZoom = 0.125;
}  // namespace

QuadEntity::QuadEntity(const std::string& name, const math::Vec3& p1, const math::Vec3& p2, const math::Vec3& p3,
                       const math::Vec3& p4, double listenerHeight, double rotation, QColor color)
    : Entity(name), p1_(p1), p2_(p2), p3_(p3), p4_(p4), color_(color) {
  // The constructor goes through the setters. Because rotation_ starts at 0, setRotation turns the
  // transform by the whole given angle.
  setListenerHeight(listenerHeight);
  setRotation(rotation);
}

bool QuadEntity::setPoint(const math::Vec3& value, math::Vec3& corner) {
  // Setting a corner to where it already is neither dirties the entity nor signals.
  if ((value - corner).Length() < math::kFuzzyTolerance) return false;
  corner = value;
  setDirty(true);
  return true;
}

void QuadEntity::setP1(const math::Vec3& value) {
  if (setPoint(value, p1_)) emit p1Changed();
}

void QuadEntity::setP2(const math::Vec3& value) {
  if (setPoint(value, p2_)) emit p2Changed();
}

void QuadEntity::setP3(const math::Vec3& value) {
  if (setPoint(value, p3_)) emit p3Changed();
}

void QuadEntity::setP4(const math::Vec3& value) {
  if (setPoint(value, p4_)) emit p4Changed();
}

void QuadEntity::setColor(QColor color) {
  if (color == color_) return;
  color_ = color;
  setDirty(true);
  emit colorChanged(color_);
}

void QuadEntity::setListenerHeight(double height) {
  if (std::fabs(height - listenerHeight_) < math::kFuzzyTolerance) return;
  listenerHeight_ = height;
  setDirty(true);
}

void QuadEntity::setListenerHeightEnabled(bool enabled) {
  if (enabled == listenerHeightEnabled_) return;
  listenerHeightEnabled_ = enabled;
  setDirty(true);
}

void QuadEntity::setRotation(double angle) {
  const double delta = angle - rotation_;
  // The pivot is P0, taken from the current p1 and p4.
  const math::Vec3 pivot = (p1_ + p4_) / 2.0;
  // Turned in the local frame, before the existing placement.
  const math::Mat4 turn =
      math::Mat4::Translation(pivot) * math::Mat4::RotationZ(delta) * math::Mat4::Translation(-pivot);
  // Only the difference is applied: going from 0.5 to 0.8 turns the surface by 0.3 about the
  // pivot.
  setTransform(transform() * turn);
  rotation_ = angle;
  setDirty(true);
}

void QuadEntity::HandleSelectionChanged() { setDirty(true); }

bool QuadEntity::RebuildGeometry() {
  geometries_.clear();
  QColor fill(128, 128, 128);
  // When drawn transparent, the fill's alpha is transparency_, which is 0.5 by default.
  fill.setAlphaF(transparent() ? transparency_ : 1.0);
  auto surface = std::make_shared<opengl::GeometryGL>();
  surface->addQuad(p1_, p2_, p3_, p4_, fill, true);
  surface->setTransparent(transparent());
  geometries_.push_back(surface);

  // The outline stays opaque, so a see-through surface keeps a crisp edge.
  auto outline = std::make_shared<opengl::GeometryGL>();
  const math::Vec3 screenSpace;
  outline->addLine(p1_, p2_, color_, outlineThickness_, screenSpace);
  outline->addLine(p2_, p3_, color_, outlineThickness_, screenSpace);
  outline->addLine(p3_, p4_, color_, outlineThickness_, screenSpace);
  outline->addLine(p4_, p1_, color_, outlineThickness_, screenSpace);
  geometries_.push_back(outline);
  return true;
}

bool QuadEntity::HitsBody(const math::Ray& localRay, double& t) const {
  // The two triangles share the p1-p3 diagonal; the first one hit supplies t.
  return pick::IntersectTriangle(localRay, p1_, p2_, p3_, t) || pick::IntersectTriangle(localRay, p3_, p4_, p1_, t);
}

bool QuadEntity::HitsEdge(const math::Ray& localRay, double tolerance, double& t) const {
  // p1 appears twice so that corners[i + 1] reaches the closing edge p4-p1.
  const math::Vec3* corners[5] = {&p1_, &p2_, &p3_, &p4_, &p1_};
  for (int i = 0; i < 4; ++i) {
    if (pick::RayPassesSegment(localRay, *corners[i], *corners[i + 1], tolerance, t)) return true;
  }
  return false;
}

std::shared_ptr<HitPoint> QuadEntity::HitTest(const math::Ray& ray, std::shared_ptr<Entity> self,
                                              double pixelsPerMeter) {
  math::Mat4 inverse;
  try {
    inverse = transform().Inverse();
  } catch (const std::domain_error&) {
    return {};  // no frame to pick in (a transform from a file may be singular)
  }
  const math::Ray localRay = ray.Transform(inverse);
  // Nothing is picked before the first rebuild has made geometry.
  if (geometries_.empty()) return {};
  // The tolerance is in local units. At 40 pixels per metre, 5 pixels gives 0.125, the same as the
  // fallback.
  const double tolerance = pixelsPerMeter == 0.0 ? kEdgeMetresWithoutZoom : kEdgePixels / pixelsPerMeter;
  double t = 0.0;
  // Edges are tested only when the body misses, so a ray just outside the quad but within
  // tolerance of an edge still hits.
  if (!HitsBody(localRay, t) && !HitsEdge(localRay, tolerance, t)) return {};
  // A hit carries the fill, the first geometry built.
  return std::make_shared<HitPoint>(self, geometries_.front(), ray, AdornerDetail::Body, t);
}

math::BBox QuadEntity::boundingBox() const {
  const math::Mat4& m = transform();
  // The box surrounds the transformed corners, so a rotated surface gets a box aligned to the
  // world axes.
  return pick::BoxAround(
      {m.TransformPoint(p1_), m.TransformPoint(p2_), m.TransformPoint(p3_), m.TransformPoint(p4_)});
}

}  // namespace vornsys::view
