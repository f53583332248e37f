// Handle and rotation drags of a selected surface on the VENUE page: a preview on the
// entity while the mouse moves, one undoable change on release.
#include <algorithm>
#include <cmath>

#include "src/data/QuadNode.h"
#include "src/views/Adapters/VenueTabAdapter.h"
#include "src/views/Render/HitPoint.h"
#include "src/views/Render/QuadAdornerEntity.h"
#include "src/views/Render/QuadEntity.h"
#include "src/views/Render/VenueView3D.h"

namespace vornsys {

namespace {

using Vec3 = math::Vec3;
using Detail = view::AdornerDetail;

// Angles are in radians. kSnapStep is twice kSixteenthTurnHalf, so adding the latter before the
// floor rounds to the nearest step.
constexpr double kQuarterTurn = 1.5707963267948966;
constexpr double kSixteenthTurnHalf = 0.19634954084936207;
constexpr double kSnapStep = 0.39269908169872414;

// Both tests rely on Corner1 to Corner4 and Edge1 to Edge4 forming unbroken runs in AdornerDetail.
bool IsCorner(Detail d) { return d >= Detail::Corner1 && d <= Detail::Corner4; }
bool IsEdge(Detail d) { return d >= Detail::Edge1 && d <= Detail::Edge4; }

// The local point a handle stands for.
Vec3 HandlePoint(view::QuadEntity const& q, Detail detail) {
  switch (detail) {
    case Detail::Corner1:
      return q.p1();
    case Detail::Corner2:
      return q.p2();
    case Detail::Corner3:
      return q.p3();
    case Detail::Corner4:
      return q.p4();
    case Detail::Edge1:
      return (q.p1() + q.p2()) / 2.0;
    case Detail::Edge2:
      return (q.p2() + q.p3()) / 2.0;
    case Detail::Edge3:
      return (q.p3() + q.p4()) / 2.0;
    default:
      // Edge4 and any other detail fall back to the midpoint of p1 and p4, which is the pivot.
      return (q.p1() + q.p4()) / 2.0;
  }
}

Vec3 Pivot(view::QuadEntity const& q) { return q.transform().TransformPoint((q.p1() + q.p4()) / 2.0); }

}  // namespace

void VenueTabAdapter::ProcessAdornerEditStart(view::MouseAction const& action) {
  if (!action.hit) return;
  auto adorner = std::dynamic_pointer_cast<view::QuadAdornerEntity>(action.hit->entity);
  if (!adorner) return;
  auto surface = std::dynamic_pointer_cast<view::QuadEntity>(adorner->adorned());
  if (!surface) return;
  std::vector<EntityPtr> others;
  // Every other selected entity is dropped from the selection, so the drag edits only the grabbed
  // surface.
  for (unsigned long long id : selectionManager().getSetSelected()) {
    if (id == surface->GetId()) continue;
    auto const& entities = EntitiesForId(id);
    if (!entities.empty()) others.push_back(*entities.begin());
  }
  if (!others.empty()) ChangeEntitySelection(false, others, true, false);
  const Detail detail = action.hit->detail;
  // Any other detail starts nothing.
  if (IsCorner(detail) || IsEdge(detail)) {
    StartMouseDrag(action, surface);
  } else if (detail == Detail::Rotation) {
    StartMouseRotate(action, surface);
  }
}

void VenueTabAdapter::StartMouseDrag(view::MouseAction const& action, QuadEntityPtr const& surface) {
  if (!action.hit || !surface || !GetViewById(action.viewId)) return;
  // Hidden or locked surfaces do not start a drag.
  if (!surface->visible() || surface->locked()) return;
  view::VenueView3D* view = GetViewById(action.viewId);
  QuadNodePtr node = QuadNodeOf(surface->GetId());
  // The start corners (local) and the start pivot (world) are captured so the commit can measure
  // the whole drag.
  const std::array<Vec3, 4> startCorners = {surface->p1(), surface->p2(), surface->p3(), surface->p4()};
  const Vec3 startPivot = Pivot(*surface);
  const Detail detail = action.hit->detail;
  EntityPtr adornerEntity = action.hit->entity;
  if (auto adorner = std::dynamic_pointer_cast<view::QuadAdornerEntity>(adornerEntity)) {
    if (IsCorner(detail)) adorner->ShowTooltip(true, IsMetric(), static_cast<int>(detail) - 1);
    const bool day = dayTheme();
    adorner->SetTooltipTheme(view->font().family(), view->font().pointSize(),
                             QColor(day ? QStringLiteral("#242424") : QStringLiteral("#F8F8F8")),
                             QColor(day ? QStringLiteral("#F8F8F8") : QStringLiteral("#575757")));
  }
  // The commit callback runs when the drag ends, and the modify callback runs on each mouse move.
  StartIncrementalEdit(
      "Quad shape drag", action,
      [this, surface, node, adornerEntity, startCorners, startPivot](bool modified, view::MouseAction const& last) {
        CommitHandleDrag(modified, last, surface, node, adornerEntity, startCorners, startPivot);
      },
      [this, surface, node, detail](view::MouseAction const& now) { ModifyHandleDrag(now, surface, node, detail); });
}

void VenueTabAdapter::ModifyHandleDrag(view::MouseAction const& action, QuadEntityPtr const& surface,
                                       QuadNodePtr const& node, Detail detail) {
  // Locking the surface mid-drag stops the preview.
  if (surface->locked()) return;
  view::VenueView3D* view = GetViewById(action.viewId);
  if (!view) return;
  math::Mat4 inverse;
  // A surface whose transform cannot be inverted skips this step.
  if (!LocalInverse(*surface, inverse)) return;
  const Vec3 world = surface->transform().TransformPoint(HandlePoint(*surface, detail));
  const auto screen = view->viewport().WorldToScreen(world);
  // The lower bound of 0.001 keeps the divisions below from dividing by zero.
  const double ppm = std::max(view->viewport().pixelsPerMeter(), 0.001);
  const double mx = action.position.x(), my = action.position.y();
  const bool side = view == sideView();
  Vec3 delta;
  if (side) {
    // In the side view only the vertical mouse offset counts, and it moves z. Screen y grows
    // downward, so with the handle at y 300, the mouse at 250 and 50 pixels per metre, z rises by
    // 1.
    delta = Vec3(0, 0, (screen.second - my) / ppm);
  } else {
    double g = surface->rotation();
    // Edge2 and Edge4 move along the rotation direction; edges 1 and 3 and the corners move a
    // quarter turn from it.
    if (detail != Detail::Edge2 && detail != Detail::Edge4) g += kQuarterTurn;
    // The mouse offset is projected onto that direction. With g 0, the mouse 100 pixels right and
    // 50 pixels per metre, s is 100 and d is (2,0,0).
    const double s = (mx - screen.first) * std::cos(g) + (screen.second - my) * std::sin(g);
    const Vec3 d = Vec3(std::cos(g), std::sin(g), 0) * (s / ppm);
    // Subtracting the transformed origin removes the translation, leaving the direction in local
    // coordinates.
    delta = inverse.TransformPoint(d) - inverse.TransformPoint(Vec3());
  }
  // Symmetry applies only in the plan view. Without the modifier, corners move symmetrically; with
  // it, edges do instead.
  const bool symmetric = !side && (action.modifier ? IsEdge(detail) : IsCorner(detail));
  Vec3 d[4];
  // A corner moves its own point; an edge moves both of its end points.
  switch (detail) {
    case Detail::Corner1:
      d[0] = delta;
      break;
    case Detail::Corner2:
      d[1] = delta;
      break;
    case Detail::Corner3:
      d[2] = delta;
      break;
    case Detail::Corner4:
      d[3] = delta;
      break;
    case Detail::Edge1:
      d[0] = d[1] = delta;
      break;
    case Detail::Edge2:
      d[1] = d[2] = delta;
      break;
    case Detail::Edge3:
      d[2] = d[3] = delta;
      break;
    case Detail::Edge4:
      d[0] = d[3] = delta;
      break;
    default:
      break;
  }
  // This is a preview only: not undoable, and not applied to the node.
  ModifyQuadPoints(node, Vec3(), d[0], d[1], d[2], d[3], false, false, symmetric, Only);
  UpdateViews();
}

void VenueTabAdapter::CommitHandleDrag(bool modified, view::MouseAction const&, QuadEntityPtr const& surface,
                                       QuadNodePtr const& node, EntityPtr const& adornerEntity,
                                       std::array<Vec3, 4> const& start, Vec3 const& startPivot) {
  // The tooltip is hidden even when nothing changed.
  if (auto adorner = std::dynamic_pointer_cast<view::QuadAdornerEntity>(adornerEntity)) {
    adorner->ShowTooltip(false, IsMetric(), -1);
  }
  if (!modified) return;
  // Measures the net change of the whole drag: the pivot shift in world coordinates and each
  // corner's local delta.
  const Vec3 t = Pivot(*surface) - startPivot;
  const Vec3 d1 = surface->p1() - start[0], d2 = surface->p2() - start[1], d3 = surface->p3() - start[2],
             d4 = surface->p4() - start[3];
  // The preview goes back to the exact start, whatever the rules made of each step.
  surface->setP1(start[0]);
  surface->setP2(start[1]);
  surface->setP3(start[2]);
  surface->setP4(start[3]);
  // Pre-multiplying by the opposite translation removes the preview's pivot shift.
  surface->setTransform(math::Mat4::Translation(-t) * surface->transform());
  surface->setDirty(true);
  // Applied to the node once, undoable. Symmetric is false because the measured deltas already
  // hold the mirrored corners.
  ModifyQuadPoints(node, t, d1, d2, d3, d4, true, true, false, Only);
  if (auto entity = QuadEntityOf(node)) FillPanelFromEntity(entity);
  UpdateViews();
}

void VenueTabAdapter::StartMouseRotate(view::MouseAction const& action, QuadEntityPtr const& surface) {
  view::VenueView3D* view = GetViewById(action.viewId);
  if (!view || !surface || surface->locked() || !surface->visible()) return;
  // The start rotation and transform are captured so the commit can restore them before applying
  // the net change.
  const double r0 = surface->rotation();
  const math::Mat4 startTransform = surface->transform();
  QuadNodePtr node = QuadNodeOf(surface->GetId());
  StartIncrementalEdit(
      "Quad rotate", action,
      [this, surface, node, r0, startTransform](bool modified, view::MouseAction const&) {
        // The net turn c - r0 is applied as a single change.
        if (!modified) return;
        const double c = surface->rotation();
        // Taken back to the exact start, then applied once as one change.
        surface->setRotation(r0);
        surface->setTransform(startTransform);
        surface->setDirty(true);
        ModifyQuadRotation(node, c - r0, true, true);
        FillPanelFromEntity(surface);
        UpdateViews();
      },
      [this, surface, node](view::MouseAction const& now) {
        view::VenueView3D* v = GetViewById(now.viewId);
        if (!v || surface->locked()) return;
        const auto pivot = v->viewport().WorldToScreen(Pivot(*surface));
        const double dx = now.position.x() - pivot.first, dy = now.position.y() - pivot.second;
        // A mouse exactly on the pivot gives no angle, so that step is skipped.
        if (dx == 0 && dy == 0) return;
        const Vec3 back = (surface->p2() + surface->p3()) / 2.0;
        const double o = std::atan2(back.y, back.x);
        // Subtracting the local back-midpoint angle o makes the back edge follow the mouse. Using
        // -dy turns the downward screen y into an upward angle.
        double a = std::atan2(-dy, dx) - o;
        // For example, a = 0.5 gives floor(0.696 / 0.3927) = 1, which snaps a to 0.3927.
        if (now.modifier) a = std::floor((a + kSixteenthTurnHalf) / kSnapStep) * kSnapStep;
        // The preview is passed as a change from the current rotation, neither undoable nor
        // applied to the node.
        ModifyQuadRotation(node, a - surface->rotation(), false, false);
        FillPanelFromEntity(surface);
        UpdateViews();
      });
}

}  // namespace vornsys
