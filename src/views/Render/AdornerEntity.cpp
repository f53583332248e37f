/*
 * Keeps an overlay's pixel-based sizing in step with its view, and gives subclasses round
 * camera-facing handles to draw and pick. The constructor connects the adorned entity's dirty
 * signal and the viewport's zoom and box signals to the setters. Each setter marks the adorner
 * dirty only on a real change. Subclasses draw handles with AddHandleDisc during their rebuild and
 * test them with FirstHandleHit.
 */
#include "src/views/Render/AdornerEntity.h"

#include <algorithm>
#include <cmath>

#include "src/Utility/Math/FuzzyEqual.h"
#include "src/views/Render/GeometryGL.h"
#include "src/views/Render/Viewport.h"

namespace vornsys::view {

AdornerEntity::AdornerEntity(const std::string& name, Viewport& viewport, std::shared_ptr<Entity> adorned,
                             double viewOffset)
    : Entity(name), viewport_(viewport), adorned_(std::move(adorned)), viewOffset_(viewOffset) {
  if (adorned_) {
    // Dirty with the adorned entity, and rebuilt right after it has been rebuilt.
    connect(adorned_.get(), &Entity::dirtyChanged, this, &Entity::setDirty);
  }
  setScale(viewport_.pixelsPerMeter());
  connect(&viewport_, &Viewport::pixelsPerMeterChanged, this, &AdornerEntity::setScale);
  // The viewport box is refreshed before it is read, so the first value stored is the current one.
  viewport_.UpdateBoundingBox();
  setBoundingBox(viewport_.viewBox());
  connect(&viewport_, &Viewport::boundingBoxChanged, this, &AdornerEntity::setBoundingBox);
}

AdornerEntity::~AdornerEntity() { adorned_.reset(); }

std::string AdornerEntity::AdornerName(const std::string& kind, const std::shared_ptr<Entity>& adorned) {
  return kind + "<" + (adorned ? adorned->name() : std::string("nullptr")) + ">";
}

void AdornerEntity::setScale(double pixelsPerMeter) {
  // The value is clamped when stored: a zoom of 0.05 px/m is kept as 0.1.
  if (math::FuzzyEqual(pixelsPerMeter, scale_)) return;
  scale_ = std::max(pixelsPerMeter, kMinScale);
  setDirty(true);
}

void AdornerEntity::setBoundingBox(const math::BBox& box) {
  const bool same = math::FuzzyEqual(box.min.x, viewBox_.min.x) && math::FuzzyEqual(box.min.y, viewBox_.min.y) &&
                    math::FuzzyEqual(box.min.z, viewBox_.min.z) && math::FuzzyEqual(box.max.x, viewBox_.max.x) &&
                    math::FuzzyEqual(box.max.y, viewBox_.max.y) && math::FuzzyEqual(box.max.z, viewBox_.max.z);
  if (same) return;
  viewBox_ = box;
  setDirty(true);
}

math::Vec3 AdornerEntity::TowardViewer() const { return viewport_.camera().worldForward() * -viewOffset_; }

namespace {
// Discs and rings are round enough at handle sizes with this many segments.
constexpr int kHandleSegments = 16;
// A highlight ring runs from 1.3 to 1.5 times the handle's radius.
constexpr double kRingScale = 1.5;
constexpr double kRingWidth = 0.2;
}  // namespace

void AdornerEntity::AddHandleDisc(opengl::GeometryGL& geometry, const math::Vec3& centre, double size,
                                  const QColor& colour, bool highlighted) const {
  // Two axes across the viewing direction, so the disc faces the camera.
  const math::Vec3 n = TowardViewer().Normalized();
  // axisA and axisB are perpendicular to the view direction and to each other, each of length
  // size, so the ellipse is a circle seen face-on.
  const math::Vec3 a(n.y, n.z, n.x);
  const math::Vec3 m = math::Vec3(a.x * a.z - a.y * a.y, a.x * a.y - a.z * a.z, a.y * a.z - a.x * a.x).Normalized();
  const math::Vec3 axisA = m * size;
  const math::Vec3 axisB = math::Vec3(a.y * m.y - a.x * m.z, a.z * m.z - a.y * m.x, a.x * m.x - a.z * m.y) * size;
  geometry.addEllipse(centre, axisB, axisA, colour, kHandleSegments);
  if (highlighted) {
    geometry.addEllipticalRing(centre, axisB * kRingScale, axisA * kRingScale, kRingWidth * size, colour,
                               kHandleSegments);
  }
}

const AdornerEntity::Handle* AdornerEntity::FirstHandleHit(const std::vector<Handle>& handles, const math::Ray& ray,
                                                           double& t) {
  for (const Handle& handle : handles) {
    // Sphere test that takes the ray direction as unit length: b is the projection of the offset
    // onto the ray, and c is the squared distance minus the squared radius.
    const math::Vec3 oc = ray.origin - handle.centre;
    const double b = oc.Dot(ray.direction);
    const double c = oc.Dot(oc) - handle.radius * handle.radius;
    // A handle is skipped when the origin is outside and the sphere lies behind it, or when the
    // ray misses. For example, origin (0,0,10), direction (0,0,-1), centre at the origin and
    // radius 1 give b = -10, c = 99 and t = 9.
    if ((c > 0.0 && b > 0.0) || b * b - c < 0.0) continue;
    // An origin inside the sphere gives t = 0.
    t = std::max(0.0, -b - std::sqrt(b * b - c));
    return &handle;
  }
  return nullptr;
}

}  // namespace vornsys::view
