#pragma once

#include <memory>
#include <string>

#include "src/data/Node.h"
#include "src/data/PropertyMap.h"

namespace vornsys {

// Type name to factory: rebuilds nodes from property maps when a project is loaded or
// nodes are pasted. The table is fixed at start-up.
class NodeSerializationHelper {
 public:
  // Empty for an unregistered type name (nothing logged) or a map the factory refuses.
  static Node::Ptr CreateNodeFromPropertyMap(const std::string& typeName, const PropertyMap& map);
  static bool SupportsNodeType(const std::string& typeName);
};

}  // namespace vornsys
