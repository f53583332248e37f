/*
 * Builds a fixed hall in the current project and saves it: 16 floor tiles, four walls and eight
 * arrays of two LN24VT modules, at the High SPL resolution. The helpers each make one node, and
 * WriteReferenceProject clears the project, adds their nodes to the venue root, saves only if
 * every array was built, then empties the project again.
 */
#include "tests/src/views/Shell/ReferenceProject.h"

#include <QColor>
#include <memory>

#include "acoustics/cluster/LoudspeakerCluster.h"
#include "src/Utility/Math/Matrix4x4T.h"
#include "src/data/BeamSpeakerClusterNode.h"
#include "src/data/LoudspeakerNode.h"
#include "src/data/LoudspeakerNodeFactory.h"
#include "src/data/Project/ProjectDefinition.h"
#include "src/data/Project/ProjectSettings.h"
#include "src/data/QuadNode.h"
#include "src/data/SplTypes.h"
#include "src/data/Venue.h"
#include "tests/support/ProjectVenue.h"

namespace vornsys::testing {

namespace {

// Column and row each run 0 to 3; column 2, row 1 gives a tile from x 55 to 80 and y -10 to 0, at
// height 1.0.
std::shared_ptr<QuadNode> Floor(int column, int row) {
  // 16 floor tiles of 25 m x 10 m, rising 0.5 m per row like a raked audience.
  const double x0 = 5.0 + 25.0 * column, y0 = -20.0 + 10.0 * row, z = 0.5 * column;
  return Node::Create<QuadNode>("Floor " + std::to_string(column) + "." + std::to_string(row), math::Vec3(x0, y0, z),
                                math::Vec3(x0, y0 + 10, z), math::Vec3(x0 + 25, y0 + 10, z),
                                math::Vec3(x0 + 25, y0, z), QColor(180, 180, 190, 160), 1.2, 0.3);
}

std::shared_ptr<QuadNode> Wall(const std::string& name, const math::Vec3& a, const math::Vec3& b) {
  // The quad rises 12 m straight up from the base edge a to b.
  return Node::Create<QuadNode>(name, a, b, b + math::Vec3(0, 0, 12), a + math::Vec3(0, 0, 12),
                                QColor(90, 90, 100, 255), 1.2, 0.1);
}

std::shared_ptr<BeamSpeakerClusterNode> Array(int index) {
  auto array = Node::Create<BeamSpeakerClusterNode>(acoustics::LoudspeakerCluster::create());
  array->setName("Array " + std::to_string(index + 1));
  for (int module = 0; module < 2; ++module) {
    auto node = LoudspeakerNodeFactory::instance().getLoudspeaker("LN24VT");
    // Returns null when the catalogue has no LN24VT; the caller then stops adding arrays.
    if (!node) return nullptr;
    array->AddChild(node);
  }
  // Index 5 gives x 26 and y 18, so indices 4 and 5 face each other across the hall.
  const double x = 2.0 + 12.0 * (index / 2), y = index % 2 == 0 ? -18.0 : 18.0;
  array->setTransform(math::Mat4::Translation(math::Vec3(x, y, 5.0)));
  return array;
}

}  // namespace

bool WriteReferenceProject(const QString& path) {
  ProjectDefinition* project = ProjectDefinition::instance();
  project->clear(false);
  const Node::Ptr root = project->venue()->rootNode();
  for (int column = 0; column < 4; ++column) {
    for (int row = 0; row < 4; ++row) root->AddChild(Floor(column, row));
  }
  root->AddChild(Wall("Back wall", math::Vec3(105, -20, 0), math::Vec3(105, 20, 0)));
  root->AddChild(Wall("Left wall", math::Vec3(0, -20, 0), math::Vec3(105, -20, 0)));
  root->AddChild(Wall("Right wall", math::Vec3(105, 20, 0), math::Vec3(0, 20, 0)));
  root->AddChild(Wall("Stage wall", math::Vec3(0, 20, 0), math::Vec3(0, -20, 0)));
  bool complete = true;
  for (int index = 0; index < 8; ++index) {
    auto array = Array(index);
    if (!array) {
      complete = false;
      break;
    }
    root->AddChild(array);
  }
  project->projectSettings()->setSplResolution(SplTypes::resolutionToDouble(SplTypes::High));
  // The && skips the save when an array failed, so an incomplete venue is never written.
  const bool written = complete && project->Save(path);
  // Runs whether or not the save succeeded, so no nodes are left behind for the caller.
  ClearVenue();
  project->clear(false);
  return written;
}

}  // namespace vornsys::testing
