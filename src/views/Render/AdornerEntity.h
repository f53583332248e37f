#pragma once

#include <QColor>
#include <memory>
#include <string>
#include <vector>

#include "src/Utility/Math/BBoxT.h"
#include "src/views/Render/AdornerDetail.h"
#include "src/views/Render/Entity.h"

namespace vornsys::opengl {
class GeometryGL;
}

namespace vornsys::view {

class Viewport;

// Base of the drag-handle overlays drawn over another entity, the adorned one. An
// adorner lies a fixed view offset nearer the camera than the scene, so it is never
// hidden, and sizes its handles and lines in pixels: it follows its view's zoom and the
// world box the view shows, and becomes dirty whenever the adorned entity does.
class AdornerEntity : public Entity {
  Q_OBJECT

 public:
  // A pickable handle of the last rebuild.
  struct Handle {
    math::Vec3 centre;  // world, including the handle's offset
    double radius;      // pick radius, metres
    AdornerDetail detail;
  };

  // Zoom never counts as less than this many pixels per metre, so handles stay finite.
  static constexpr double kMinScale = 0.1;

  AdornerEntity(const std::string& name, Viewport& viewport, std::shared_ptr<Entity> adorned, double viewOffset);
  ~AdornerEntity() override;

  // "<kind><adorned name>", with "nullptr" in place of a missing adorned entity.
  static std::string AdornerName(const std::string& kind, const std::shared_ptr<Entity>& adorned);

  // Pixels per metre of the view, at least kMinScale.
  double scale() const { return scale_; }
  void setScale(double pixelsPerMeter);
  // The world box seen by the view.
  const math::BBox& viewBox() const { return viewBox_; }
  void setBoundingBox(const math::BBox& box);

  Viewport& viewport() const { return viewport_; }
  const std::shared_ptr<Entity>& adorned() const { return adorned_; }
  // Metres toward the camera.
  double viewOffset() const { return viewOffset_; }

 protected:
  // The view offset as a world vector pointing toward the camera.
  math::Vec3 TowardViewer() const;
  // Metres per pixel at the current zoom.
  double Pixel() const { return 50.0 / scale_ * 0.02; }
  // A disc of radius size facing the camera, with a ring around it when highlighted.
  void AddHandleDisc(opengl::GeometryGL& geometry, const math::Vec3& centre, double size, const QColor& colour,
                     bool highlighted) const;
  // The first handle, in the order given, that the ray passes through (not the
  // nearest); null when none. t is the distance to its sphere.
  static const Handle* FirstHandleHit(const std::vector<Handle>& handles, const math::Ray& ray, double& t);

 private:
  double scale_ = 1.0;
  Viewport& viewport_;
  std::shared_ptr<Entity> adorned_;
  double viewOffset_;
  math::BBox viewBox_;
};

}  // namespace vornsys::view
