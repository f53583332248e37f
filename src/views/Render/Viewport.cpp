/*
 * Maps between widget pixels and world points for one orthographic view and keeps the projection,
 * the cached pick transform and the world box the view sees in step with each other. Anything that
 * changes size, zoom or camera position ends in UpdateScaling or UpdateBoundingBox, so the box is
 * recomputed and boundingBoxChanged goes out. The relative anchor is shared state: while its x is
 * 0 or more, a resize or a new initial position moves the camera to keep that point in place;
 * panning, moving and zooming set it back to -1.
 */
#include "src/views/Render/Viewport.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "src/Utility/Math/FuzzyEqual.h"
#include "src/views/Render/PickMath.h"

namespace vornsys::view {

namespace {
// Floor for the zoom, so dividing by pixelsPerMeter() never divides by zero.
constexpr double kMinimumPixelsPerMeter = 0.001;
constexpr double kNear = 0.001;
constexpr double kFar = 10000.0;
// Pick rays start this far behind the camera plane, so everything in front of that
// plane lies ahead of them.
constexpr double kRayBackOff = 5000.0;
// How far each corner ray is followed when the view box is built, measured from a ray origin that
// already sits 5000 m behind the camera.
constexpr double kViewDepth = 20000.0;
}  // namespace

Viewport::Viewport() {
  UpdateScaling();
  // At construction the anchor still holds its -1 default, so this runs only if that default is
  // changed.
  if (relativeAnchor_.x >= 0.0) UpdateOriginPosition();
  UpdateBoundingBox();
}

// Clamped on read as well, so every caller sees at least 0.001.
double Viewport::pixelsPerMeter() const { return std::max(pixelsPerMeter_, kMinimumPixelsPerMeter); }

void Viewport::setPixelsPerMeter(double value) {
  // Returns before the anchor is cleared, so a zero leaves the view untouched.
  if (value == 0.0) return;
  ClearAnchor();
  pixelsPerMeter_ = std::max(value, kMinimumPixelsPerMeter);
  UpdateScaling();
  emit pixelsPerMeterChanged(pixelsPerMeter());
}

void Viewport::Resize(int width, int height) {
  width_ = width;
  height_ = height;
  UpdateScaling();
  // Keeps the anchored point at its place in the view until the user pans or zooms.
  if (relativeAnchor_.x >= 0.0) UpdateOriginPosition();
}

void Viewport::UpdateScaling() {
  const double w = width_ / pixelsPerMeter(), h = height_ / pixelsPerMeter();
  const double left = -w / 2, right = w / 2, bottom = -h / 2, top = h / 2;
  projection_ = math::Mat4();
  // A zero-sized widget gives equal bounds; the projection then keeps Mat4's default instead of
  // dividing by zero.
  if (!math::FuzzyEqual(left, right) && !math::FuzzyEqual(bottom, top)) {
    // Example: 100 px at 50 px/m is 2 m wide, so left is -1, right is 1, and this entry is 2 / 2 =
    // 1.
    projection_(0, 0) = 2.0 / (right - left);
    projection_(0, 3) = -(right + left) / (right - left);
    projection_(1, 1) = 2.0 / (top - bottom);
    projection_(1, 3) = -(top + bottom) / (top - bottom);
    projection_(2, 2) = -2.0 / (kFar - kNear);
    projection_(2, 3) = -(kFar + kNear) / (kFar - kNear);
  }
  // The pick transform and the box depend on the new size and zoom, so both are rebuilt before the
  // change flags are set.
  CacheRaycastingTransform();
  UpdateBoundingBox();
  changed_ = true;
  camera_.setChanged(true);
}

void Viewport::CacheRaycastingTransform() {
  const double ppm = pixelsPerMeter();
  // Moves the pixel origin to the widget centre, then turns pixels into metres and flips y,
  // because pixels count downward. Example: at 100 x 100 px and 50 px/m, pixel (100, 0) becomes
  // (50, -50) and then (1, 1) m.
  const math::Mat4 pixelToCamera = math::Mat4::Scale({1.0 / ppm, -1.0 / ppm, 1.0 / ppm}) *
                                   math::Mat4::Translation({-width_ / 2.0, -height_ / 2.0, 0.0});
  // Applied right to left: pixel to camera plane, into the world through the inverted camera
  // matrix, then back along the view direction.
  raycasting_ =
      math::Mat4::Translation(camera_.worldForward() * -kRayBackOff) * camera_.matrix().Inverse() * pixelToCamera;
}

// Rebuilt on every call, because the camera may have moved since the last cache.
const math::Mat4& Viewport::RaycastingMatrix() {
  CacheRaycastingTransform();
  return raycasting_;
}

math::Ray Viewport::ScreenCoordToRay(int x, int y) {
  const math::Vec3 origin = RaycastingMatrix().TransformPoint({double(x), double(y), 0.0});
  return math::Ray(origin, camera_.worldForward());
}

std::pair<int, int> Viewport::WorldToScreen(const math::Vec3& point) {
  const math::Vec3 pixel = RaycastingMatrix().Inverse().TransformPoint(point);
  // The cast truncates toward zero, so -0.5 and 0.5 both land on pixel 0.
  return {static_cast<int>(pixel.x), static_cast<int>(pixel.y)};
}

void Viewport::UpdateBoundingBox() {
  // Four widget corners; each gives a near and a far point, so eight points go into the box.
  const int corners[4][2] = {{0, 0}, {width_, 0}, {0, height_}, {width_, height_}};
  std::vector<math::Vec3> points;
  for (const auto& corner : corners) {
    const math::Ray ray = ScreenCoordToRay(corner[0], corner[1]);
    points.push_back(ray.origin);
    points.push_back(ray.PointAt(kViewDepth));
  }
  viewBox_ = pick::BoxAround(points);
  emit boundingBoxChanged(viewBox_);
}

void Viewport::MoveCamera(const math::Vec3& delta) {
  ClearAnchor();
  // The anchor is cleared even for a zero move; only the camera update is skipped.
  if (delta.x == 0.0 && delta.y == 0.0 && delta.z == 0.0) return;
  camera_.setPosition(camera_.position() + delta);
  UpdateBoundingBox();
}

void Viewport::relativePan(double dx, double dy) {
  ClearAnchor();
  camera_.matrix();
  // Brings the pick transform up to date before it is used to measure the view.
  if (changed_ || camera_.changed()) UpdateScaling();
  // Half the span from the bottom-left to the top-right corner ray origins.
  const math::Vec3 half = (ScreenCoordToRay(width_, 0).origin - ScreenCoordToRay(0, height_).origin) / 2.0;
  const double across = std::sqrt(half.x * half.x + half.y * half.y);
  // Example: a view 2 m across in XY gives across = 1, so dx = 0.5 moves the camera 0.5 m along
  // its right axis.
  camera_.setPosition(camera_.position() + camera_.worldRight() * (dx * across) + camera_.worldUp() * (dy * half.z));
}

void Viewport::setInitialCameraPosition(const math::Vec3& position, const math::Vec3& relativeAnchor) {
  initialCameraPosition_ = position;
  relativeAnchor_ = relativeAnchor;
  // Until the widget has a real width the view box is meaningless; the anchor is applied on the
  // next Resize instead.
  if (width_ >= 2) UpdateOriginPosition();
}

void Viewport::UpdateOriginPosition() {
  const math::Vec3 right = camera_.worldRight(), up = camera_.worldUp();
  const math::Vec3 extent = viewBox_.max - viewBox_.min;
  const math::Vec3& p = initialCameraPosition_;
  const math::Vec3& a = relativeAnchor_;
  const math::Vec3& c = camera_.position();
  // The factor (right + up) is 0 along the viewing direction, which stays untouched.
  const math::Vec3 delta((right.x + up.x) * (p.x + extent.x * (0.5 - a.x) - c.x),
                         (right.y + up.y) * (p.y + extent.y * (0.5 - a.y) - c.y),
                         (right.z + up.z) * (p.z + extent.z * (0.5 - a.z) - c.z));
  // A camera already in place returns here and emits no box change.
  if (delta.x == 0.0 && delta.y == 0.0 && delta.z == 0.0) return;
  camera_.setPosition(c + delta);
  UpdateBoundingBox();
}

}  // namespace vornsys::view
