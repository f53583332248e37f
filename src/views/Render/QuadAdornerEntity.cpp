/*
 * Builds and picks the adorner drawn over a selected surface. RebuildGeometry reads the surface's
 * corners through its transform and moves them toward the viewer into corners_. It draws a widened
 * opaque outline and, unless the surface is locked, handle discs through AddHandles and AddHandle,
 * which also fill handles_ for picking. HitTest tries those handles first and then the quad's two
 * triangles. The highlighted field from setHighlight and the corner from ShowTooltip are read at
 * the next rebuild; the tooltip is then placed and added as one more geometry.
 */
#include "src/views/Render/QuadAdornerEntity.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "src/data/Settings/AppSettings.h"
#include "src/data/Settings/UiSettings.h"
#include "src/views/Render/GeometryGL.h"
#include "src/views/Render/HitPoint.h"
#include "src/views/Render/PickMath.h"
#include "src/views/Render/QuadEntity.h"
#include "src/views/Render/TooltipQP.h"
#include "src/views/Render/Viewport.h"

namespace vornsys::view {

namespace {

// 1 m shows as 3.28 ft, and 2.5 m as 8.20 ft.
constexpr double kFeetPerMetre = 1.0 / 0.3048;
// The adorner's outline is a quarter wider than the surface's own.
constexpr double kOutlineWidening = 1.25;
// Handles lie just in front of the outline, and the P0 dot just in front of its handle.
constexpr double kHandleLift = 1.01;
constexpr double kLargeHandlePixels = 5.0;
constexpr double kSmallHandlePixels = 3.0;
// Distance of the rotation handle from the back-edge midpoint.
constexpr double kRotationArmPixels = 9.0;
// Picks reach twice a handle's drawn radius.
constexpr double kHandlePickScale = 2.0;
// The tooltip sits this far right of and below its corner, and this far inside the view.
constexpr int kTooltipOffset = 20;
constexpr int kTooltipMargin = 5;

using Vec3 = math::Vec3;

// One coordinate of the tooltip's top-left corner: beside the point, but pulled back
// inside the view when the box would reach past its far edge or before its near edge.
int TooltipCoordinate(int screen, int extent, int viewExtent) {
  // With screen 100, box width 50 and view 800, the min term is 0 and the result is 120. At screen
  // 780 the term is 794 - 849 = -55, so the box starts at 745 and stays inside. Any result below 5
  // becomes 5.
  const int placed = screen + kTooltipOffset + std::min(0, (viewExtent - 6) - (screen + 19 + extent));
  return std::max(placed, kTooltipMargin);
}

}  // namespace

QString TooltipFormat(const math::Vec3& point, bool metric) {
  const double factor = metric ? 1.0 : kFeetPerMetre;
  return QString::asprintf("X: %.2f\nY: %.2f\nZ: %.2f", point.x * factor, point.y * factor, point.z * factor);
}

// PointIsHighlighted looks fields up here, and a field with no entry (None, for one) highlights
// nothing. Width fields move two corners, while back depth and height also move the back-edge
// handle.
const std::map<PropertyFieldId::FieldId, std::vector<QuadAdornerEntity::PointId>>
    QuadAdornerEntity::PROP_TO_POINT_MAP = {
        {PropertyFieldId::Quad_P0X, {Origin}},
        {PropertyFieldId::Quad_P0Y, {Origin}},
        {PropertyFieldId::Quad_P0Z, {Origin}},
        {PropertyFieldId::Quad_FrontWidth, {Corner1, Corner4}},
        {PropertyFieldId::Quad_BackWidth, {Corner2, Corner3}},
        {PropertyFieldId::Quad_BackDepth, {Corner2, Corner3, BackEdge}},
        {PropertyFieldId::Quad_BackHeight, {Corner2, Corner3, BackEdge}},
        {PropertyFieldId::Quad_Rotation, {Rotation}},
        {PropertyFieldId::Quad_P1X, {Corner1}},
        {PropertyFieldId::Quad_P1Y, {Corner1}},
        {PropertyFieldId::Quad_P1Z, {Corner1}},
        {PropertyFieldId::Quad_P2X, {Corner2}},
        {PropertyFieldId::Quad_P2Y, {Corner2}},
        {PropertyFieldId::Quad_P2Z, {Corner2}},
        {PropertyFieldId::Quad_P3X, {Corner3}},
        {PropertyFieldId::Quad_P3Y, {Corner3}},
        {PropertyFieldId::Quad_P3Z, {Corner3}},
        {PropertyFieldId::Quad_P4X, {Corner4}},
        {PropertyFieldId::Quad_P4Y, {Corner4}},
        {PropertyFieldId::Quad_P4Z, {Corner4}},
};

QuadAdornerEntity::QuadAdornerEntity(Viewport& viewport, std::shared_ptr<Entity> adorned, bool sideView,
                                     double viewOffset)
    : AdornerEntity(AdornerName("QuadAdornerEntity", adorned), viewport, adorned, viewOffset), sideView_(sideView) {
  // The tooltip is made once and reused; PlaceTooltip only refreshes its text and position.
  tooltip_ = std::make_shared<qpainter::TooltipQP>();
  // The box only grows while a corner is dragged, so changing digits do not make it jitter.
  tooltip_->KeepMaxWidth(true, 0);
}

QuadAdornerEntity::~QuadAdornerEntity() {
  handles_.clear();
  tooltip_.reset();
}

void QuadAdornerEntity::setHighlight(PropertyFieldId::FieldId field) {
  highlightedField_ = field;
  setDirty(true);
}

bool QuadAdornerEntity::PointIsHighlighted(PointId point) const {
  const auto entry = PROP_TO_POINT_MAP.find(highlightedField());
  if (entry == PROP_TO_POINT_MAP.end()) return false;
  // For example, with Quad_BackWidth highlighted, Corner2 and Corner3 get the ring and BackEdge
  // does not.
  return std::find(entry->second.begin(), entry->second.end(), point) != entry->second.end();
}

void QuadAdornerEntity::ShowTooltip(bool show, bool metric, int corner) {
  if (!show) {
    // Hiding sets the corner to -1, which RebuildGeometry reads as no tooltip.
    corner = -1;
  } else if (corner < 0 || corner > 4) {
    // A show request with a corner outside 0..4 keeps the current corner and takes only the units.
    metric_ = metric;
    return;
  }
  // Only a change of corner marks the entity dirty. A change of units alone shows at the next
  // rebuild that happens for another reason.
  if (corner != tooltipCorner_) {
    tooltipCorner_ = corner;
    setDirty(true);
  }
  metric_ = metric;
}

void QuadAdornerEntity::SetTooltipTheme(const QString& fontFamily, int pointSize, QColor pen, QColor fill) {
  if (tooltip_) tooltip_->SetTheme(fontFamily, pointSize, pen, fill);
}

void QuadAdornerEntity::AddHandle(std::shared_ptr<opengl::GeometryGL> geometry, const Vec3& position,
                                  const Vec3& offset, double size, const QColor& colour, AdornerDetail detail,
                                  PointId point) {
  const Vec3 centre = position + offset;
  // A null geometry records a pick target without drawing. AdornerDetail::None draws without
  // recording, as the P0 dot does.
  if (geometry) AddHandleDisc(*geometry, centre, size, colour, PointIsHighlighted(point));
  // The pick radius is twice the drawn size, so a corner disc of 5 pixel units is picked within
  // 10.
  if (detail != AdornerDetail::None) handles_.push_back({centre, kHandlePickScale * size, detail});
}

bool QuadAdornerEntity::RebuildGeometry() {
  auto surface = std::dynamic_pointer_cast<QuadEntity>(adorned());
  // Only a QuadEntity is adorned; for anything else the previous geometry and handles stay and
  // false is returned.
  if (!surface) return false;
  geometries_.clear();
  handles_.clear();

  QColor outlineColour = surface->color();
  // The outline is opaque even when the surface colour carries alpha.
  outlineColour.setAlphaF(1.0);
  const Vec3 toward = TowardViewer();
  const math::Mat4& t = surface->transform();
  const Vec3 local[4] = {surface->p1(), surface->p2(), surface->p3(), surface->p4()};
  // corners_[0..3] hold p1..p4 in world space plus the viewer offset; the outline, the handles and
  // HitTest all use these points.
  for (int i = 0; i < 4; ++i) corners_[i] = t.TransformPoint(local[i]) + toward;

  auto outline = std::make_shared<opengl::GeometryGL>();
  // (i + 1) % 4 closes the loop: at i = 3 the line runs from p4 back to p1.
  for (int i = 0; i < 4; ++i) {
    outline->addLine(corners_[i], corners_[(i + 1) % 4], outlineColour,
                     QuadEntity::outlineThickness_ * kOutlineWidening, Vec3());
  }
  geometries_.push_back(outline);

  // A locked surface gets no handles, so handles_ stays empty and only the body can be picked.
  if (!surface->locked()) AddHandles(*surface, toward);
  if (visible() != surface->visible()) setVisible(surface->visible());
  // The tooltip is placed again at every rebuild while a corner is shown, so it follows the
  // dragged corner.
  if (tooltipCorner_ != -1 && tooltip_) PlaceTooltip(*surface);
  return true;
}

void QuadAdornerEntity::AddHandles(const QuadEntity& surface, const Vec3& towardViewer) {
  auto handles = std::make_shared<opengl::GeometryGL>();
  const double u = Pixel();
  // Handles sit 1.01 times the outline's offset toward the viewer, just in front of it.
  const Vec3 lift = towardViewer * kHandleLift;
  const QColor colour = surface.color();
  const auto& c = corners_;
  const AdornerDetail cornerDetails[4] = {AdornerDetail::Corner1, AdornerDetail::Corner2, AdornerDetail::Corner3,
                                          AdornerDetail::Corner4};
  const PointId cornerPoints[4] = {Corner1, Corner2, Corner3, Corner4};
  // Handle i sits on corners_[i], so Corner1 is at p1 and Corner4 is at p4.
  for (int i = 0; i < 4; ++i) {
    AddHandle(handles, c[i], lift, kLargeHandlePixels * u, colour, cornerDetails[i], cornerPoints[i]);
  }
  // In a side view the four corner handles are all there is.
  if (!sideView_) {
    // P0, the midpoint of the p4-p1 edge, is both the Edge4 handle and the origin that is
    // highlighted.
    const Vec3 origin = (c[3] + c[0]) / 2.0;
    const Vec3 back = (c[1] + c[2]) / 2.0;
    const double small = kSmallHandlePixels * u;
    AddHandle(handles, (c[0] + c[1]) / 2.0, lift, small, colour, AdornerDetail::Edge1, NoPoint);
    AddHandle(handles, back, lift, small, colour, AdornerDetail::Edge2, BackEdge);
    AddHandle(handles, (c[2] + c[3]) / 2.0, lift, small, colour, AdornerDetail::Edge3, NoPoint);
    // P0 is as large as a corner, and carries a dot that tells it apart.
    AddHandle(handles, origin, lift, kLargeHandlePixels * u, colour, AdornerDetail::Edge4, Origin);
    const bool day = AppSettings::Instance()->GetUiSettings()->getTheme() == UiTypes::Day;
    // The dot is white in the Day theme and black otherwise. It has twice the handle's lift factor
    // and cannot be picked.
    AddHandle(handles, origin, lift * kHandleLift, small, QColor(day ? "#FFFFFF" : "#000000"), AdornerDetail::None,
              NoPoint);
    const double r = surface.rotation();
    // The arm is 9 times Pixel() from the back midpoint: along +x when the rotation is 0, and
    // along +y at pi/2.
    const Vec3 arm = Vec3(std::cos(r), std::sin(r), 0.0) * (kRotationArmPixels * u);
    AddHandle(handles, back + arm, lift, small, colour, AdornerDetail::Rotation, Rotation);
  }
  addGeometry(handles);
}

void QuadAdornerEntity::PlaceTooltip(const QuadEntity& surface) {
  const Vec3 local[5] = {(surface.p1() + surface.p4()) / 2.0, surface.p1(), surface.p2(), surface.p3(), surface.p4()};
  // Index 0 is P0 and 1..4 are p1..p4, matching ShowTooltip's range. The text shows world
  // coordinates without the viewer offset.
  const Vec3 world = surface.transform().TransformPoint(local[tooltipCorner_]);
  const auto screen = viewport().WorldToScreen(world);
  tooltip_->SetText(TooltipFormat(world, metric_));
  const QSize size = tooltip_->size();
  // Each axis is placed on its own, against the view's width or height.
  tooltip_->SetPos(TooltipCoordinate(screen.first, size.width(), viewport().width()),
                   TooltipCoordinate(screen.second, size.height(), viewport().height()));
  // As a geometry, the tooltip is painted by the renderer's QPainter pass with the rest of the
  // adorner.
  addGeometry(tooltip_);
}

std::shared_ptr<HitPoint> QuadAdornerEntity::HitTest(const math::Ray& ray, std::shared_ptr<Entity> self, double) {
  math::Mat4 inverse;
  try {
    inverse = transform().Inverse();
  } catch (const std::domain_error&) {
    return {};  // no frame to pick in (a transform from a file may be singular)
  }
  const math::Ray local = ray.Transform(inverse);
  // A hit carries the outline geometry, which is the first one built.
  const auto first = geometries_.empty() ? nullptr : geometries_.front();
  double t = 0.0;
  // Handles are tried before the body, so a handle over the surface wins. A handle hit names the
  // adorner itself.
  if (const Handle* handle = FirstHandleHit(handles_, local, t)) {
    return std::make_shared<HitPoint>(self, first, ray, handle->detail, t);
  }
  auto surface = std::dynamic_pointer_cast<QuadEntity>(adorned());
  if (!surface) return {};
  const auto& c = corners_;
  // The body is split along the c0-c2 diagonal, and a body hit names the surface rather than the
  // adorner.
  if (pick::IntersectTriangle(local, c[0], c[1], c[2], t) || pick::IntersectTriangle(local, c[2], c[3], c[0], t)) {
    return std::make_shared<HitPoint>(surface, first, ray, AdornerDetail::Body, t);
  }
  return {};
}

}  // namespace vornsys::view
