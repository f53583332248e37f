/*
 * Builds the selection frame around a SpeakerEntity. On rebuild, the cabinet's local box is taken
 * into the camera frame and fitted with a rectangle padded by a pixel margin divided by scale().
 * Its corners go back to world space, are lifted toward the viewer, and are stored in frame_.
 * Those corners are drawn as a closed loop and are also what HitTest checks, so picking reflects
 * the last rebuild. Outside the side view, the throw and coverage lines come from
 * SpeakerLinesAdornerEntity.
 */
#include "src/views/Render/SpeakerAdornerEntity.h"

#include "src/views/Render/Compute2DUnalignedBoundingBox.h"
#include "src/views/Render/GeometryGL.h"
#include "src/views/Render/SpeakerEntity.h"
#include "src/views/Render/SpeakerLinesAdornerEntity.h"
#include "src/views/Render/Viewport.h"

namespace vornsys::view {

namespace {
// The frame stands this many pixels clear of the cabinet.
constexpr double kFrameMarginPixels = 10.0;
constexpr double kFrameWidthPixels = 2.0;
constexpr double kLineWidthPixels = 2.0;
constexpr double kLinePaddingPixels = 3.0;
}  // namespace

SpeakerAdornerEntity::SpeakerAdornerEntity(Viewport& viewport, std::shared_ptr<Entity> adorned, bool sideView,
                                           bool secondFlag, double viewOffset)
    : AdornerEntity(AdornerName("SpeakerAdornerEntity", adorned), viewport, adorned, viewOffset),
      sideView_(sideView),
      secondFlag_(secondFlag) {}

void SpeakerAdornerEntity::SetColor(const QColor& color) {
  color_ = color;
  setDirty(true);
}

bool SpeakerAdornerEntity::RebuildGeometry() {
  auto speaker = std::dynamic_pointer_cast<SpeakerEntity>(adorned());
  // A non-speaker adorned entity returns false before the clear, so the previous geometry stays.
  if (!speaker) return false;
  geometries_.clear();
  auto geometry = std::make_shared<opengl::GeometryGL>();
  addGeometry(geometry);

  // Framed in the camera's frame, so the rectangle hugs the cabinet as it is seen.
  const math::Mat4 camera = viewport().camera().orientation().Normalized().ToMatrix();
  // At a scale() of 50, the margin passed is 10 / 50 = 0.2.
  const auto rectangle = Compute2DUnalignedBoundingBox(camera.Inverse() * speaker->transform(), speaker->localBox(),
                                                       kFrameMarginPixels / scale());
  const math::Vec3 toward = TowardViewer();
  // The loop below joins corner i to i + 1 and closes 3 to 0. HitCorners uses triangles 0-1-2 and
  // 2-3-0. Both need frame_ to go round the rectangle in order.
  const int order[4] = {1, 0, 3, 2};
  for (int i = 0; i < 4; ++i) frame_[i] = camera.TransformPoint(rectangle[order[i]]) + toward;

  const double width = kFrameWidthPixels / scale();
  for (int i = 0; i < 4; ++i) geometry->addLine(frame_[i], frame_[(i + 1) % 4], color_, width, toward);
  if (!sideView_) {
    math::BBox view = viewBox();
    SpeakerLinesAdornerEntity::DrawSpeakerLines(geometry, speaker, color_, toward, view, kLineWidthPixels / scale(),
                                                kLinePaddingPixels / scale());
  }
  // Visibility is copied from the speaker only when this adorner rebuilds.
  setVisible(speaker->visible());
  return true;
}

std::shared_ptr<HitPoint> SpeakerAdornerEntity::HitTest(const math::Ray& ray, std::shared_ptr<Entity>, double) {
  if (!std::dynamic_pointer_cast<SpeakerEntity>(adorned())) return {};
  // The hit names the adorned speaker, not this adorner, so a click in the frame picks the array.
  return SpeakerLinesAdornerEntity::HitCorners(frame_, ray, adorned(),
                                               geometries_.empty() ? nullptr : geometries_.front());
}

bool SpeakerAdornerEntity::ClipLineToViewBBox(math::Vec3& p0, math::Vec3& p1) const {
  math::BBox box = viewBox();
  return SpeakerLinesAdornerEntity::ClipLineToViewBBox(p0, p1, box);
}

}  // namespace vornsys::view
