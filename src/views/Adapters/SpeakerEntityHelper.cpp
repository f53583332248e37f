/*
 * The view entity of a beam speaker cluster is built and refreshed from its node. The outline
 * comes from the DXF faces of the cluster's first loudspeaker child, and the cluster and per-beam
 * settings are copied from the node. For beams using the asymmetric spiral algorithm, the bottom
 * bounding area is derived from the beam's top values. A separate function sets the selection
 * colors for the day or night theme.
 */
#include "src/views/Adapters/SpeakerEntityHelper.h"

#include <algorithm>
#include <vector>

#include "acoustics/beam/BeamConstraintsSpiral.h"
#include "acoustics/cluster/DXFFace.h"
#include "src/data/BeamSpeakerClusterNode.h"
#include "src/data/LoudspeakerNode.h"
#include "src/views/Render/Beam.h"
#include "src/views/Render/BeamSpeakerEntity.h"

namespace vornsys {

namespace {

// Node value 2 maps to asymmetric delay and 3 to asymmetric spiral. Any other value, including one
// out of range, maps to symmetric gain-delay.
view::Beam::Algorithm EntityAlgorithm(int nodeAlgorithm) {
  switch (nodeAlgorithm) {
    case 2:
      return view::Beam::AsymmetricDelay;
    case 3:
      return view::Beam::AsymmetricSpiral;
    default:
      return view::Beam::SymmetricGainDelay;
  }
}

// This keeps the index within [0, count) even for negative input. For example, Wrap(-1, 4) = ((-1
// % 4) + 4) % 4 = 3 and Wrap(5, 4) = 1. count must not be zero, which the empty-faces check below
// ensures.
int Wrap(int index, int count) { return ((index % count) + count) % count; }

}  // namespace

std::shared_ptr<view::Entity> SpeakerEntityHelper::CreateSpeakerEntityFromNode(std::shared_ptr<Node> node) {
  auto array = std::dynamic_pointer_cast<BeamSpeakerClusterNode>(node);
  // The result is null unless the node is a cluster with at least one child, that child is a
  // loudspeaker, and that loudspeaker has faces.
  if (!array || array->children().empty()) return nullptr;
  auto module = std::dynamic_pointer_cast<LoudspeakerNode>(array->children().front());
  if (!module) return nullptr;
  const std::vector<acoustics::DXFFace> faces = module->getDXFFaces();
  if (faces.empty()) return nullptr;
  const int count = static_cast<int>(faces.size());
  // Face and corner indices both wrap, so face -1 is the last face and corner 4 is corner 0. Bit k
  // of the face's attribute gives the edge flag, and a face with no point k yields a zero vector.
  auto cornerOf = [&faces, count](int face, int corner, bool& edge) {
    const acoustics::DXFFace& f = faces[static_cast<std::size_t>(Wrap(face, count))];
    const int k = Wrap(corner, 4);
    edge = (f.attribute & (1 << k)) != 0;
    return k < static_cast<int>(f.points.size()) ? f.points[static_cast<std::size_t>(k)] : math::Vec3();
  };
  // The entity starts at the origin; the update below then sets its transform and the remaining
  // settings from the node.
  auto entity = std::make_shared<view::BeamSpeakerEntity>(array->name(), math::Vec3(0, 0, 0), array->zRotation(),
                                                          array->pitch(), count, cornerOf, 1, 1);
  UpdateEntityFromNode(array, entity);
  return entity;
}

void SpeakerEntityHelper::UpdateEntityFromNode(std::shared_ptr<BeamSpeakerClusterNode> node,
                                               std::shared_ptr<view::BeamSpeakerEntity> entity) {
  // If either pointer is null, nothing is changed.
  if (!node || !entity) return;
  entity->setLocked(node->locked());
  entity->setVisible(node->visible());
  entity->setMuted(node->muted());
  entity->setTransform(node->transform());
  entity->setNumModules(static_cast<int>(node->children().size()));
  entity->setComments(node->userNote());
  entity->setNumBeams(static_cast<int>(node->numBeams()));
  entity->setRotation(node->zRotation());
  entity->setPitch(node->pitch());
  entity->setGain(node->clusterGain());
  entity->setDelay(node->delay());
  // The entity holds two beams; an archive that allows more must not take the page down.
  const unsigned beams = std::min<unsigned>(node->numBeams(), view::BeamSpeakerEntity::kMaxBeams);
  for (unsigned i = 0; i < beams; ++i) {
    view::Beam& beam = *entity->beam(static_cast<int>(i));
    beam.setAutomatic(node->automatic(i));
    beam.setEvenness(node->evenness(i));
    beam.setAlgorithm(EntityAlgorithm(node->algorithm(i)));
    beam.setGain(node->gain(i));
    beam.setTopRearDistance(node->topRearDistance(i));
    beam.setTopRearAngle(node->topRearAngle(i));
    beam.setBottomFrontDistance(node->bottomFrontDistance(i));
    beam.setBottomFrontAngle(node->bottomFrontAngle(i));
    beam.setSteering(node->steering(i));
    beam.setSpreading(node->spreading(i));
    beam.setSmoothing(node->smoothing(i));
    // The bottom area is recomputed after the top rear angle and distance are set above, because
    // UpdateRakedBottomQuad reads them from the entity's beam.
    if (node->algorithm(i) == acoustics::BeamSteer::AsymmetricSpiral) {
      if (auto constraints = node->constBeamConstraints(i)) UpdateRakedBottomQuad(constraints, entity, i);
    }
  }
}

void SpeakerEntityHelper::UpdateRakedBottomQuad(std::shared_ptr<const acoustics::BeamConstraints> constraints,
                                                std::shared_ptr<view::BeamSpeakerEntity> entity, unsigned beam) {
  auto spiral = std::dynamic_pointer_cast<const acoustics::BeamConstraintsSpiral>(constraints);
  // This returns silently for constraints that are not spiral, a null entity, or a beam index of
  // kMaxBeams or more.
  if (!spiral || !entity || beam >= static_cast<unsigned>(view::BeamSpeakerEntity::kMaxBeams)) return;
  view::Beam& target = *entity->beam(static_cast<int>(beam));
  math::Vec3 p[5];
  // The five points come from the beam's current top values and are passed to the bounding area in
  // the same order.
  spiral->getPointsFromTopValues(math::Angle(target.topRearAngle()), target.topRearDistance(), p[0], p[1], p[2], p[3],
                                 p[4]);
  target.setBottomBoundingArea(p[0], p[1], p[2], p[3], p[4]);
}

// Only speaker entities are changed. Each color is set only when it differs, so calling this again
// with the same theme changes nothing.
void SpeakerEntityHelper::RefreshEntityTheme(std::shared_ptr<view::Entity> entity, bool dayTheme) {
  auto speaker = std::dynamic_pointer_cast<view::SpeakerEntity>(entity);
  if (!speaker) return;
  const QColor selected(dayTheme ? "#242424" : "#F8F8F8");
  const QColor unselected("#777777");
  if (speaker->selectedColor() != selected) speaker->setSelectedColor(selected);
  if (speaker->unselectedColor() != unselected) speaker->setUnselectedColor(unselected);
}

}  // namespace vornsys
