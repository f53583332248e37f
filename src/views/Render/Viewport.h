#pragma once

#include <QObject>
#include <utility>

#include "src/Utility/Math/BBoxT.h"
#include "src/Utility/Math/Matrix4x4T.h"
#include "src/Utility/Math/Ray.h"
#include "src/Utility/Math/Vector3T.h"
#include "src/Utility/MetaTypes.h"
#include "src/views/Render/Camera.h"

namespace vornsys::view {

// The orthographic projection of one view: widget size, zoom in pixels per metre, the
// mapping between widget pixels (x right, y down) and world points, the world box the
// view sees, and the view's camera.
class Viewport : public QObject {
  Q_OBJECT
  Q_PROPERTY(double pixelsPerMeter READ pixelsPerMeter WRITE setPixelsPerMeter NOTIFY pixelsPerMeterChanged)

 public:
  Viewport();

  double pixelsPerMeter() const;
  // 0 is ignored; smaller values become 0.001. Clears the anchor.
  void setPixelsPerMeter(double value);

  void Resize(int width, int height);
  void UpdateScaling();
  void CacheRaycastingTransform();
  const math::Mat4& RaycastingMatrix();
  void UpdateBoundingBox();
  // Moves the camera in the view plane so that the initial camera position shows at the
  // anchor's fraction of the view.
  void UpdateOriginPosition();

  // Pick ray of a pixel: same direction for every pixel, origin 5000 m behind the camera.
  math::Ray ScreenCoordToRay(int x, int y);
  std::pair<int, int> WorldToScreen(const math::Vec3& point);

  void MoveCamera(const math::Vec3& delta);
  // Pans by fractions of the view: dx of half its extent in the world's XY plane, dy of
  // half its extent along world Z.
  void relativePan(double dx, double dy);
  void setInitialCameraPosition(const math::Vec3& position, const math::Vec3& relativeAnchor);

  int width() const { return width_; }
  int height() const { return height_; }
  const math::BBox& viewBox() const { return viewBox_; }
  const math::Mat4& projectionMatrix() const { return projection_; }
  Camera& camera() { return camera_; }
  const Camera& camera() const { return camera_; }
  const math::Vec3& relativeAnchor() const { return relativeAnchor_; }
  void setRelativeAnchor(const math::Vec3& anchor) { relativeAnchor_ = anchor; }
  bool changed() const { return changed_; }
  void setChanged(bool value) { changed_ = value; }

 signals:
  void pixelsPerMeterChanged(double ppm);
  void boundingBoxChanged(vornsys::math::BBox bbox);

 private:
  void ClearAnchor() { relativeAnchor_ = {-1.0, -1.0, -1.0}; }

  bool changed_ = false;
  double pixelsPerMeter_ = 50.0;
  int width_ = 100;
  int height_ = 100;
  math::Mat4 raycasting_;
  math::Mat4 projection_;
  Camera camera_;
  math::BBox viewBox_;
  math::Vec3 initialCameraPosition_;
  math::Vec3 relativeAnchor_{-1.0, -1.0, -1.0};
};

}  // namespace vornsys::view
