/*
 * Draws a surface's listener height in a side view. On each rebuild, the adorned quad's corners
 * are taken into world space. The surface counts as edge-on when its plane normal is nearly
 * perpendicular to the camera's forward direction. Only then, and only while the height is enabled
 * and the surface is visible, a dashed line is drawn between the leftmost and rightmost corners on
 * screen, raised by the height. The stored ends feed boundingBox, and zero ends mean nothing is
 * drawn.
 */
#include "src/views/Render/ListenerPlaneAdorner.h"

#include <cmath>
#include <vector>

#include "src/views/Render/GeometryGL.h"
#include "src/views/Render/PickMath.h"
#include "src/views/Render/QuadEntity.h"
#include "src/views/Render/Viewport.h"

namespace vornsys::view {

namespace {

// The view sees a surface edge-on when its normal is this close to across the view.
constexpr double kEdgeOnLimit = 0.001;
// Dash and gap length in pixels; it is divided by scale() to get the length in drawing units.
constexpr double kDashPixels = 10.0;

// Normal of the plane through the first three distinct corners; zero when there are
// fewer, or when they close back on the first.
math::Vec3 PlaneNormal(const math::Vec3 (&corners)[4]) {
  // Consecutive repeated corners are skipped, so A, A, B, C yields A, B, C. A repeat is only
  // compared with the last kept point.
  std::vector<math::Vec3> points{corners[0]};
  for (int i = 1; i < 4 && points.size() < 3; ++i) {
    if (!(corners[i] == points.back())) points.push_back(corners[i]);
  }
  // A, B, A passes the repeat check but has no area, so it gives a zero normal too.
  if (points.size() < 3 || points[0] == points[2]) return {};
  return (points[0] - points[1]).Cross(points[1] - points[2]).Normalized();
}

}  // namespace

ListenerPlaneAdorner::ListenerPlaneAdorner(Viewport& viewport, std::shared_ptr<Entity> adorned, double viewOffset)
    : AdornerEntity(AdornerName("ListenerPlaneAdorner", adorned), viewport, adorned, viewOffset) {
  lineColor_ = QColor(255, 0, 255, 255);
  setDirty(true);
}

void ListenerPlaneAdorner::setLineColor(const QColor& color) {
  if (color == lineColor_) return;
  lineColor_ = color;
  setDirty(true);
}

bool ListenerPlaneAdorner::RebuildGeometry() {
  // Reset first, so every early return leaves zero ends, which boundingBox reads as "not drawn".
  lineStart_ = lineEnd_ = math::Vec3();
  auto surface = std::dynamic_pointer_cast<QuadEntity>(adorned());
  if (!surface) return false;
  // Dropped before the visibility tests, so a hidden or tilted surface leaves no old line behind.
  geometries_.clear();

  const math::Mat4& t = surface->transform();
  const math::Vec3 corners[4] = {t.TransformPoint(surface->p1()), t.TransformPoint(surface->p2()),
                                 t.TransformPoint(surface->p3()), t.TransformPoint(surface->p4())};
  const math::Vec3 forward = viewport().camera().worldForward();
  // A degenerate surface has a zero normal, gives a dot product of 0, and so counts as edge-on.
  const bool edgeOn = std::fabs(PlaneNormal(corners).Dot(forward)) < kEdgeOnLimit;
  // Returns true: the rebuild succeeded and simply draws nothing. Only a non-quad gives false.
  if (!surface->listenerHeightEnabled() || !surface->visible() || !edgeOn) return true;

  // From the leftmost corner on screen to the rightmost.
  int left = 0, right = 0;
  int leftX = viewport().WorldToScreen(corners[0]).first, rightX = leftX;
  for (int i = 1; i < 4; ++i) {
    const int x = viewport().WorldToScreen(corners[i]).first;
    // Strict < keeps the first corner on a tie, while >= below takes the last. Four corners at the
    // same x give left 0 and right 3.
    if (x < leftX) left = i, leftX = x;
    if (x >= rightX) right = i, rightX = x;
  }
  const math::Vec3 raise(0.0, 0.0, surface->listenerHeight());
  lineStart_ = corners[left] + raise;
  lineEnd_ = corners[right] + raise;

  // The view offset goes only into the drawn copy; lineStart_ and lineEnd_ keep the raw ends.
  math::Vec3 start = lineStart_ + TowardViewer();
  math::Vec3 end = lineEnd_ + TowardViewer();
  ToCommonDepth(start, end);
  auto geometry = std::make_shared<opengl::GeometryGL>();
  // At scale 2, the dashes and gaps are 5 units each and the line is 0.5 wide, so they look the
  // same on screen at any zoom.
  const double dash = kDashPixels / scale();
  geometry->addLine(start, end, lineColor_, 1.0 / scale(), -forward, {dash, dash});
  addGeometry(geometry);
  return true;
}

void ListenerPlaneAdorner::ToCommonDepth(math::Vec3& start, math::Vec3& end) {
  const math::Mat4 screenToWorld = viewport().RaycastingMatrix();
  const math::Mat4 worldToScreen = screenToWorld.Inverse();
  math::Vec3 s = worldToScreen.TransformPoint(start);
  math::Vec3 e = worldToScreen.TransformPoint(end);
  // Depths 0.2 and 0.6 both become 0.4; x and y are kept, so the line keeps its screen position.
  s.z = e.z = (s.z + e.z) / 2.0;
  start = screenToWorld.TransformPoint(s);
  end = screenToWorld.TransformPoint(e);
}

math::BBox ListenerPlaneAdorner::boundingBox() const {
  // Ends that are both exactly at the origin are read as "no line".
  const bool drawn = lineStart_.x != 0.0 || lineStart_.y != 0.0 || lineStart_.z != 0.0 || lineEnd_.x != 0.0 ||
                     lineEnd_.y != 0.0 || lineEnd_.z != 0.0;
  if (!std::dynamic_pointer_cast<QuadEntity>(adorned()) || !drawn) return {};
  return pick::BoxAround({transform().TransformPoint(lineStart_), transform().TransformPoint(lineEnd_)});
}

}  // namespace vornsys::view
