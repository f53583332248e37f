#pragma once

#include <memory>

namespace vornsys {

class BeamSpeakerClusterNode;
class Node;

namespace acoustics {
class BeamConstraints;
}

namespace view {
class BeamSpeakerEntity;
class Entity;
}  // namespace view

// Builds the view entity of a beam-speaker array from its first module's cabinet drawing,
// keeps it in step with its node and colours it for the theme. Both editing pages use it.
class SpeakerEntityHelper {
 public:
  // Empty unless the node is an array whose first child is a loudspeaker module with a
  // drawing.
  static std::shared_ptr<view::Entity> CreateSpeakerEntityFromNode(std::shared_ptr<Node> node);
  // Leaves the entity marked for redrawing: the beam values are stored without signals.
  static void UpdateEntityFromNode(std::shared_ptr<BeamSpeakerClusterNode> node,
                                   std::shared_ptr<view::BeamSpeakerEntity> entity);
  // The reachable bottom area of a spiral beam, from the entity's top-rear aim.
  static void UpdateRakedBottomQuad(std::shared_ptr<const acoustics::BeamConstraints> constraints,
                                    std::shared_ptr<view::BeamSpeakerEntity> entity, unsigned beam);
  static void RefreshEntityTheme(std::shared_ptr<view::Entity> entity, bool dayTheme);
};

}  // namespace vornsys
