#pragma once

#include <QColor>
#include <memory>

#include "src/views/Render/AdornerEntity.h"

namespace vornsys::view {

// The listener height of a surface, drawn in a side view as a dashed line above the
// surface while the view sees the surface edge-on. It is never picked.
class ListenerPlaneAdorner : public AdornerEntity {
  Q_OBJECT

 public:
  ListenerPlaneAdorner(Viewport& viewport, std::shared_ptr<Entity> adorned, double viewOffset);

  const QColor& lineColor() const { return lineColor_; }
  // Stores and marks the adorner for redrawing only when the colour differs.
  void setLineColor(const QColor& color);
  // Ends of the line after the last rebuild, at the listener height and without the
  // view offset; zero when no line is drawn.
  const math::Vec3& lineStart() const { return lineStart_; }
  const math::Vec3& lineEnd() const { return lineEnd_; }

  math::BBox boundingBox() const override;
  bool RebuildGeometry() override;

 private:
  // Moves both ends to their common depth in the view, keeping their screen positions.
  void ToCommonDepth(math::Vec3& start, math::Vec3& end);

  QColor lineColor_;
  math::Vec3 lineStart_;
  math::Vec3 lineEnd_;
};

}  // namespace vornsys::view
