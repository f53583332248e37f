// Where an array stands and how it is turned: moves by drag, nudge and panel, the vertical
// fields with the module count, yaw and pitch, and the side view trained on the selected
// array.
#include <cmath>
#include <memory>
#include <stdexcept>

#include "src/Utility/CommandProcessor.h"
#include "src/Utility/DuskwrenLogger.h"
#include "src/Utility/GenericFunctorCommand.h"
#include "src/Utility/Math/FuzzyEqual.h"
#include "src/data/BeamSpeakerClusterNode.h"
#include "src/views/Adapters/SpeakerTabAdapter.h"
#include "src/views/Adapters/SplAdapter.h"
#include "src/views/Adapters/VenueChangeType.h"
#include "src/views/Render/BeamSpeakerAdornerEntity.h"
#include "src/views/Render/BeamSpeakerEntity.h"
#include "src/views/Render/Camera.h"
#include "src/views/Render/SpeakerEntity.h"
#include "src/views/Render/VenueView3D.h"
#include "src/views/Render/Viewport.h"

namespace vornsys {

namespace {

using Vec3 = math::Vec3;

// The constants in radians, used to wrap yaw and to choose the side from which the side camera
// looks.
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

// Brings any angle into [0, 2π). The inner fmod keeps the sign, so a negative angle is shifted by
// 2π and wrapped again. For example, -π/2 gives -π/2, then 3π/2, then 3π/2.
double Wrap(double angle) { return std::fmod(std::fmod(angle, kTwoPi) + kTwoPi, kTwoPi); }

// Returns true only when the point lay outside the model range and has been moved into it.
bool Clamp(Vec3& p) {
  if (ModelAdapter::VectorInRange(p)) return false;
  ModelAdapter::AdjustVectorToFitInRange(p);
  return true;
}

}  // namespace

// --- moves ---

void SpeakerTabAdapter::MoveEntity(EntityPtr entity, math::Vec3 const& delta, bool undoable, bool apply,
                                   GroupPos pos) {
  if (!entity) return;
  auto const& nodes = NodesForId(entity->GetId());
  // Only the first node for the entity's id is used, and only when it is a beam cluster.
  if (nodes.empty() || !std::dynamic_pointer_cast<BeamSpeakerClusterNode>(*nodes.begin())) return;
  MoveNode(*nodes.begin(), delta, undoable, apply, pos);
}

void SpeakerTabAdapter::MoveNode(NodePtr node, math::Vec3 delta, bool undoable, bool apply, GroupPos pos) {
  // A zero-length move returns at once, so no empty command is recorded.
  if (math::FuzzyIsZero(delta.Length())) return;
  auto array = std::dynamic_pointer_cast<BeamSpeakerClusterNode>(node);
  auto entity = array ? std::dynamic_pointer_cast<view::SpeakerEntity>(EntityOf(array->GetId())) : nullptr;
  if (!array || !entity) return;
  // The delta is clamped before it is recorded, so the redo and undo steps replay the clamped move
  // rather than the requested one.
  EnforceSpeakerPlacementRules(entity, delta);
  // With apply false, only the entity moves. The node's transform, the command history and the SPL
  // adapter are left untouched.
  if (apply) {
    const QString text = NodeText(tr("Move %1"), node);
    // The undo replays the negated delta with the reversed group position, so a grouped move
    // unwinds in the opposite order.
    const GroupPos back = ReverseGroupPosition(pos);
    const bool handled = ExecuteValueCommand(
        node, PropertyFieldId::None, undoable, text,
        [this, node, delta, pos] { MoveNode(node, delta, false, true, pos); },
        [this, node, delta, back] { MoveNode(node, -delta, false, true, back); });
    if (handled) return;
    // The translation is multiplied on the left, so the shift is in world coordinates whatever the
    // array's rotation.
    array->setTransform(math::Mat4::Translation(delta) * array->transform());
  }
  entity->translateCenterPt(delta);
  if (apply) {
    if (splAdapter_) splAdapter_->VenueChanged(VenueChangeType::Changed, node);
    AnnounceEntitiesChanged(pos);
  }
  FillPanelFromEntity(entity);
}

// Shifts the delta so that, after the move, first the bounding box's minimum corner and then its
// maximum corner lie in range. The second check uses the delta already corrected by the first. For
// example, if the minimum corner would go 2 past a limit, the delta is cut by 2 on that axis.
void SpeakerTabAdapter::EnforceSpeakerPlacementRules(std::shared_ptr<view::SpeakerEntity> const& entity,
                                                     math::Vec3& delta) {
  if (!entity) return;
  const math::BBox box = entity->boundingBox();
  Vec3 p = box.min + delta;
  Vec3 clamped = p;
  if (Clamp(clamped)) delta = delta + (clamped - p);
  Vec3 q = box.max + delta;
  clamped = q;
  if (Clamp(clamped)) delta = delta + (clamped - q);
}

void SpeakerTabAdapter::handlePositionChangeViaProperties(NodePtr node, PropertyFieldId::FieldId field,
                                                          double value) {
  auto entity = BeamEntityOf(node);
  if (!entity || !OnPage(node)) return;
  const Vec3 origin = entity->transform().TransformPoint(Vec3());
  Vec3 target = origin;
  // Only the edited coordinate replaces the origin's; the others keep their current values, so the
  // move is along one axis.
  if (field == PropertyFieldId::Beam_PosX) {
    target.x = value;
  } else if (field == PropertyFieldId::Beam_PosY) {
    target.y = value;
  } else {
    return;
  }
  MoveNode(node, target - origin, true, true, Only);
}

void SpeakerTabAdapter::handleZPositionChanged(NodePtr node, PropertyFieldId::FieldId field, QVariant const& value) {
  auto entity = BeamEntityOf(node);
  if (!entity || !OnPage(node)) return;
  // Only the edited value comes from the event: the panel's other fields may be showing
  // values of another moment (being cleared while this commit arrives, say).
  int count = entity->numModules();
  const math::Mat4 m = entity->transform();
  const Vec3 origin = m.TransformPoint(Vec3());
  double top = origin.z;
  bool ok = false;
  switch (field) {
    case PropertyFieldId::Beam_Modules:
      count = value.toInt(&ok);
      // A module count outside 1 to 3, or one that does not parse, is dropped.
      if (!ok || count < 1 || count > 3) return;
      break;
    case PropertyFieldId::Beam_TopPosition:
    case PropertyFieldId::Beam_CenterPosition:
    case PropertyFieldId::Beam_BottomPosition: {
      const double z = value.toDouble(&ok);
      if (!ok) return;
      // The typed point of the column, on the array's own axis, lands at z: the reference
      // point lies that far along the axis from it.
      const ColumnSpan column = ColumnSpanOf(node);
      const double point = field == PropertyFieldId::Beam_TopPosition      ? column.top
                           : field == PropertyFieldId::Beam_CenterPosition ? column.middle()
                                                                           : column.bottom;
      math::Mat4 inverse;
      try {
        inverse = m.Inverse();
      } catch (std::domain_error const&) {
        // A damaged file can hold a transform without inverse: the edit is refused, and
        // the panel shows the array as it stands.
        const QString text = QStringLiteral("Array %1 has a singular transform and cannot be moved");
        DuskwrenLogger::instance()->log(LogLevel::Error, NodeText(text, node));
        FillPanelFromEntity(entity);
        return;
      }
      // The typed world z, taken at the origin's x and y, is brought into array space. Moving down
      // the axis by the column point and back to world space gives the z that the reference point
      // must take. For example, with an identity transform, a column top of 2 and a typed top of
      // 5, the local z is 5 - 2 = 3, so the origin moves to 3.
      Vec3 local = inverse.TransformPoint(Vec3(origin.x, origin.y, z));
      local.z -= point;
      top = m.TransformPoint(local).z;
      break;
    }
    default:
      return;
  }
  // Moves smaller than the fuzzy tolerance count as none.
  const bool countChanges = count != entity->numModules();
  const bool moves = !math::FuzzyIsZero(top - origin.z);
  {
    std::unique_ptr<CommandProcessor::ScopedUndoGroup> group;
    // The group is opened only when both edits happen, so one undo reverts the count and the move
    // together. It closes at the end of the block, before the panel refresh.
    if (countChanges && moves) {
      group = std::make_unique<CommandProcessor::ScopedUndoGroup>(NodeText(tr("Modify %1 module count"), node));
    }
    if (countChanges) ModifyModuleCount(node, count, nullptr, true);
    if (moves) MoveNode(node, Vec3(0, 0, top - origin.z), true, true, Only);
  }
  // The entity is fetched again and the panel refilled in every case, so an edit that changed
  // nothing or only part of the array still snaps the panel back to what the array holds.
  if (auto now = BeamEntityOf(node)) FillPanelFromEntity(now);
}

// --- yaw and pitch ---

void SpeakerTabAdapter::ModifyYaw(NodePtr node, double yaw, bool undoable) {
  auto entity = BeamEntityOf(node);
  auto array = std::dynamic_pointer_cast<LoudspeakerClusterNode>(node);
  if (!entity || !array) return;
  const double old = entity->rotation();
  if (math::FuzzyEqual(yaw, old)) return;
  const QString text = NodeText(tr("Modify %1 yaw"), node);
  auto steps = ValueSteps<double>([entity] { return entity->rotation(); },
                                  [this, node](double value) { ModifyYaw(node, value, false); }, yaw);
  const bool handled =
      ExecuteValueCommand(node, PropertyFieldId::Beam_YawPosition, undoable, text, steps.first, steps.second);
  if (handled) return;
  // Entity and node take the yaw in the same step. The side camera is then re-aimed, since its
  // viewing side follows the yaw.
  entity->setRotation(yaw);
  array->setZRotation(yaw);
  FillPanelFromEntity(entity);
  SetSideCameraView();
  if (splAdapter_) splAdapter_->SpeakerYawChanged(node);
  emit entitiesChanged();
}

void SpeakerTabAdapter::ModifyPitch(NodePtr node, double pitch, bool undoable) {
  auto entity = BeamEntityOf(node);
  auto array = std::dynamic_pointer_cast<LoudspeakerClusterNode>(node);
  if (!entity || !array) return;
  // Pitch is compared and stored in the model's sign; the routing negates the panel value before
  // calling here.
  const double old = entity->pitch();
  if (math::FuzzyEqual(pitch, old)) return;
  const QString text = NodeText(tr("Modify %1 pitch"), node);
  auto steps = ValueSteps<double>([entity] { return entity->pitch(); },
                                  [this, node](double value) { ModifyPitch(node, value, false); }, pitch);
  const bool handled =
      ExecuteValueCommand(node, PropertyFieldId::Beam_PitchPosition, undoable, text, steps.first, steps.second);
  if (handled) return;
  entity->setPitch(pitch);
  array->setPitch(pitch);
  FillPanelFromEntity(entity);
  emit entitiesChanged();
}

// --- the side view ---

void SpeakerTabAdapter::SetSideCameraView() {
  view::VenueView3D* side = sideView();
  if (!side) return;
  bool single = false;
  std::shared_ptr<LoudspeakerClusterNode> node;
  EntityPtr entity;
  GetSelectedState(single, node, entity);
  // The camera is trained on an array only when exactly one is selected; otherwise the default
  // view comes back.
  if (single && node) {
    SetSideCameraOn(side, *node, entity);
  } else {
    SetSideCameraDefault(side);
  }
}

void SpeakerTabAdapter::SetSideCameraOn(view::VenueView3D* side, LoudspeakerClusterNode& node,
                                        EntityPtr const& entity) {
  const double yaw = node.zRotation();
  const double n = Wrap(yaw);
  // The camera direction is perpendicular to the yaw, flipped by π when the wrapped yaw lies
  // strictly between π/2 and 3π/2, with a small tolerance at those bounds. At yaw 0, a is -π/2 and
  // the eye direction is (0, -1, 0), as the default camera has. At yaw π, back is true, a is 3π/2,
  // and the stored yaw wraps to 0.
  const bool back = n - 0.00001 > kPi / 2 && n + 0.00001 < 3 * kPi / 2;
  const double a = n - kPi / 2 + (back ? kPi : 0.0);
  sideViewYaw_ = back ? Wrap(yaw + kPi) : yaw;
  // The middle of the column, where the panel's CTR shows it.
  const double middle = ColumnSpanOf(node.self()).middle();
  const Vec3 target = node.transform().TransformPoint(Vec3(0, 0, middle));
  // Always from the default side camera's distance: the camera's distance to the world
  // origin would grow with every re-aim at an array away from the origin, until the far
  // plane left the array out, and would put the eye on an array at the origin.
  side->camera().lookFrom(Vec3(std::cos(a), std::sin(a), 0), target, Vec3(0, 0, 1), kSideCameraDistance);
  // The pan sign depends on which side the camera looks from.
  side->viewport().relativePan(back ? -0.8 : 0.7, 0.0);
  ComputeGridLabels(side);
  if (!entity) return;
  // An entity missing from the side view is inserted before the last of its adorners found there,
  // so it stays ahead of them in the view's list.
  if (!side->hasEntity(entity)) {
    EntityPtr before;
    for (EntityPtr const& adorner : registry().allAdorners) {
      auto shape = std::dynamic_pointer_cast<view::BeamSpeakerAdornerEntity>(adorner);
      if (shape && shape->adorned() == entity && side->hasEntity(adorner)) before = adorner;
    }
    if (before) {
      side->insertEntityBefore(entity, before);
    } else {
      side->addEntity(entity);
    }
  }
  // Other speaker entities are collected first and removed afterwards, so the list being walked is
  // not changed during the walk.
  std::vector<EntityPtr> others;
  for (EntityPtr const& shown : side->entities()) {
    if (shown != entity && std::dynamic_pointer_cast<view::SpeakerEntity>(shown)) others.push_back(shown);
  }
  for (EntityPtr const& other : others) side->removeEntity(other);
}

void SpeakerTabAdapter::SetSideCameraDefault(view::VenueView3D* side) {
  // The camera is reset only when the side view was last aimed at a nonzero yaw; resetting the
  // stored yaw lets the next call skip this.
  if (std::fabs(sideViewYaw_) > 1e-7) {
    sideViewYaw_ = 0.0;
    side->camera().lookAt(Vec3(0, -kSideCameraDistance, 0), Vec3(0, 0, 0), Vec3(0, 0, 1));
    side->viewport().UpdateScaling();
    SetInitialCameraPos(side);
  }
  ComputeGridLabels(side);
  if (!planView()) return;
  // Speaker entities that the plan view shows but the side view lacks are added back, undoing the
  // removal made while one array was selected.
  std::vector<EntityPtr> missing;
  for (EntityPtr const& shown : planView()->entities()) {
    if (std::dynamic_pointer_cast<view::SpeakerEntity>(shown) && !side->hasEntity(shown)) missing.push_back(shown);
  }
  for (EntityPtr const& entity : missing) side->addEntity(entity);
}

void SpeakerTabAdapter::ShowRenamed(NodePtr const&) {
  // The title is otherwise made only when the selection aims the camera, so it would keep
  // the name the array had then.
  ComputeGridLabels(sideView());
}

}  // namespace vornsys
