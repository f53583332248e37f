#pragma once

#include <QColor>
#include <array>
#include <mutex>
#include <string>

#include "acoustics/engine/ISurface.h"
#include "src/Utility/Math/Vector3T.h"
#include "src/data/SurfaceNode.h"

namespace vornsys {

// One flat four-cornered surface of the venue, and an occluder of the acoustics engine
// while it hangs in the scene tree. The surface is the triangles (p1, p2, p3) and
// (p3, p4, p1) carried by the node's own transform.
class QuadNode : public SurfaceNode, public acoustics::ISurface {
 public:
  QuadNode(const std::string& name, const math::Vec3& p1, const math::Vec3& p2, const math::Vec3& p3,
           const math::Vec3& p4, QColor color, double listenerHeight, double rotationZ);

  static Ptr FromPropertyMap(const PropertyMap& map);

  std::string TypeName() const override;
  void ToPropertyMap(PropertyMap& map) const override;
  void OnAdded(const Ptr& self) override;
  void OnRemoving(const Ptr& self) override;
  void setTransform(const math::Mat4& transform) override;
  std::shared_ptr<HitPoint> HitTest(const math::Ray& ray, const math::Mat4& pointMatrix,
                                    const math::Mat4& rayMatrix) override;
  // Runs on the engine's workers while the user interface may edit the surface: the
  // corners and the transform are read under the geometry lock, which every edit of
  // them takes, so a test never sees half an edit.
  bool hitTest(const math::Ray& ray, double maxDistance) const override;

  bool locked() const { return locked_; }
  void setLocked(bool locked) { locked_ = locked; }
  bool visible() const { return visible_; }
  void setVisible(bool visible) { visible_ = visible; }
  bool transparent() const { return transparent_; }
  void setTransparent(bool transparent) { transparent_ = transparent; }
  QColor color() const { return color_; }
  void setColor(QColor color) { color_ = color; }
  double listenerHeight() const { return listenerHeight_; }
  void setListenerHeight(double height) { listenerHeight_ = height; }
  bool listenerHeightEnabled() const { return listenerHeightEnabled_; }
  void setListenerHeightEnabled(bool enabled) { listenerHeightEnabled_ = enabled; }
  double rotationZ() const { return rotationZ_; }
  void setRotationZ(double radians) { rotationZ_ = radians; }

  math::Vec3 p1() const { return point(0); }
  math::Vec3 p2() const { return point(1); }
  math::Vec3 p3() const { return point(2); }
  math::Vec3 p4() const { return point(3); }
  void setP1(const math::Vec3& p) { setPoint(0, p); }
  void setP2(const math::Vec3& p) { setPoint(1, p); }
  void setP3(const math::Vec3& p) { setPoint(2, p); }
  void setP4(const math::Vec3& p) { setPoint(3, p); }
  std::array<math::Vec3, 4> points() const;
  void setPoints(const std::array<math::Vec3, 4>& points);

  // Corners and transform as one whole: the engine's workers read the surface while an
  // edit changes both, and must never see the corners of one edit with the transform of
  // another.
  struct Geometry {
    std::array<math::Vec3, 4> corners;
    math::Mat4 transform;
  };
  Geometry geometry() const;
  void setGeometry(const std::array<math::Vec3, 4>& corners, const math::Mat4& transform);

  // Möller-Trumbore with inclusive edges; hits nearer than 1e-6 are misses. t is the
  // distance along the (unit) direction.
  static bool IntersectTriangle(const math::Ray& ray, const math::Vec3& a, const math::Vec3& b, const math::Vec3& c,
                                double& t);
  // The nearer of the two triangles' hits (first triangle tried first).
  static bool IntersectQuad(const math::Ray& ray, const std::array<math::Vec3, 4>& corners, double& t);

 private:
  math::Vec3 point(int index) const;
  void setPoint(int index, const math::Vec3& p);
  void Register(const Ptr& self, bool add) const;

  bool locked_ = false;
  bool visible_ = true;
  bool transparent_ = false;
  QColor color_;
  double listenerHeight_;
  bool listenerHeightEnabled_ = true;
  std::array<math::Vec3, 4> corners_;
  double rotationZ_;
  mutable std::mutex geometryLock_;
};

}  // namespace vornsys
