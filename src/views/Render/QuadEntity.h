#pragma once

#include <QColor>
#include <string>

#include "src/views/Render/Entity.h"

namespace vornsys::view {

// The drawn form of one venue surface: a grey fill with an outline in the surface's
// colour, picked on its body or within five pixels of an edge. It also carries what the
// surface adorners read: rotation about the vertical, listener height and plane switch.
class QuadEntity : public Entity {
  Q_OBJECT
  Q_PROPERTY(vornsys::math::Vec3 p1 READ p1 WRITE setP1 NOTIFY p1Changed)
  Q_PROPERTY(vornsys::math::Vec3 p2 READ p2 WRITE setP2 NOTIFY p2Changed)
  Q_PROPERTY(vornsys::math::Vec3 p3 READ p3 WRITE setP3 NOTIFY p3Changed)
  Q_PROPERTY(vornsys::math::Vec3 p4 READ p4 WRITE setP4 NOTIFY p4Changed)
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

 public:
  // Width of the outline in pixels.
  static constexpr double outlineThickness_ = 0.9;

  QuadEntity(const std::string& name, const math::Vec3& p1, const math::Vec3& p2, const math::Vec3& p3,
             const math::Vec3& p4, double listenerHeight, double rotation, QColor color);

  const math::Vec3& p1() const { return p1_; }
  const math::Vec3& p2() const { return p2_; }
  const math::Vec3& p3() const { return p3_; }
  const math::Vec3& p4() const { return p4_; }
  void setP1(const math::Vec3& value);
  void setP2(const math::Vec3& value);
  void setP3(const math::Vec3& value);
  void setP4(const math::Vec3& value);
  // Stores value in corner when it moved, marking the entity dirty; emits nothing, the
  // caller emits the corner's signal on true.
  bool setPoint(const math::Vec3& value, math::Vec3& corner);

  QColor color() const { return color_; }
  void setColor(QColor color);
  double listenerHeight() const { return listenerHeight_; }
  void setListenerHeight(double height);
  bool listenerHeightEnabled() const { return listenerHeightEnabled_; }
  void setListenerHeightEnabled(bool enabled);
  // The opacity of the fill while the surface is drawn transparent.
  double transparency() const { return transparency_; }
  void setTransparency(double opacity) { transparency_ = opacity; }
  double rotation() const { return rotation_; }
  // Turns the surface about the vertical line through the middle of its p1-p4 edge.
  void setRotation(double angle);

  std::shared_ptr<HitPoint> HitTest(const math::Ray& ray, std::shared_ptr<Entity> self,
                                    double pixelsPerMeter) override;
  math::BBox boundingBox() const override;
  void HandleSelectionChanged() override;
  bool RebuildGeometry() override;

 signals:
  void p1Changed();
  void p2Changed();
  void p3Changed();
  void p4Changed();
  void colorChanged(QColor color);

 private:
  bool HitsBody(const math::Ray& localRay, double& t) const;
  bool HitsEdge(const math::Ray& localRay, double tolerance, double& t) const;

  double transparency_ = 0.5;
  math::Vec3 p1_, p2_, p3_, p4_;
  QColor color_;
  double rotation_ = 0.0;
  double listenerHeight_ = 1.0;
  bool listenerHeightEnabled_ = true;
};

}  // namespace vornsys::view
