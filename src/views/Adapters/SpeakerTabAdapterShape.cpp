// Beam shapes: the adorners of the page and its mouse handlers, presses on the beam-shape
// adorner, handle drags in the side view, typed angles and distances, and the one
// operation that changes a beam's shape.
#include <cmath>
#include <memory>

#include "acoustics/beam/BeamConstraints.h"
#include "acoustics/beam/BeamConstraintsSpiral.h"
#include "src/Utility/CommandProcessor.h"
#include "src/Utility/GenericFunctorCommand.h"
#include "src/Utility/Math/FuzzyEqual.h"
#include "src/data/BeamSpeakerClusterNode.h"
#include "src/views/Adapters/SpeakerEntityHelper.h"
#include "src/views/Adapters/SpeakerTabAdapter.h"
#include "src/views/Render/AdornerDetail.h"
#include "src/views/Render/BeamSpeakerAdornerEntity.h"
#include "src/views/Render/BeamSpeakerEntity.h"
#include "src/views/Render/HitPoint.h"
#include "src/views/Render/ListenerPlaneAdorner.h"
#include "src/views/Render/QuadEntity.h"
#include "src/views/Render/SpeakerAdornerEntity.h"
#include "src/views/Render/SpeakerLinesAdornerEntity.h"
#include "src/views/Render/SpeakerPlanMouseHandler.h"
#include "src/views/Render/SpeakerSideMouseHandler.h"
#include "src/views/Render/VenueView3D.h"
#include "src/views/Render/Viewport.h"

namespace vornsys {

namespace {

using Vec3 = math::Vec3;
using Detail = view::AdornerDetail;

// Upper bound for both the top/rear and the bottom/front distance in ModifyAngleDistance. The
// lower bounds come from the beam's constraints instead.
constexpr double kMaximumAimDistance = 1000.0;
// Compared with node->algorithm(beam). Only a beam with this algorithm has its bottom point kept
// inside the spiral's valid region and gets its raked bottom quad rebuilt.
constexpr int kSpiral = acoustics::BeamSteer::AsymmetricSpiral;

// The low bound is tested first, so when low > high every value comes back as either low or high.
// With low=0 and high=3, a value of 5 gives 3 and -1 gives 0. A NaN value fails both comparisons
// and comes back unchanged.
double Clamped(double value, double low, double high) {
  if (low > value) return low;
  if (value > high) return high;
  return value;
}

// Decides whether an undoable shape change records anything. The four angle and distance values
// are compared fuzzily and smoothing is compared exactly; steering and spreading are not compared.
bool SameShape(BeamSpeakerClusterNode::BeamData const& a, BeamSpeakerClusterNode::BeamData const& b) {
  return math::FuzzyEqual(a.topRearAngle, b.topRearAngle) && math::FuzzyEqual(a.topRearDistance, b.topRearDistance) &&
         math::FuzzyEqual(a.bottomFrontAngle, b.bottomFrontAngle) &&
         math::FuzzyEqual(a.bottomFrontDistance, b.bottomFrontDistance) && a.smoothing == b.smoothing;
}

}  // namespace

// --- adorners and mouse handlers ---

void SpeakerTabAdapter::SetAdorner(EntityPtr const& entity, bool selected, AdornerReason) {
  // A null entity gets no selection change and no adorner.
  if (!entity) return;
  // Comparing first keeps an unchanged selection from marking the entity dirty again on every
  // call.
  if (entity->selected() != selected) {
    // The entity emits its signal, marks itself dirty and runs its own selection hook.
    entity->setSelected(selected);
    entity->setDirty(true);
  }
  // Rebuilt on every call: an array's adorner follows how many items are selected.
  if (planView()) RemoveAdorners(planView(), entity, Selection);
  if (sideView()) RemoveAdorners(sideView(), entity, Selection);
  // Adding runs only after the removals, so each view's adorner is built from the selection as it
  // stands now rather than sitting beside an older one.
  if (planView()) AddAdorner(planView(), entity, Selection);
  if (sideView()) AddAdorner(sideView(), entity, Selection);
}

// The adorner kind is chosen in a fixed order. A QuadEntity always gets the listener-plane
// adorner, whatever its selection. An unselected entity gets lines. A selected entity gets the
// plain speaker adorner when more than one is selected or a rubber band is active. Only a single
// selection gets the beam adorner.
ModelAdapter::EntityPtr SpeakerTabAdapter::GetAdornerForEntity(view::Viewport& viewport, EntityPtr entity,
                                                               double viewOffset, bool sideView, AdornerReason) {
  if (!entity) return nullptr;
  EntityPtr adorner;
  if (std::dynamic_pointer_cast<view::QuadEntity>(entity)) {
    adorner = std::make_shared<view::ListenerPlaneAdorner>(viewport, entity, viewOffset);
  } else if (!entity->selected()) {
    adorner = std::make_shared<view::SpeakerLinesAdornerEntity>(viewport, entity, sideView, false, viewOffset);
  } else if (selectionManager().countSelected() != 1 || rubberBandActive()) {
    adorner = std::make_shared<view::SpeakerAdornerEntity>(viewport, entity, sideView, false, viewOffset);
  } else {
    // The beam adorner is the one ProcessAdornerEditStart looks for. It receives sideView in two
    // argument positions.
    adorner = std::make_shared<view::BeamSpeakerAdornerEntity>(viewport, entity, sideView, sideView, viewOffset);
  }
  // The theme is applied to whichever kind was chosen before it is returned.
  RefreshEntityTheme(adorner);
  return adorner;
}

// Non-adorners give 0. An adorner is classed by the entity it adorns, matching the choice made in
// GetAdornerForEntity.
int SpeakerTabAdapter::GetAdornerPurpose(EntityPtr const& adorner) {
  auto a = std::dynamic_pointer_cast<view::AdornerEntity>(adorner);
  if (!a) return 0;
  return std::dynamic_pointer_cast<view::QuadEntity>(a->adorned()) ? ListenerPlane : Selection;
}

// Each view gets its own handler type; a null view, or any view other than the plan and side
// views, gets none.
std::shared_ptr<view::MouseHandler> SpeakerTabAdapter::CreateMouseHandler(view::VenueView3D* view) {
  if (!view) return nullptr;
  if (view == planView()) return std::make_shared<view::SpeakerPlanMouseHandler>();
  if (view == sideView()) return std::make_shared<view::SpeakerSideMouseHandler>();
  return nullptr;
}

// --- presses and drags ---

void SpeakerTabAdapter::ProcessAdornerEditStart(view::MouseAction const& action) {
  // Only the start of an adorner press that hit something is handled; moves arrive through the
  // callbacks set up in StartAdornerDrag.
  if (action.type != view::MouseActionType::AdornerStart || !action.hit) return;
  auto adorner = std::dynamic_pointer_cast<view::BeamSpeakerAdornerEntity>(action.hit->entity);
  // The hit entity is tried first, then the action's own entity as a fallback.
  if (!adorner) adorner = std::dynamic_pointer_cast<view::BeamSpeakerAdornerEntity>(action.entity);
  if (!adorner) return;
  auto entity = std::dynamic_pointer_cast<view::BeamSpeakerEntity>(adorner->adorned());
  if (!entity) return;
  auto const& nodes = NodesForId(entity->GetId());
  if (nodes.empty()) return;
  // When several nodes share the entity id, only the first one is used.
  NodePtr node = *nodes.begin();
  // A press on a handle starts a drag. A press on a beam line selects that beam. Any other detail
  // is ignored.
  switch (action.hit->detail) {
    case Detail::Beam1TopRear:
    case Detail::Beam1BottomFront:
    case Detail::Beam2TopRear:
    case Detail::Beam2BottomFront:
      StartAdornerDrag(action, entity, adorner);
      return;
    case Detail::Beam1Line:
    case Detail::Beam2Line: {
      // For example, Beam2Line sets the panel field to true and selectedBeam to 1, while Beam1Line
      // gives false and 0.
      const bool second = action.hit->detail == Detail::Beam2Line;
      SetPanelValue(node, PropertyFieldId::Beam_BeamSelection, second);
      entity->selectedBeam = second ? 1 : 0;
      entity->setDirty(true);
      return;
    }
    default:
      return;
  }
}

void SpeakerTabAdapter::StartAdornerDrag(view::MouseAction const& action, BeamSpeakerEntityPtr const& entity,
                                         std::shared_ptr<view::BeamSpeakerAdornerEntity> const& adorner) {
  view::VenueView3D* view = GetViewById(action.viewId);
  // Drags run only in the side view; a press in the plan view starts nothing.
  if (!view || view != sideView() || !entity || !adorner || !action.hit) return;
  auto node = ArrayNodeOf(entity->GetId());
  if (!node) return;
  const Detail detail = action.hit->detail;
  // Beam2 handles address beam index 1, and all others address index 0.
  const unsigned beam = (detail == Detail::Beam2TopRear || detail == Detail::Beam2BottomFront) ? 1 : 0;
  const bool topRear = detail == Detail::Beam1TopRear || detail == Detail::Beam2TopRear;
  view::Beam* shown = entity->beam(int(beam));
  // The shown values at press time are captured so the commit can measure the whole drag against
  // them.
  const double startAngle = topRear ? shown->topRearAngle() : shown->bottomFrontAngle();
  const double startDistance = topRear ? shown->topRearDistance() : shown->bottomFrontDistance();
  const QString name = tr("Drag %1").arg(topRear ? tr("top/rear") : tr("bottom/front"));
  // The first callback commits using the values captured at the press; the second previews each
  // mouse move.
  StartIncrementalEdit(
      name.toStdString(), action,
      [this, entity, node, beam, topRear, startAngle, startDistance](bool modified, view::MouseAction const&) {
        CommitHandleDrag(modified, entity, node, beam, topRear, startAngle, startDistance);
      },
      [this, entity, adorner, node, beam, topRear](view::MouseAction const& move) {
        DragHandle(move, entity, adorner, node, beam, topRear);
      });
}

// Works in the entity's local space, where x is the horizontal distance and z the height; y is
// ignored.
void SpeakerTabAdapter::DragHandle(view::MouseAction const& action, BeamSpeakerEntityPtr const& entity,
                                   std::shared_ptr<view::BeamSpeakerAdornerEntity> const& adorner,
                                   BeamSpeakerNodePtr const& node, unsigned int beam, bool topRear) {
  view::VenueView3D* side = sideView();
  // A locked array ignores the drag, and so does a missing side view.
  if (entity->locked() || !side) return;
  math::Mat4 inverse;
  // A transform that cannot be inverted throws domain_error; that move is then skipped.
  try {
    inverse = entity->transform().Inverse();
  } catch (std::domain_error const&) {
    return;
  }
  const Vec3 handle = inverse.TransformPoint(topRear ? adorner->topRearPt(beam) : adorner->bottomFrontPt(beam));
  const Vec3 mouse =
      inverse.TransformPoint(side->viewport().ScreenCoordToRay(action.position.x(), action.position.y()).origin);
  const Vec3 reference = inverse.TransformPoint(topRear ? adorner->topCenterPt() : adorner->bottomCenterPt());
  // This reduces to mouse minus reference. For example, with the reference at the origin and the
  // mouse at local (3,0,4), squared is 25, length is 5, the angle is asin(0.8) ≈ 0.927 rad and the
  // distance is 5.
  const Vec3 k = (handle + (mouse - handle)) - reference;
  const double squared = k.x * k.x + k.z * k.z;
  // A mouse exactly on the reference point would divide by zero below. The negated test also
  // rejects NaN.
  if (!(squared > 0.0)) return;
  const double length = std::sqrt(squared);
  if (!(length > 0.0)) return;
  // The sine is computed in float precision and then widened back to double.
  const double angle = static_cast<double>(std::asin(static_cast<float>(k.z / length)));
  // A mouse behind the reference (x < 0) keeps the angle but sets the distance to 0, which the
  // constraints' minimum then raises.
  const double distance = k.x >= 0.0 ? length : 0.0;
  view::Beam* shown = entity->beam(int(beam));
  // Deltas are taken from the shown values, so ModifyAngleDistance adds them back to reach the
  // absolute target. Passing false twice makes this a preview that changes only the entity, not
  // the node or the history.
  if (topRear) {
    ModifyAngleDistance(node, beam, angle - shown->topRearAngle(), distance - shown->topRearDistance(), 0, 0, false,
                        false);
  } else {
    ModifyAngleDistance(node, beam, 0, 0, angle - shown->bottomFrontAngle(), distance - shown->bottomFrontDistance(),
                        false, false);
  }
  // The views and the adorner are refreshed so the handle follows the mouse.
  UpdateViews();
  adorner->setDirty(true);
}

void SpeakerTabAdapter::CommitHandleDrag(bool modified, BeamSpeakerEntityPtr const& entity,
                                         BeamSpeakerNodePtr const& node, unsigned int beam, bool topRear,
                                         double startAngle, double startDistance) {
  // An unmodified drag changed nothing beyond its previews, so there is nothing to commit.
  if (!modified) return;
  view::Beam* shown = entity->beam(int(beam));
  // For example, a start angle of 0.2 and a shown angle of 0.5 give da = 0.3. The first call then
  // goes back to 0.2 and the second applies +0.3 as one undoable change of the node.
  const double da = (topRear ? shown->topRearAngle() : shown->bottomFrontAngle()) - startAngle;
  const double dd = (topRear ? shown->topRearDistance() : shown->bottomFrontDistance()) - startDistance;
  // The preview goes back to the start; the whole drag is then one change of the node.
  if (topRear) {
    ModifyAngleDistance(node, beam, -da, -dd, 0, 0, false, false);
    ModifyAngleDistance(node, beam, da, dd, 0, 0, true, true);
  } else {
    ModifyAngleDistance(node, beam, 0, 0, -da, -dd, false, false);
    ModifyAngleDistance(node, beam, 0, 0, da, dd, true, true);
  }
}

// --- typed values ---

void SpeakerTabAdapter::ModifyGenericNodeAngleDistance(NodePtr node, PropertyFieldId::FieldId field, double value) {
  // Only beam arrays carry these fields; any other node is ignored.
  auto array = std::dynamic_pointer_cast<BeamSpeakerClusterNode>(node);
  if (!array) return;
  using F = PropertyFieldId;
  // This relies on every second-beam shape field lying between these two in the field enum; every
  // field outside that range addresses beam 0.
  const unsigned beam = (field >= F::Beam_TopRearDistance2 && field <= F::Beam_BottomFrontAngle2) ? 1 : 0;
  // Here the deltas are measured from the node's stored values, whereas a drag measures them from
  // the entity's shown values.
  double angleDelta = 0.0, distanceDelta = 0.0;
  bool topRear = false;
  switch (field) {
    case F::Beam_TopRearDistance1:
    case F::Beam_TopRearDistance2:
      topRear = true;
      distanceDelta = value - array->topRearDistance(beam);
      break;
    case F::Beam_TopRearAngle1:
    case F::Beam_TopRearAngle2:
      topRear = true;
      angleDelta = value - array->topRearAngle(beam);
      break;
    case F::Beam_BottomFrontDistance1:
    case F::Beam_BottomFrontDistance2:
      distanceDelta = value - array->bottomFrontDistance(beam);
      break;
    case F::Beam_BottomFrontAngle1:
    case F::Beam_BottomFrontAngle2:
      angleDelta = value - array->bottomFrontAngle(beam);
      break;
    default:
      break;
  }
  // A value equal to the stored one, or a field this switch does not handle, records nothing.
  if (math::FuzzyIsZero(angleDelta) && math::FuzzyIsZero(distanceDelta)) return;
  if (topRear) {
    // A typed value goes straight to an undoable change that also writes the node.
    ModifyAngleDistance(array, beam, angleDelta, distanceDelta, 0, 0, true, true);
  } else {
    ModifyAngleDistance(array, beam, 0, 0, angleDelta, distanceDelta, true, true);
  }
}

// --- the beam shape ---

void SpeakerTabAdapter::ModifyAngleDistance(BeamSpeakerNodePtr const& node, unsigned int beam, double topAngleDelta,
                                            double topDistanceDelta, double bottomAngleDelta,
                                            double bottomDistanceDelta, bool undoable, bool updateNode) {
  auto entity = BeamEntityOf(node);
  // Only beam indices 0 and 1 exist; any other index, a missing entity, or missing constraints
  // (checked next) leaves everything unchanged.
  if (!entity || beam > 1) return;
  auto constraints = node->constBeamConstraints(beam);
  if (!constraints) return;
  view::Beam* shown = entity->beam(int(beam));
  // Targets are the shown values plus the deltas, so a zero delta keeps a side as it is shown.
  double topAngle = shown->topRearAngle() + topAngleDelta;
  double topDistance = shown->topRearDistance() + topDistanceDelta;
  double bottomAngle = shown->bottomFrontAngle() + bottomAngleDelta;
  double bottomDistance = shown->bottomFrontDistance() + bottomDistanceDelta;
  // The exact comparisons with zero decide which side is clamped and which of the node's setters
  // runs.
  const bool topChanges = topAngleDelta != 0.0 || topDistanceDelta != 0.0;
  const bool bottomChanges = bottomAngleDelta != 0.0 || bottomDistanceDelta != 0.0;
  if (topChanges) {
    // For example, a top distance of 1200 becomes 1000. An angle outside the constraint's range is
    // pulled to the nearest end.
    topAngle = Clamped(topAngle, constraints->getMinTopAngle().Radians(), constraints->getMaxTopAngle().Radians());
    topDistance = Clamped(topDistance, constraints->topDistanceMinimum(), kMaximumAimDistance);
  }
  if (bottomChanges) {
    bottomAngle =
        Clamped(bottomAngle, constraints->getMinBottomAngle().Radians(), constraints->getMaxBottomAngle().Radians());
    bottomDistance = Clamped(bottomDistance, constraints->bottomDistanceMinimum(), kMaximumAimDistance);
    auto spiral = std::dynamic_pointer_cast<const acoustics::BeamConstraintsSpiral>(constraints);
    // When the point is invalid, the angle is read back after closestValidPoint has adjusted it.
    if (node->algorithm(beam) == kSpiral && spiral) {
      math::Angle angle(bottomAngle);
      if (!spiral->isValid(angle, bottomDistance)) {
        spiral->closestValidPoint(angle, bottomDistance);
        bottomAngle = angle.Radians();
      }
    }
  }
  // Steering and spreading always come from the clamped angles and distances, never from the raw
  // input.
  math::Angle steering(0.0), spreading(0.0);
  constraints->getSteerSpreadFromAngles(math::Angle(topAngle), topDistance, math::Angle(bottomAngle), bottomDistance,
                                        steering, spreading);
  // A node that cannot be edited gets neither the node change nor the preview.
  if (!IsEditable(node, PropertyFieldId::None)) return;
  if (undoable) {
    // The whole shape before and after is what undo and redo put back: the constraints
    // may adjust what they are given, so replaying the change would not find the old
    // shape again. A change that leaves the shape as it was records nothing.
    const BeamDataPtr before = node->CopyConstraints(beam);
    // The clamped targets are applied as deltas from the shown values, with no history but with
    // updateNode true. This puts the node in its new state before it is copied as "after".
    ModifyAngleDistance(node, beam, topAngle - shown->topRearAngle(), topDistance - shown->topRearDistance(),
                        bottomAngle - shown->bottomFrontAngle(), bottomDistance - shown->bottomFrontDistance(), false,
                        true);
    const BeamDataPtr after = node->CopyConstraints(beam);
    // A missing copy, or a shape that did not change, ends here without a command.
    if (!before || !after || SameShape(*before, *after)) return;
    // Used for both redo and undo: it puts a stored shape back on the array, then rebuilds the
    // entity from the node and refills the panel.
    auto show = [this](BeamSpeakerNodePtr const& array, unsigned int index, BeamDataPtr const& shape) {
      auto beams = BeamEntityOf(array);
      if (!beams) return;
      RestoreBeamShape(array, index, shape);
      SpeakerEntityHelper::UpdateEntityFromNode(array, beams);
      beams->setDirty(true);
      FillPanelFromEntity(beams);
    };
    // The shape is already the array's; refused, it goes back to what the history holds.
    if (!RecordValueCommand(
            node, NodeText(tr("Modify %1 beam shape"), node), [show, node, beam, after] { show(node, beam, after); },
            [show, node, beam, before] { show(node, beam, before); })) {
      show(node, beam, before);
    }
    return;
  }
  // This is the direct path, taken by previews and by the inner call made from the undoable branch
  // above.
  shown->setTopRearDistance(topDistance);
  shown->setTopRearAngle(topAngle);
  shown->setBottomFrontDistance(bottomDistance);
  shown->setBottomFrontAngle(bottomAngle);
  shown->setSteering(steering.Radians());
  shown->setSpreading(spreading.Radians());
  // Only spiral beams have their raked bottom quad rebuilt from the constraints.
  if (node->algorithm(beam) == kSpiral) SpeakerEntityHelper::UpdateRakedBottomQuad(constraints, entity, beam);
  entity->setDirty(true);
  if (updateNode) {
    // The node takes (beam, distance, angle).
    if (topChanges) node->setTopRearValues(beam, topDistance, topAngle);
    if (bottomChanges) node->setBottomFrontValues(beam, bottomDistance, bottomAngle);
    // The entity is rebuilt from the node, so it shows what the node ended up holding.
    SpeakerEntityHelper::UpdateEntityFromNode(node, entity);
  }
  // Every path that is not undoable ends with the panel refilled from the entity.
  FillPanelFromEntity(entity);
}

}  // namespace vornsys
