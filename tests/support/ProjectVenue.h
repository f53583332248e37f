#pragma once

#include "src/data/Node.h"
#include "src/data/Project/ProjectDefinition.h"
#include "src/data/Venue.h"

namespace vornsys::testing {

// The current project's venue, which the tests share with the pages and adapters.
inline Node::Ptr const& Root() { return ProjectDefinition::instance()->venue()->rootNode(); }

// Takes every node out of the project's venue, so that no test finds another's surfaces
// or arrays.
inline void ClearVenue() {
  auto root = Root();
  while (!root->children().empty()) root->RemoveChildAt(0);
}

}  // namespace vornsys::testing
