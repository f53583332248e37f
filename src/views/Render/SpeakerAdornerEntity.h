#pragma once

#include <QColor>
#include <array>
#include <memory>

#include "src/views/Render/AdornerEntity.h"

namespace vornsys::view {

// The frame around a selected array: a rectangle enclosing the cabinet as the camera
// sees it, ten pixels larger on every side; in the plan view also the array's aiming
// and coverage lines. A click inside the frame picks the array.
class SpeakerAdornerEntity : public AdornerEntity {
  Q_OBJECT

 public:
  using Corners = std::array<math::Vec3, 4>;

  SpeakerAdornerEntity(Viewport& viewport, std::shared_ptr<Entity> adorned, bool sideView, bool secondFlag,
                       double viewOffset);

  const QColor& color() const { return color_; }
  // Stores without comparing and marks dirty.
  void SetColor(const QColor& color);
  bool sideView() const { return sideView_; }
  bool secondFlag() const { return secondFlag_; }
  // World corners of the frame after the last rebuild, in drawing order.
  const Corners& frameCorners() const { return frame_; }

  bool RebuildGeometry() override;
  std::shared_ptr<HitPoint> HitTest(const math::Ray& ray, std::shared_ptr<Entity> self,
                                    double pixelsPerMeter) override;

  // Cuts the segment to this adorner's view box; false when it misses.
  bool ClipLineToViewBBox(math::Vec3& p0, math::Vec3& p1) const;

 private:
  bool sideView_;
  bool secondFlag_;
  QColor color_{128, 128, 128, 255};
  Corners frame_{};
};

}  // namespace vornsys::view
