#pragma once

#include <QColor>
#include <array>
#include <memory>

#include "src/views/Render/AdornerEntity.h"

namespace vornsys::opengl {
class GeometryGL;
}

namespace vornsys::view {

class SpeakerEntity;

// The aiming line and the two coverage lines of an array that is not selected, in the
// plan view and only while the project shows throw lines. A click inside its footprint
// (the cabinet's outline grown by three pixels) picks the array.
class SpeakerLinesAdornerEntity : public AdornerEntity {
  Q_OBJECT

 public:
  using Corners = std::array<math::Vec3, 4>;

  SpeakerLinesAdornerEntity(Viewport& viewport, std::shared_ptr<Entity> adorned, bool sideView, bool secondFlag,
                            double viewOffset);

  const QColor& color() const { return color_; }
  // Stores without comparing and marks dirty.
  void SetColor(const QColor& color);
  bool sideView() const { return sideView_; }
  bool secondFlag() const { return secondFlag_; }
  const Corners& footprint() const { return footprint_; }

  bool RebuildGeometry() override;
  std::shared_ptr<HitPoint> HitTest(const math::Ray& ray, std::shared_ptr<Entity> self,
                                    double pixelsPerMeter) override;

  // Adds the dashed aiming line, 30 m along the array's x axis, and the two coverage
  // lines 40 degrees either side, each clipped to the view box and left out when it
  // misses it. w is the aiming line's width, p the padding around the cabinet.
  static void DrawSpeakerLines(std::shared_ptr<opengl::GeometryGL> geometry, std::shared_ptr<SpeakerEntity> speaker,
                               const QColor& colour, const math::Vec3& offset, math::BBox& viewBox, double width,
                               double margin);
  // Cuts the segment p0-p1 to the box (slab method); false, leaving both points, when
  // it misses the box.
  static bool ClipLineToViewBBox(math::Vec3& p0, math::Vec3& p1, math::BBox& box);
  // A pick inside the quad of the four corners counts as a pick on the speaker's body.
  static std::shared_ptr<HitPoint> HitCorners(const Corners& corners, const math::Ray& ray,
                                              const std::shared_ptr<Entity>& speaker,
                                              const std::shared_ptr<Geometry>& geometry);

 private:
  bool sideView_;
  bool secondFlag_;
  QColor color_{64, 64, 64, 255};
  Corners footprint_{};
};

}  // namespace vornsys::view
