/*
 * Draws an array's throw and coverage lines and keeps a padded footprint for picking. It also
 * provides the segment clipper and corner hit test that SpeakerAdornerEntity calls. A rebuild
 * reads the speaker's transform and local box. It builds footprint_ at local z = 0, padded by 3 /
 * scale() and lifted toward the viewer. Outside the side view, it then clips three lines to the
 * view box before adding them. Visibility needs both the project's throw-lines setting and the
 * speaker's own visibility.
 */
#include "src/views/Render/SpeakerLinesAdornerEntity.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "src/data/Project/ProjectDefinition.h"
#include "src/data/Project/ProjectSettings.h"
#include "src/views/Render/GeometryGL.h"
#include "src/views/Render/HitPoint.h"
#include "src/views/Render/PickMath.h"
#include "src/views/Render/SpeakerEntity.h"

namespace vornsys::view {

namespace {

// Throw lines reach this far from the array's origin.
constexpr double kThrowDistance = 30.0;
// 30 m x cos 40 degrees and 30 m x sin 40 degrees: the coverage lines' far ends.
constexpr double kCoverageForward = 22.98133329356934;
// These constants do not follow kThrowDistance, so changing it leaves the coverage ends where they
// are.
constexpr double kCoverageSide = 19.28362829059618;

// One axis of the slab clip: the parameters where the line enters and leaves the slab.
void Slab(double start, double direction, double low, double high, double& tNear, double& tFar) {
  // A zero direction gives an infinite reciprocal, and the slab's times become infinite. With
  // start 5 in [0, 10], near is -inf and far +inf, so the axis never limits the line. With start
  // 12, both are -inf, and the line is rejected.
  const double r =
      direction == 0.0 ? std::copysign(std::numeric_limits<double>::infinity(), direction) : 1.0 / direction;
  // A negative reciprocal swaps the planes, which keeps tNear <= tFar whichever way the segment
  // runs.
  const double nearPlane = r >= 0.0 ? low : high;
  const double farPlane = r >= 0.0 ? high : low;
  tFar = (farPlane - start) * r;
  tNear = (nearPlane - start) * r;
}

// The segment spans t in [0, 1]; a slab met only outside that range is missed.
bool MissesUnitRange(double tNear, double tFar) { return tFar < 0.0 || tNear > 1.0; }

}  // namespace

SpeakerLinesAdornerEntity::SpeakerLinesAdornerEntity(Viewport& viewport, std::shared_ptr<Entity> adorned,
                                                     bool sideView, bool secondFlag, double viewOffset)
    : AdornerEntity(AdornerName("SpeakerLinesAdornerEntity", adorned), viewport, adorned, viewOffset),
      sideView_(sideView),
      secondFlag_(secondFlag) {}

void SpeakerLinesAdornerEntity::SetColor(const QColor& color) {
  color_ = color;
  setDirty(true);
}

bool SpeakerLinesAdornerEntity::RebuildGeometry() {
  auto speaker = std::dynamic_pointer_cast<SpeakerEntity>(adorned());
  if (!speaker) return false;
  geometries_.clear();
  auto geometry = std::make_shared<opengl::GeometryGL>();
  addGeometry(geometry);

  // Three pixels of padding; at a scale() of 50 this is 0.06.
  const double p = 3.0 / scale();
  const math::Mat4& t = speaker->transform();
  const math::BBox& box = speaker->localBox();
  const math::Vec3 toward = TowardViewer();
  // Corners go (min x, max y), (max x, max y), (max x, min y), (min x, min y): round the
  // rectangle, as HitCorners' two triangles need.
  footprint_ = {t.TransformPoint({box.min.x - p, box.max.y + p, 0.0}) + toward,
                t.TransformPoint({box.max.x + p, box.max.y + p, 0.0}) + toward,
                t.TransformPoint({box.max.x + p, box.min.y - p, 0.0}) + toward,
                t.TransformPoint({box.min.x - p, box.min.y - p, 0.0}) + toward};
  if (!sideView_) {
    math::BBox view = viewBox();
    // Width 1.5 / scale() here, against 2 / scale() from SpeakerAdornerEntity.
    DrawSpeakerLines(geometry, speaker, color_, toward, view, 1.5 / scale(), p);
  }
  const ProjectSettings* settings = ProjectDefinition::instance()->projectSettings();
  // Missing project settings hide the lines.
  setVisible(settings && settings->throwLinesVisible() && speaker->visible());
  return true;
}

std::shared_ptr<HitPoint> SpeakerLinesAdornerEntity::HitTest(const math::Ray& ray, std::shared_ptr<Entity>, double) {
  if (!std::dynamic_pointer_cast<SpeakerEntity>(adorned())) return {};
  return HitCorners(footprint_, ray, adorned(), geometries_.empty() ? nullptr : geometries_.front());
}

std::shared_ptr<HitPoint> SpeakerLinesAdornerEntity::HitCorners(const Corners& corners, const math::Ray& ray,
                                                                const std::shared_ptr<Entity>& speaker,
                                                                const std::shared_ptr<Geometry>& geometry) {
  double t = 0.0;
  // Triangles 0-1-2 and 2-3-0 cover a quad only when its corners are given in order round it.
  if (pick::IntersectTriangle(ray, corners[0], corners[1], corners[2], t) ||
      pick::IntersectTriangle(ray, corners[2], corners[3], corners[0], t)) {
    // The hit names the speaker, not the adorner, so picking the footprint selects the array.
    return std::make_shared<HitPoint>(speaker, geometry, ray, AdornerDetail::Body, t);
  }
  return {};
}

void SpeakerLinesAdornerEntity::DrawSpeakerLines(std::shared_ptr<opengl::GeometryGL> geometry,
                                                 std::shared_ptr<SpeakerEntity> speaker, const QColor& colour,
                                                 const math::Vec3& offset, math::BBox& viewBox, double width,
                                                 double margin) {
  const math::Mat4& t = speaker->transform();
  const math::BBox& box = speaker->localBox();
  // zc is mid-height of the box. a and b are the max-x face's corners, padded by margin.
  const double zc = (box.min.z + box.max.z) / 2.0;
  const math::Vec3 a = t.TransformPoint({box.max.x + margin, box.max.y + margin, zc}) + offset;
  const math::Vec3 b = t.TransformPoint({box.max.x + margin, box.min.y - margin, zc}) + offset;

  struct Line {
    math::Vec3 from, to;
    double width;
  };
  // The throw line runs from the midpoint of a and b to local (30, 0, 0). The coverage lines start
  // at a and b at half the width.
  const Line lines[3] = {{(a + b) / 2.0, t.TransformPoint({kThrowDistance, 0.0, 0.0}) + offset, width},
                         {a, t.TransformPoint({kCoverageForward, kCoverageSide, zc}) + offset, width / 2.0},
                         {b, t.TransformPoint({kCoverageForward, -kCoverageSide, zc}) + offset, width / 2.0}};
  // Taken by value because the clip moves the line's ends.
  for (Line line : lines) {
    // A line wholly outside the view box is dropped.
    if (!ClipLineToViewBBox(line.from, line.to, viewBox)) continue;
    geometry->addLine(line.from, line.to, colour, line.width, offset, {4.0 * line.width, 2.0 * line.width});
  }
}

bool SpeakerLinesAdornerEntity::ClipLineToViewBBox(math::Vec3& p0, math::Vec3& p1, math::BBox& box) {
  const math::Vec3 d = p1 - p0;
  double xNear, xFar, yNear, yFar, zNear, zFar;
  Slab(p0.x, d.x, box.min.x, box.max.x, xNear, xFar);
  if (MissesUnitRange(xNear, xFar)) return false;
  Slab(p0.y, d.y, box.min.y, box.max.y, yNear, yFar);
  if (MissesUnitRange(yNear, yFar)) return false;
  // Disjoint x and y intervals mean the line passes beside the box without entering it.
  if (xNear > yFar || yNear > xFar) return false;
  Slab(p0.z, d.z, box.min.z, box.max.z, zNear, zFar);
  double tNear = std::max(xNear, yNear);
  double tFar = std::min(xFar, yFar);
  // The z interval is checked against the x and y intersection, not against [0, 1]; the check
  // below does that.
  if (tNear > zFar || zNear > tFar) return false;
  tNear = std::max(tNear, zNear);
  tFar = std::min(tFar, zFar);
  if (tNear > 1.0 || tFar < 0.0) return false;
  const math::Vec3 start = p0;
  // Clamping to [0, 1] keeps an end that is already inside the box. With tNear -0.5 and tFar 0.25,
  // p0 stays and p1 moves to a quarter of the way from p0.
  p0 = start + d * std::max(0.0, tNear);
  p1 = start + d * std::min(1.0, tFar);
  return true;
}

}  // namespace vornsys::view
