/*
 * Builds the rubber band as one QPainter geometry whose draw callback reads the corners and colour
 * each time it paints. The setters therefore only store and mark dirty, and a rebuild has nothing
 * to do.
 */
#include "src/views/Render/SelectionBoxEntity.h"

#include <QPainter>
#include <QPen>
#include <QVector>

#include "src/views/Render/GeometryQP.h"

namespace vornsys::view {

SelectionBoxEntity::SelectionBoxEntity(const std::string& name) : Entity(name) {
  auto band = std::make_shared<qpainter::GeometryQP>();
  band->setPaintLayer(1);
  // The lambda captures this, so the geometry must not be painted after the entity is destroyed.
  band->setDrawFunction([this](QPainter& painter) { Paint(painter); });
  addGeometry(band);
}

void SelectionBoxEntity::setStartPt(const QPoint& point) {
  startPt_ = point;
  setDirty(true);
}

void SelectionBoxEntity::setEndPt(const QPoint& point) {
  endPt_ = point;
  setDirty(true);
}

void SelectionBoxEntity::setColor(const QColor& color) {
  color_ = color;
  setDirty(true);
}

// Returns a default box, because the band's corners are widget pixels and not world coordinates.
math::BBox SelectionBoxEntity::boundingBox() const { return {}; }

// Nothing to rebuild: Paint reads the current corners directly, so true is all a dirty band needs.
bool SelectionBoxEntity::RebuildGeometry() { return true; }

void SelectionBoxEntity::Paint(QPainter& painter) const {
  // A drag that really ends at the widget's top-left pixel is hidden too.
  if (endPt_ == QPoint(0, 0)) return;
  QPen pen(color_);
  // Dash 12, gap 4, in units of the pen width.
  pen.setDashPattern({12, 4});
  painter.setPen(pen);
  const int x1 = startPt_.x(), y1 = startPt_.y(), x2 = endPt_.x(), y2 = endPt_.y();
  // Top, right, bottom and left edges, drawn as plain lines, so the corners may come in any order.
  // A drag from (50, 40) back to (10, 10) draws the same box as one from (10, 10) to (50, 40).
  painter.drawLine(x1, y1, x2, y1);
  painter.drawLine(x2, y1, x2, y2);
  painter.drawLine(x1, y2, x2, y2);
  painter.drawLine(x1, y1, x1, y2);
}

}  // namespace vornsys::view
