/*
 * Maps a node type name to the factory that builds that node from a property map. The table is
 * made once and looked up by exact name. Project loading passes each stored element's name here,
 * so every name must match what the node's TypeName writes when saving.
 */
#include "src/data/NodeSerializationHelper.h"

#include <functional>
#include <map>

#include "src/data/BeamSpeakerClusterNode.h"
#include "src/data/LoudspeakerClusterNode.h"
#include "src/data/LoudspeakerNode.h"
#include "src/data/PhysicalNode.h"
#include "src/data/QuadNode.h"

namespace vornsys {

namespace {

using Factory = std::function<Node::Ptr(const PropertyMap&)>;

const std::map<std::string, Factory>& Registry() {
  // Built on the first call to Registry and kept for the program's life; a type missing here loads
  // as nothing.
  static const std::map<std::string, Factory> registry{
      {"Node", &Node::FromPropertyMap},
      {"QuadNode", &QuadNode::FromPropertyMap},
      {"PhysicalNode", &PhysicalNode::FromPropertyMap},
      {"LoudspeakerNode", &LoudspeakerNode::FromPropertyMap},
      {"LoudspeakerClusterNode", &LoudspeakerClusterNode::FromPropertyMap},
      {"BeamSpeakerClusterNode", &BeamSpeakerClusterNode::FromPropertyMap},
  };
  return registry;
}

}  // namespace

Node::Ptr NodeSerializationHelper::CreateNodeFromPropertyMap(const std::string& typeName, const PropertyMap& map) {
  auto it = Registry().find(typeName);
  if (it == Registry().end()) return nullptr;
  return it->second(map);
}

bool NodeSerializationHelper::SupportsNodeType(const std::string& typeName) { return Registry().count(typeName) > 0; }

}  // namespace vornsys
