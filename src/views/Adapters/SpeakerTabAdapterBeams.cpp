// How an array is configured: its module count, its beam count, each beam's algorithm,
// steering and spreading.
#include <memory>

#include "acoustics/beam/BeamConstraints.h"
#include "src/Utility/ApiChecker.h"
#include "src/Utility/CommandProcessor.h"
#include "src/Utility/DuskwrenLogger.h"
#include "src/Utility/GenericFunctorCommand.h"
#include "src/Utility/Math/FuzzyEqual.h"
#include "src/data/BeamSpeakerClusterNode.h"
#include "src/data/LoudspeakerNode.h"
#include "src/data/LoudspeakerNodeFactory.h"
#include "src/views/Adapters/SpeakerEntityHelper.h"
#include "src/views/Adapters/SpeakerTabAdapter.h"
#include "src/views/Render/BeamSpeakerEntity.h"

namespace vornsys {

namespace {

// Maps the view's algorithm to the library's by ordinal, shifted up by one: view ordinals 0, 1 and
// 2 become library 1, 2 and 3. Any other ordinal falls back to 1, so an ordinal of 5 or -1 yields
// library 1.
acoustics::BeamSteer::BeamAlgorithm LibraryAlgorithm(view::Beam::Algorithm algorithm) {
  const int value = static_cast<int>(algorithm);
  return acoustics::BeamSteer::BeamAlgorithm(value >= 0 && value <= 2 ? value + 1 : 1);
}

}  // namespace

// --- module count ---

void SpeakerTabAdapter::ModifyModuleCount(NodePtr node, int count, BeamDataList snapshots, bool undoable) {
  // The shapes kept for the undo are read from the array as it stands once what was under
  // way is recorded.
  if (undoable) CommandProcessor::Instance()->Settle();
  auto entity = BeamEntityOf(node);
  auto array = std::dynamic_pointer_cast<BeamSpeakerClusterNode>(node);
  // Only a node that is a beam cluster and has a beam entity is edited; anything else returns
  // without recording a command.
  if (!entity || !array) return;
  const int old = entity->numModules();
  if (count == old) return;
  // Snapshots are taken only on the first, undoable call. They hold one copy of each beam's
  // constraints before the count changes, and the undo step carries them back in. The redo step
  // passes nullptr, so it restores nothing.
  if (!snapshots && undoable) {
    snapshots = std::make_shared<std::vector<BeamDataPtr>>();
    CheckAlloc(snapshots.get());
    for (unsigned i = 0; i < array->numBeams(); ++i) snapshots->push_back(array->CopyConstraints(i));
  }
  const QString text = NodeText(tr("Modify %1 module count"), node);
  // When the command path reports the edit as handled, the change is left to the recorded steps,
  // which re-enter here with undoable false. The undo step re-enters with the old count and the
  // captured shapes.
  const bool handled = ExecuteValueCommand(
      node, PropertyFieldId::Beam_Modules, undoable, text,
      [this, node, count] { ModifyModuleCount(node, count, nullptr, false); },
      [this, node, old, snapshots] { ModifyModuleCount(node, old, snapshots, false); });
  if (handled) return;
  entity->setNumModules(count);
  entity->setDirty(true);
  // The module list is rebuilt before the shapes are restored, so the restored values sit on the
  // new modules. Only beams present in both the array and the snapshot list are restored.
  SetModuleCount(array, count);
  if (snapshots) {
    for (unsigned i = 0; i < array->numBeams() && i < snapshots->size(); ++i) {
      RestoreBeamShape(array, i, (*snapshots)[i]);
    }
  }
  // The entity is refreshed from the node after the restore, so the panel shows the restored
  // shapes rather than the ones rebuilding left.
  SpeakerEntityHelper::UpdateEntityFromNode(array, entity);
  FillPanelFromEntity(entity);
  emit entitiesChanged();
}

// Trims children from the end, then appends new modules up to the count. With 3 children and count
// 1, indices 2 and then 1 are removed. With 1 child and count 3, two modules are added. A negative
// count removes every child and adds none. If NewModule yields nothing, the loop stops with fewer
// children than asked.
void SpeakerTabAdapter::SetModuleCount(BeamSpeakerNodePtr const& node, int count) {
  if (!node) return;
  while (static_cast<int>(node->children().size()) > count) {
    node->RemoveChildAt(static_cast<int>(node->children().size()) - 1);
  }
  const int missing = count - static_cast<int>(node->children().size());
  for (int i = 0; i < missing; ++i) {
    auto module = NewModule();
    if (!module) return;
    node->AddChild(module);
  }
}

// Shape values, smoothing and gain of one beam as the snapshot holds them: the library's
// own copy leaves the gain out, and an undo must not.
void SpeakerTabAdapter::RestoreBeamShape(BeamSpeakerNodePtr const& node, unsigned int beam,
                                         BeamDataPtr const& shape) {
  if (!node || !shape) return;
  node->CopyConstraintsIn(beam, shape);
  // The gain is set on its own after the constraints are copied in, because the library's copy
  // does not carry it.
  node->setGain(beam, shape->gain);
}

// --- beam count ---

void SpeakerTabAdapter::ModifyBeamCount(NodePtr node, int count, BeamDataPtr snapshot,
                                        acoustics::BeamSteer::BeamAlgorithm algorithm, bool undoable) {
  if (undoable) CommandProcessor::Instance()->Settle();  // see ModifyModuleCount
  auto entity = BeamEntityOf(node);
  auto array = std::dynamic_pointer_cast<BeamSpeakerClusterNode>(node);
  if (!entity || !array) return;
  const int old = entity->numBeams();
  if (count == old) return;
  // Going from two beams to one discards beam 1. Its shape and algorithm are kept so that the
  // undo, which re-enters with two beams and this snapshot, can rebuild it. The undo call already
  // carries a snapshot, so it does not take a new one.
  if (count == 1 && old == 2 && !snapshot) {
    snapshot = array->CopyConstraints(1);
    algorithm = acoustics::BeamSteer::BeamAlgorithm(array->algorithm(1));
  }
  const QString text = NodeText(tr("Modify %1 beam count"), node);
  // Both steps reuse the captured algorithm. It only matters to the undo, which restores beam 1
  // when the count returns to 2.
  const bool handled = ExecuteValueCommand(
      node, PropertyFieldId::Beam_Beams, undoable, text,
      [this, node, count, algorithm] { ModifyBeamCount(node, count, nullptr, algorithm, false); },
      [this, node, old, snapshot, algorithm] { ModifyBeamCount(node, old, snapshot, algorithm, false); });
  if (handled) return;
  array->setNumBeams(static_cast<unsigned>(count));
  // Beam 1 is rebuilt only when the count comes back to two with a snapshot, that is, when a
  // shrink from two to one is undone. The algorithm is set before the shape, so the shape lands on
  // it.
  if (count == 2 && snapshot) {
    array->setAlgorithm(1, algorithm);
    RestoreBeamShape(array, 1, snapshot);
  }
  SpeakerEntityHelper::UpdateEntityFromNode(array, entity);
  FillPanelFromEntity(entity);
  // The selection returns to the first beam, and the panel's selection field is set to false to
  // match, since a false selection value means beam 0.
  entity->selectedBeam = 0;
  entity->setDirty(true);
  SetPanelValue(node, PropertyFieldId::Beam_BeamSelection, false);
}

// --- algorithm ---

void SpeakerTabAdapter::SetBeamAlgorithm(NodePtr node, PropertyFieldId::FieldId field,
                                         view::Beam::Algorithm algorithm, BeamDataPtr snapshot, bool undoable) {
  if (undoable) CommandProcessor::Instance()->Settle();  // see ModifyModuleCount
  auto entity = BeamEntityOf(node);
  auto array = std::dynamic_pointer_cast<BeamSpeakerClusterNode>(node);
  if (!entity || !array) return;
  // Beam_Manual1 edits beam 0; any other field edits beam 1.
  const unsigned beam = field == PropertyFieldId::Beam_Manual1 ? 0 : 1;
  const view::Beam::Algorithm old = entity->beam(int(beam))->algorithm();
  if (algorithm == old) return;
  // The beam's shape is copied before its algorithm changes, so the undo can put back both the old
  // algorithm and the exact shape it had.
  if (!snapshot && undoable) snapshot = array->CopyConstraints(beam);
  const QString text = NodeText(tr("Modify %1 algorithm"), node);
  const bool handled = ExecuteValueCommand(
      node, field, undoable, text,
      [this, node, field, algorithm] { SetBeamAlgorithm(node, field, algorithm, nullptr, false); },
      [this, node, field, old, snapshot] { SetBeamAlgorithm(node, field, old, snapshot, false); });
  if (handled) return;
  // The algorithm is set first and the snapshot applied after, so restored shape values override
  // whatever the new algorithm left in place.
  array->setAlgorithm(beam, LibraryAlgorithm(algorithm));
  if (snapshot) RestoreBeamShape(array, beam, snapshot);
  SpeakerEntityHelper::UpdateEntityFromNode(array, entity);
  entity->setDirty(true);
  FillPanelFromEntity(entity);
}

// --- steering and spreading ---

void SpeakerTabAdapter::ModifySteering(NodePtr node, unsigned int beam, double angle, bool undoable) {
  ModifyAngle(node, beam, angle, undoable, true);
}

void SpeakerTabAdapter::ModifySpreading(NodePtr node, unsigned int beam, double angle, bool undoable) {
  ModifyAngle(node, beam, angle, undoable, false);
}

void SpeakerTabAdapter::ModifyAngle(NodePtr node, unsigned int beam, double angle, bool undoable, bool steering) {
  auto entity = BeamEntityOf(node);
  auto array = std::dynamic_pointer_cast<BeamSpeakerClusterNode>(node);
  // Only beams 0 and 1 are edited; a higher index is ignored.
  if (!entity || !array || beam > 1) return;
  auto constraints = array->constBeamConstraints(beam);
  if (!constraints) return;
  // Steering is clamped to library-wide limits. Spreading takes its upper limit from this beam's
  // own constraints. For example, an entry above the maximum becomes the maximum, and the clamped
  // value is what gets recorded.
  if (steering) {
    const double low = acoustics::BeamConstraints::steerMinimum().Radians();
    const double high = acoustics::BeamConstraints::steerMaximum().Radians();
    if (angle < low) {
      angle = low;
    } else if (angle > high) {
      angle = high;
    }
  } else {
    const double low = acoustics::BeamConstraints::spreadMinimum().Radians();
    const double high = constraints->spreadMaximum().Radians();
    if (angle < low) {
      angle = low;
    } else if (angle > high) {
      angle = high;
    }
  }
  view::Beam* shown = entity->beam(int(beam));
  const double old = steering ? shown->steering() : shown->spreading();
  // The comparison is made after clamping, so an entry beyond a limit that the beam already sits
  // at records nothing.
  if (math::FuzzyEqual(old, angle)) {
    // An entry that clamps to the value the beam has snaps back in the panel.
    FillPanelFromEntity(entity);
    return;
  }
  const PropertyFieldId::FieldId field =
      steering ? (beam == 0 ? PropertyFieldId::Beam_SteeringAngle1 : PropertyFieldId::Beam_SteeringAngle2)
               : (beam == 0 ? PropertyFieldId::Beam_SpreadingAngle1 : PropertyFieldId::Beam_SpreadingAngle2);
  const QString text = NodeText(steering ? tr("Modify %1 steering") : tr("Modify %1 spreading"), node);
  // The step pair is built from a reader of the beam's current angle and a setter that re-enters
  // with undoable false, for the clamped target angle.
  auto steps = ValueSteps<double>(
      [entity, beam, steering] {
        view::Beam* now = entity->beam(int(beam));
        return steering ? now->steering() : now->spreading();
      },
      [this, node, beam, steering](double value) { ModifyAngle(node, beam, value, false, steering); }, angle);
  const bool handled = ExecuteValueCommand(node, field, undoable, text, steps.first, steps.second);
  if (handled) return;
  if (steering) {
    array->setSteering(beam, angle);
  } else {
    array->setSpreading(beam, angle);
  }
  SpeakerEntityHelper::UpdateEntityFromNode(array, entity);
  entity->setDirty(true);
  FillPanelFromEntity(entity);
}

}  // namespace vornsys
