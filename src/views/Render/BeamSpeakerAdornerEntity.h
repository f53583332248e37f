#pragma once

#include <QColor>
#include <map>
#include <memory>
#include <vector>

#include "src/views/GridControl/PropertyFieldId.h"
#include "src/views/Render/SpeakerAdornerEntity.h"

namespace vornsys::view {

class BeamSpeakerEntity;

// The adorner of the one selected beam-speaker array. In the plan view it is the
// selection frame with the throw lines. In the side view it adds each beam's shape:
// lines from the top and the bottom of the column to the beam's two end points, the
// line between them for an automatic beam, the steering axis (or, for the spiral
// algorithm, the outline of the raked-floor area), and drag handles on the end points of
// the beam being edited. Picks report those handles and lines, so that the adapter can
// drag an end point or switch the beam being edited.
class BeamSpeakerAdornerEntity : public SpeakerAdornerEntity {
  Q_OBJECT

 public:
  // The four beam end points, for highlighting.
  enum PointId : int {
    Beam1TopRear = 1,
    Beam1BottomFront = 2,
    Beam2TopRear = 3,
    Beam2BottomFront = 4,
  };

  // Which handle each array-panel field moves.
  static const std::map<PropertyFieldId::FieldId, std::vector<PointId>> PROP_TO_POINT_MAP;

  BeamSpeakerAdornerEntity(Viewport& viewport, std::shared_ptr<Entity> adorned, bool sideView, bool secondFlag,
                           double viewOffset);

  // World end points of beam 0 or 1 after the last side-view rebuild; zero when the
  // beam has none, and for any other index.
  math::Vec3 topRearPt(unsigned int beam) const;
  math::Vec3 bottomFrontPt(unsigned int beam) const;
  math::Vec3 steeringPt(unsigned int beam) const;
  const math::Vec3& topCenterPt() const { return topCenterPt_; }
  const math::Vec3& middleCenterPt() const { return middleCenterPt_; }
  const math::Vec3& bottomCenterPt() const { return bottomCenterPt_; }
  const std::vector<Handle>& handles() const { return handles_; }

  const QColor& boundingQuadColor() const { return boundingQuadColor_; }
  // Stores without comparing and marks dirty.
  void setBoundingQuadColor(QColor color);
  PropertyFieldId::FieldId highlightField() const { return highlightField_; }
  // The panel field with the keyboard focus (None when it left); marks dirty.
  void setHighlight(PropertyFieldId::FieldId field);
  bool PointIsHighlighted(PointId point) const;

  // Draws one end-point handle and records it for picking.
  void AddHandle(std::shared_ptr<opengl::GeometryGL> geometry, const math::Vec3& point, const math::Vec3& offset,
                 double size, const QColor& colour, AdornerDetail detail, PointId pointId);

  bool RebuildGeometry() override;
  std::shared_ptr<HitPoint> HitTest(const math::Ray& ray, std::shared_ptr<Entity> self,
                                    double pixelsPerMeter) override;

  // Colour of the beam that is not being edited; the adapter marks the adorner dirty
  // after writing it.
  QColor otherBeamColor;

 private:
  void DrawBeam(BeamSpeakerEntity& array, int index, const std::shared_ptr<opengl::GeometryGL>& beamGeometry,
                opengl::GeometryGL& areaGeometry);
  void AddClippedLine(opengl::GeometryGL& geometry, math::Vec3 from, math::Vec3 to, const QColor& colour,
                      double width, const math::Vec3& normal) const;
  std::shared_ptr<HitPoint> HitBeamLines(BeamSpeakerEntity& array, const math::Ray& ray,
                                         const std::shared_ptr<Entity>& self, double pixelsPerMeter) const;

  std::vector<Handle> handles_;
  math::Vec3 topRear_[2];
  math::Vec3 bottomFront_[2];
  math::Vec3 steeringPts_[2];
  math::Vec3 topCenterPt_;
  math::Vec3 middleCenterPt_;
  math::Vec3 bottomCenterPt_;
  QColor boundingQuadColor_;
  PropertyFieldId::FieldId highlightField_ = PropertyFieldId::None;
};

}  // namespace vornsys::view
