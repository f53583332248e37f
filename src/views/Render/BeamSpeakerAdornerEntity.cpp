/*
 * Builds the side-view beam overlay of a beam-speaker array and resolves picks against it.
 * RebuildGeometry derives the column's top, middle and bottom centres from the array's box and
 * transform. DrawBeam then draws each beam and records its end points, steering point and handles
 * in members. HitTest reads those members, so picks reflect the last rebuild: first the base
 * frame, then the handles, then the beam lines.
 */
#include "src/views/Render/BeamSpeakerAdornerEntity.h"

#include <cmath>

#include "src/views/Render/BeamSpeakerEntity.h"
#include "src/views/Render/GeometryGL.h"
#include "src/views/Render/HitPoint.h"
#include "src/views/Render/PickMath.h"

namespace vornsys::view {

namespace {

// The beam being edited lies this much further toward the viewer than the other one.
constexpr double kEditedBeamLift = 1.1;
constexpr double kEditedBeamWidthPixels = 2.5;
constexpr double kOtherBeamWidthPixels = 2.0;
// Handle radius in pixels; the pick sphere is kHandlePickScale times this.
constexpr double kHandlePixels = 6.0;
// The handle is picked a little beyond its drawn radius.
constexpr double kHandlePickScale = 1.2;
// How far the drawn steering axis reaches (single precision, like its angle).
constexpr float kSteeringReach = 1000.0f;
// A steering axis is drawn only when it passes this close to the beam's end-point line.
constexpr double kSteeringMaxMiss = 1.0;
constexpr double kAreaLineWidth = 0.5;
// Beam lines are picked within this many pixels.
constexpr double kLinePickPixels = 5.0;
constexpr double kLinePickMetresWithoutZoom = 0.125;

// DrawBeam stores the zero vector for a missing point, so zero means absent; a point exactly at
// the world origin also reads as absent.
bool Present(const math::Vec3& point) { return !(point == math::Vec3()); }

}  // namespace

// Fields not listed here, including None, highlight no handle.
const std::map<PropertyFieldId::FieldId, std::vector<BeamSpeakerAdornerEntity::PointId>>
    BeamSpeakerAdornerEntity::PROP_TO_POINT_MAP = {
        {PropertyFieldId::Beam_TopRearDistance1, {Beam1TopRear}},
        {PropertyFieldId::Beam_TopRearAngle1, {Beam1TopRear}},
        {PropertyFieldId::Beam_BottomFrontDistance1, {Beam1BottomFront}},
        {PropertyFieldId::Beam_BottomFrontAngle1, {Beam1BottomFront}},
        {PropertyFieldId::Beam_TopRearDistance2, {Beam2TopRear}},
        {PropertyFieldId::Beam_TopRearAngle2, {Beam2TopRear}},
        {PropertyFieldId::Beam_BottomFrontDistance2, {Beam2BottomFront}},
        {PropertyFieldId::Beam_BottomFrontAngle2, {Beam2BottomFront}},
};

BeamSpeakerAdornerEntity::BeamSpeakerAdornerEntity(Viewport& viewport, std::shared_ptr<Entity> adorned, bool sideView,
                                                   bool secondFlag, double viewOffset)
    : SpeakerAdornerEntity(viewport, std::move(adorned), sideView, secondFlag, viewOffset) {}

math::Vec3 BeamSpeakerAdornerEntity::topRearPt(unsigned int beam) const {
  return beam < 2 ? topRear_[beam] : math::Vec3();
}

math::Vec3 BeamSpeakerAdornerEntity::bottomFrontPt(unsigned int beam) const {
  return beam < 2 ? bottomFront_[beam] : math::Vec3();
}

math::Vec3 BeamSpeakerAdornerEntity::steeringPt(unsigned int beam) const {
  return beam < 2 ? steeringPts_[beam] : math::Vec3();
}

void BeamSpeakerAdornerEntity::setBoundingQuadColor(QColor color) {
  boundingQuadColor_ = color;
  setDirty(true);
}

void BeamSpeakerAdornerEntity::setHighlight(PropertyFieldId::FieldId field) {
  highlightField_ = field;
  setDirty(true);
}

bool BeamSpeakerAdornerEntity::PointIsHighlighted(PointId point) const {
  const auto entry = PROP_TO_POINT_MAP.find(highlightField_);
  if (entry == PROP_TO_POINT_MAP.end()) return false;
  for (PointId p : entry->second) {
    if (p == point) return true;
  }
  return false;
}

void BeamSpeakerAdornerEntity::AddHandle(std::shared_ptr<opengl::GeometryGL> geometry, const math::Vec3& point,
                                         const math::Vec3& offset, double size, const QColor& colour,
                                         AdornerDetail detail, PointId pointId) {
  // The point already carries the beam's offset, so the handle sits one more offset toward the
  // viewer.
  const math::Vec3 centre = point + offset;
  // Without geometry the handle is only recorded for picking; a None detail is drawn but never
  // picked.
  if (geometry) AddHandleDisc(*geometry, centre, size, colour, PointIsHighlighted(pointId));
  if (detail != AdornerDetail::None) {
    handles_.push_back({centre, kHandlePickScale * size, detail});
  }
}

void BeamSpeakerAdornerEntity::AddClippedLine(opengl::GeometryGL& geometry, math::Vec3 from, math::Vec3 to,
                                              const QColor& colour, double width, const math::Vec3& normal) const {
  // The clip may shorten the segment to the view box; a segment wholly outside it draws nothing.
  if (!ClipLineToViewBBox(from, to)) return;
  geometry.addLine(from, to, colour, width, normal, {4.0 * width, 2.0 * width});
}

bool BeamSpeakerAdornerEntity::RebuildGeometry() {
  // The frame is rebuilt first. Handles are cleared even in the plan view, so no beam handle is
  // picked there.
  SpeakerAdornerEntity::RebuildGeometry();
  handles_.clear();
  if (!sideView()) return true;
  auto array = std::dynamic_pointer_cast<BeamSpeakerEntity>(adorned());
  // If the adorned entity is not a beam-speaker array, the rebuild fails.
  if (!array) return false;

  const math::Mat4& t = array->transform();
  const math::BBox& box = array->localBox();
  const double cx = (box.min.x + box.max.x) / 2.0, cy = (box.min.y + box.max.y) / 2.0;
  const math::Vec3 toward = TowardViewer();
  // World centres of the column's top, middle and bottom, lifted by the view offset; HitBeamLines
  // starts its lines at these points.
  topCenterPt_ = t.TransformPoint({cx, cy, box.max.z}) + toward;
  middleCenterPt_ = t.TransformPoint({cx, cy, (box.min.z + box.max.z) / 2.0}) + toward;
  bottomCenterPt_ = t.TransformPoint({cx, cy, box.min.z}) + toward;

  auto beamGeometry = std::make_shared<opengl::GeometryGL>();
  // The beam geometry is added before DrawBeam fills it; the area outline is added only when a
  // spiral beam drew into it.
  addGeometry(beamGeometry);
  beamGeometry->setTransparent(false);
  auto areaGeometry = std::make_shared<opengl::GeometryGL>();
  for (int i = 0; i < array->numBeams(); ++i) DrawBeam(*array, i, beamGeometry, *areaGeometry);
  if (areaGeometry->vertexCount() > 0) addGeometry(areaGeometry);
  return true;
}

void BeamSpeakerAdornerEntity::DrawBeam(BeamSpeakerEntity& array, int index,
                                        const std::shared_ptr<opengl::GeometryGL>& beamGeometry,
                                        opengl::GeometryGL& areaGeometry) {
  const Beam& beam = *array.beam(index);
  const bool highlighted = static_cast<unsigned int>(index) == array.selectedBeam;
  // The edited beam lies in front of the other, wider and in the frame colour.
  const math::Vec3 offset = TowardViewer() * (highlighted ? kEditedBeamLift : 1.0);
  const QColor colour = highlighted ? color() : otherBeamColor;
  // For example, 2.5 px at 100 px/m gives a 0.025 m line; the end-point lines use half of this
  // width.
  const double w = (highlighted ? kEditedBeamWidthPixels : kOtherBeamWidthPixels) / scale();
  const math::Mat4& t = array.transform();
  const math::BBox& box = array.localBox();
  const double cx = (box.min.x + box.max.x) / 2.0, cy = (box.min.y + box.max.y) / 2.0;
  const double zTop = box.max.z, zBottom = box.min.z, zc = (zTop + zBottom) / 2.0;
  const auto at = [&](double x, double y, double z) { return t.TransformPoint({x, y, z}) + offset; };

  // An end point lies at its distance and elevation from the top or the bottom middle.
  const auto endPoint = [&](double distance, double angle, double z, math::Vec3& point) {
    // A non-positive distance leaves the stored point at zero, which marks it absent for drawing
    // and picking.
    point = math::Vec3();
    if (distance <= 0.0) return false;
    const float a = static_cast<float>(angle);
    // Angle 0 points forward, level with the top or bottom; distance 2 m at angle 0 gives local
    // (cx + 2, 0, zTop). The angle is rounded to single precision first.
    point = at(cx + distance * std::cos(a), 0.0, z + distance * std::sin(a));
    AddClippedLine(*beamGeometry, at(cx, cy, z), point, colour, w / 2.0, offset);
    return true;
  };
  const bool hasTop = endPoint(beam.topRearDistance(), beam.topRearAngle(), zTop, topRear_[index]);
  const bool hasBottom = endPoint(beam.bottomFrontDistance(), beam.bottomFrontAngle(), zBottom, bottomFront_[index]);
  const math::Vec3& top = topRear_[index];
  const math::Vec3& bottom = bottomFront_[index];
  // Only an automatic beam with both end points gets the line that joins them.
  if (beam.automatic() && hasTop && hasBottom) {
    AddClippedLine(*beamGeometry, bottom, top, colour, w / 2.0, offset);
  }

  steeringPts_[index] = math::Vec3();
  const bool steered = beam.algorithm() == Beam::SymmetricGainDelay || beam.algorithm() == Beam::AsymmetricDelay;
  if (steered && hasTop && hasBottom) {
    const float g = static_cast<float>(beam.steering());
    const math::Vec3 start = at(cx, cy, zc);
    // A far point along the steering angle from the column's middle, so the axis acts as a ray.
    const math::Vec3 end = at(cx + kSteeringReach * std::cos(g), 0.0, zc + kSteeringReach * std::sin(g));
    math::Vec3 onAxis, onBeam;
    // The axis is drawn at full width, only up to its closest point to the end-point line, and
    // only when it passes within 1 m of that line; the point is kept for picking.
    if (pick::SegmentDistance(start, end, bottom, top, onAxis, onBeam) < kSteeringMaxMiss) {
      steeringPts_[index] = onAxis;
      AddClippedLine(*beamGeometry, start, onAxis, colour, w, offset);
    }
  }

  if (beam.algorithm() == Beam::AsymmetricSpiral && highlighted) {
    math::Vec3 area[5];
    beam.bottomBoundingArea(area[0], area[1], area[2], area[3], area[4]);
    // Each area point is mapped with this beam's lift, in the plane through the column's centre.
    for (math::Vec3& p : area) p = at(cx + p.x, cy, zBottom + p.y);
    for (int k = 0; k < 5; ++k) {
      const math::Vec3& a = area[k];
      const math::Vec3& b = area[(k + 1) % 5];
      // Coincident neighbours are skipped, so a repeated point gives fewer sides; (k + 1) % 5
      // closes the last point back to the first.
      if (a == b) continue;
      areaGeometry.addLine(a, b, boundingQuadColor_, kAreaLineWidth, math::Vec3());
    }
  }

  // Handles appear only on the edited beam and only while the array is unlocked.
  if (highlighted && !array.locked()) {
    // This is six pixels in metres: at 200 px/m the handle radius is 0.03 m.
    const double size = 50.0 / scale() * 0.02 * kHandlePixels;
    const bool first = index == 0;
    if (hasTop) {
      AddHandle(beamGeometry, top, offset, size, colour,
                first ? AdornerDetail::Beam1TopRear : AdornerDetail::Beam2TopRear,
                first ? Beam1TopRear : Beam2TopRear);
    }
    if (hasBottom) {
      AddHandle(beamGeometry, bottom, offset, size, colour,
                first ? AdornerDetail::Beam1BottomFront : AdornerDetail::Beam2BottomFront,
                first ? Beam1BottomFront : Beam2BottomFront);
    }
  }
}

std::shared_ptr<HitPoint> BeamSpeakerAdornerEntity::HitTest(const math::Ray& ray, std::shared_ptr<Entity> self,
                                                            double pixelsPerMeter) {
  if (auto frame = SpeakerAdornerEntity::HitTest(ray, self, pixelsPerMeter)) return frame;
  auto array = std::dynamic_pointer_cast<BeamSpeakerEntity>(adorned());
  // Beam parts are picked only in the side view and only while the array is visible.
  if (!sideView() || !array || !array->visible()) return {};
  const auto first = geometries_.empty() ? nullptr : geometries_.front();
  double t = 0.0;
  // Handles are tested before lines, so a drag can start where a handle covers a line.
  if (const Handle* handle = FirstHandleHit(handles_, ray, t)) {
    return std::make_shared<HitPoint>(self, first, ray, handle->detail, t);
  }
  return HitBeamLines(*array, ray, self, pixelsPerMeter);
}

std::shared_ptr<HitPoint> BeamSpeakerAdornerEntity::HitBeamLines(BeamSpeakerEntity& array, const math::Ray& ray,
                                                                 const std::shared_ptr<Entity>& self,
                                                                 double pixelsPerMeter) const {
  const double tolerance = pixelsPerMeter == 0.0 ? kLinePickMetresWithoutZoom : kLinePickPixels / pixelsPerMeter;
  const int count = array.numBeams();
  // The beam not being edited is tried first, so a click where both cross switches beams.
  const bool downwards = array.selectedBeam == 0;
  for (int step = 0; step < count; ++step) {
    const int c = downwards ? count - 1 - step : step;
    const math::Vec3& top = topRear_[c];
    const math::Vec3& bottom = bottomFront_[c];
    struct Segment {
      bool present;
      math::Vec3 a, b;
    };
    // The segments run from the top, bottom and middle centres to the top end point, bottom end
    // point and steering point, plus the automatic joining line; an absent point drops its
    // segment.
    const Segment segments[4] = {{Present(top), topCenterPt_, top},
                                 {Present(bottom), bottomCenterPt_, bottom},
                                 {Present(steeringPts_[c]), middleCenterPt_, steeringPts_[c]},
                                 {array.beam(c)->automatic() && Present(top) && Present(bottom), bottom, top}};
    for (const Segment& segment : segments) {
      double t = 0.0;
      // The first segment within tolerance in this order wins, not the nearest one, and the
      // reported detail names only the beam.
      if (segment.present && pick::RayPassesSegment(ray, segment.a, segment.b, tolerance, t)) {
        const auto detail = c == 0 ? AdornerDetail::Beam1Line : AdornerDetail::Beam2Line;
        return std::make_shared<HitPoint>(self, geometries_.empty() ? nullptr : geometries_.front(), ray, detail, t);
      }
    }
  }
  return {};
}

}  // namespace vornsys::view
