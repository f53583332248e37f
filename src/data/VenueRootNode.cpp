/*
 * Finds a node's engine by walking to the top of its tree: only a VenueRootNode there, with a live
 * host, yields that host's engine; anything else gives an empty pointer.
 */
#include "src/data/VenueRootNode.h"

#include "acoustics/engine/IVornAcoustics.h"
#include "src/data/EngineHost.h"

namespace vornsys {

std::shared_ptr<acoustics::IVornAcoustics> VenueRootNode::EngineFor(const Node& node) {
  const std::vector<Node::Ptr> path = node.PathToRoot();
  if (path.empty()) return nullptr;
  const auto* root = dynamic_cast<const VenueRootNode*>(path.back().get());
  if (!root) return nullptr;
  const std::shared_ptr<EngineHost> host = root->engineHost();
  return host ? host->engine() : nullptr;
}

}  // namespace vornsys
