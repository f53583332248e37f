#pragma once

#include <QColor>
#include <QString>
#include <array>
#include <map>
#include <memory>
#include <vector>

#include "src/views/GridControl/PropertyFieldId.h"
#include "src/views/Render/AdornerEntity.h"

namespace vornsys::qpainter {
class TooltipQP;
}

namespace vornsys::view {

class QuadEntity;

// "X: ..\nY: ..\nZ: .." with two decimals, in metres, or in feet when metric is false.
QString TooltipFormat(const math::Vec3& point, bool metric);

// The adorner of a selected surface: an outline wider than the surface's own, drag
// handles at the corners, at the edge midpoints and for rotation, a highlight ring on
// the handles of the panel field that has the keyboard focus, and a coordinate tooltip
// at a corner while it is dragged. In a side view only the corner handles are offered.
class QuadAdornerEntity : public AdornerEntity {
  Q_OBJECT

 public:
  // A drawn handle, for highlighting. The handles on the p1-p2 and p3-p4 midpoints are
  // never highlighted and carry None.
  enum PointId : int {
    NoPoint = 0,
    Origin = 1,  // P0, the midpoint of edge p4-p1
    Corner1 = 2,
    Corner2 = 3,
    Corner3 = 4,
    Corner4 = 5,
    BackEdge = 7,  // the midpoint of p2-p3
    Rotation = 9,
  };

  // Which handles each surface-panel field moves.
  static const std::map<PropertyFieldId::FieldId, std::vector<PointId>> PROP_TO_POINT_MAP;

  QuadAdornerEntity(Viewport& viewport, std::shared_ptr<Entity> adorned, bool sideView, double viewOffset);
  ~QuadAdornerEntity() override;

  // Stores the field and marks dirty, also when unchanged.
  void setHighlight(PropertyFieldId::FieldId field);
  virtual PropertyFieldId::FieldId highlightedField() const { return highlightedField_; }
  bool PointIsHighlighted(PointId point) const;

  // Shows the coordinates of P0 (corner 0) or of corner 1 to 4 while it is dragged.
  void ShowTooltip(bool show, bool metric, int corner);
  void SetTooltipTheme(const QString& fontFamily, int pointSize, QColor pen, QColor fill);
  int tooltipCorner() const { return tooltipCorner_; }
  bool metric() const { return metric_; }
  const std::shared_ptr<qpainter::TooltipQP>& tooltip() const { return tooltip_; }

  // Draws one handle as a disc facing the camera and records it for picking.
  void AddHandle(std::shared_ptr<opengl::GeometryGL> geometry, const math::Vec3& position, const math::Vec3& offset,
                 double size, const QColor& colour, AdornerDetail detail, PointId point);

  bool sideView() const { return sideView_; }
  const std::vector<Handle>& handles() const { return handles_; }
  // The surface's world corners plus the view offset, from the last rebuild.
  const std::array<math::Vec3, 4>& corners() const { return corners_; }

  std::shared_ptr<HitPoint> HitTest(const math::Ray& ray, std::shared_ptr<Entity> self,
                                    double pixelsPerMeter) override;
  bool RebuildGeometry() override;

 private:
  void AddHandles(const QuadEntity& surface, const math::Vec3& towardViewer);
  void PlaceTooltip(const QuadEntity& surface);

  int tooltipCorner_ = -1;
  std::shared_ptr<qpainter::TooltipQP> tooltip_;
  bool metric_ = true;
  std::vector<Handle> handles_;
  bool sideView_;
  std::array<math::Vec3, 4> corners_{};
  PropertyFieldId::FieldId highlightedField_ = PropertyFieldId::None;
};

}  // namespace vornsys::view
