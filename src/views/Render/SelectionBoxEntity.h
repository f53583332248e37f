#pragma once

#include <QColor>
#include <QPoint>
#include <memory>
#include <string>

#include "src/views/Render/Entity.h"

class QPainter;

namespace vornsys::view {

// The rubber band: a dashed rectangle between two widget pixels, painted over the 3-D
// content. Hidden while the end point is (0, 0). It knows nothing of selection; the
// adapters move its corners while the user drags.
class SelectionBoxEntity : public Entity {
  Q_OBJECT
  Q_PROPERTY(QPoint startPt READ startPt WRITE setStartPt)
  Q_PROPERTY(QPoint endPt READ endPt WRITE setEndPt)
  Q_PROPERTY(QColor color READ color WRITE setColor)

 public:
  explicit SelectionBoxEntity(const std::string& name);

  QPoint startPt() const { return startPt_; }
  QPoint endPt() const { return endPt_; }
  QColor color() const { return color_; }

  // Every write marks the entity dirty, even with the stored value: the band is cheap
  // to repaint and the views must follow the drag.
  void setStartPt(const QPoint& point);
  void setEndPt(const QPoint& point);
  void setColor(const QColor& color);

  math::BBox boundingBox() const override;
  bool RebuildGeometry() override;

 private:
  void Paint(QPainter& painter) const;

  QPoint startPt_{0, 0};
  QPoint endPt_{0, 0};
  QColor color_;
};

}  // namespace vornsys::view
