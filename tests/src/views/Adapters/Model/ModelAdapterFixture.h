#pragma once

#include <memory>
#include <string>
#include <vector>

#include "src/data/QuadNode.h"
#include "tests/src/views/Adapters/Model/SurfacePage.h"
#include "tests/src/views/Adapters/PageViewFixture.h"

namespace vornsys::testing {

// The tests' surface page driving a plan view over a side view with the entity list
// beside them in one shown window, on an empty venue and undo stack.
class ModelAdapterTest : public PageViewFixture<SurfacePage> {
 protected:
  static std::vector<Node::Ptr> VenueChildren() {
    return ProjectDefinition::instance()->venue()->rootNode()->children();
  }

  // A flat surface of the given size with its front edge's middle (the pivot) at `at`.
  static std::shared_ptr<QuadNode> Surface(std::string const& name, math::Vec3 at, double width = 10,
                                           double depth = 10) {
    auto node = Node::Create<QuadNode>(name, math::Vec3(0, width / 2, 0), math::Vec3(depth, width / 2, 0),
                                       math::Vec3(depth, -width / 2, 0), math::Vec3(0, -width / 2, 0),
                                       QColor(80, 120, 200, 255), 1.2, 0.0);
    node->setTransform(math::Mat4::Translation(at));
    return node;
  }

  std::shared_ptr<view::Entity> EntityOf(Node::Ptr const& node) const {
    auto const& entities = page_->EntitiesForId(node->GetId());
    return entities.empty() ? nullptr : *entities.begin();
  }
};

}  // namespace vornsys::testing
