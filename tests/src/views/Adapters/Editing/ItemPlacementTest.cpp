#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "src/Utility/Math/Matrix4x4T.h"
#include "src/data/BeamSpeakerClusterNode.h"
#include "src/data/PhysicalNode.h"
#include "src/data/QuadNode.h"
#include "src/views/Adapters/ItemPlacement.h"

namespace vornsys {
namespace {

using math::Vec3;
using Box = math::BBoxT<double>;

constexpr double kFoot = 0.3048;

std::shared_ptr<PhysicalNode> Surface(Vec3 at = Vec3(), double rotation = 0.0) {
  auto quad = Node::Create<QuadNode>("Surface", Vec3(0, 5, 0), Vec3(10, 5, 0), Vec3(10, -5, 0), Vec3(0, -5, 0),
                                     QColor(Qt::gray), 1.2, rotation);
  quad->setTransform(math::Mat4::Translation(at) * math::Mat4::RotationZ(rotation));
  return quad;
}

std::shared_ptr<PhysicalNode> Array() {
  return Node::Create<BeamSpeakerClusterNode>(acoustics::LoudspeakerCluster::create());
}

// Read from the translation column, as the model stores it.
Vec3 PositionOf(std::shared_ptr<PhysicalNode> const& node) {
  const math::Mat4& t = node->transform();
  return Vec3(t(0, 3), t(1, 3), t(2, 3));
}

void ExpectVec(Vec3 const& got, Vec3 const& expected, int row = 0) {
  EXPECT_DOUBLE_EQ(got.x, expected.x) << "row " << row;
  EXPECT_DOUBLE_EQ(got.y, expected.y) << "row " << row;
  EXPECT_DOUBLE_EQ(got.z, expected.z) << "row " << row;
}

void ExpectAt(std::shared_ptr<PhysicalNode> const& node, Vec3 const& expected, int row = 0) {
  ExpectVec(PositionOf(node), expected, row);
}

const Box kWideView(Vec3(-50, -50, 0), Vec3(50, 50, 0));

// A new default surface, placed as the page adds one.
std::shared_ptr<PhysicalNode> PlaceNewSurface(ItemPlacement& placement, Box const& view = kWideView) {
  auto surface = Surface();
  placement.Place(surface, true, view, ItemPlacement::AddNew, true);
  return surface;
}

TEST(ItemPlacementDefaultsTest, SizingSpacingAndStartPerKindAndUnits) {
  struct Row {
    std::shared_ptr<Node> node;
    bool metric;
    Vec3 size, spacing, position;
  };
  // Imperial defaults are whole feet (3 ft steps, 10 ft height, 50 x 35 ft surfaces).
  const Row rows[] = {
      {Array(), true, Vec3(0, 0, 0), Vec3(1, 1, 0), Vec3(0.206, 0, 3)},
      {Array(), false, Vec3(0, 0, 0), Vec3(3 * kFoot, 3 * kFoot, 0), Vec3(0.206, 0, 10 * kFoot)},
      {Surface(), true, Vec3(15, 10, 0), Vec3(3, 2, 0), Vec3(1, 0, 0)},
      {Surface(), false, Vec3(50 * kFoot, 35 * kFoot, 0), Vec3(10 * kFoot, 7 * kFoot, 0), Vec3(3 * kFoot, 0, 0)},
      {Node::Create<PhysicalNode>(), true, Vec3(3, 3, 0), Vec3(1.5, 1.5, 0), Vec3()},
      {Node::Create<LoudspeakerClusterNode>(nullptr), false, Vec3(3, 3, 0), Vec3(1.5, 1.5, 0), Vec3()},
      {nullptr, true, Vec3(3, 3, 0), Vec3(1.5, 1.5, 0), Vec3()},
  };
  int index = 0;
  for (const Row& row : rows) {
    Vec3 size(-1, -1, -1), spacing(-1, -1, -1), position(-1, -1, -1);
    ItemPlacement::GetDefaultSizingAndSpacing(row.node, row.metric, size, spacing, position);
    for (auto [got, want] :
         {std::pair{size, row.size}, std::pair{spacing, row.spacing}, std::pair{position, row.position}}) {
      EXPECT_NEAR(got.x, want.x, 1e-12) << "row " << index;
      EXPECT_NEAR(got.y, want.y, 1e-12) << "row " << index;
      EXPECT_NEAR(got.z, want.z, 1e-12) << "row " << index;
    }
    ++index;
  }
}

// Each kind starts at its default place and steps diagonally by its spacing; an item of
// the other kind already standing at that place does not block it.
TEST(ItemPlacementTest, NewItemsStepDiagonallyFromTheirKindsDefault) {
  struct Row {
    std::shared_ptr<PhysicalNode> (*make)();
    std::shared_ptr<PhysicalNode> otherKindAtStart;
    bool metric;
    std::vector<Vec3> expected;
  };
  const Row rows[] = {
      {[] { return Surface(); }, Array(), true, {Vec3(1, 0, 0), Vec3(4, 2, 0), Vec3(7, 4, 0)}},
      // Imperial arrays: ten feet up, then a yard at a time.
      {Array,
       Surface(Vec3(0.206, 0, 0)),
       false,
       {Vec3(0.206, 0, 10 * kFoot), Vec3(0.206 + 3 * kFoot, 3 * kFoot, 10 * kFoot),
        Vec3(0.206 + 6 * kFoot, 6 * kFoot, 10 * kFoot)}},
  };
  int rowIndex = 0;
  for (const Row& row : rows) {
    ItemPlacement placement;
    row.otherKindAtStart->setTransform(math::Mat4::Translation(row.expected.front()));
    placement.Add(row.otherKindAtStart);
    for (std::size_t i = 0; i < row.expected.size(); ++i) {
      auto item = row.make();
      placement.Place(item, row.metric, kWideView, ItemPlacement::AddNew, true);
      ExpectAt(item, row.expected[i], rowIndex * 100 + static_cast<int>(i));
    }
    ++rowIndex;
  }
}

TEST(ItemPlacementTest, TheNextPlacementStartsWhereTheLastItemIsNow) {
  ItemPlacement placement;
  auto first = PlaceNewSurface(placement);
  auto second = PlaceNewSurface(placement);
  second->setTransform(math::Mat4::Translation(Vec3(20, 20, 0)));

  auto third = PlaceNewSurface(placement);
  ExpectAt(third, Vec3(23, 22, 0));
}

TEST(ItemPlacementTest, RemovingTheNewestItemFreesItsPlaceAndClearForgetsAll) {
  ItemPlacement placement;
  auto first = PlaceNewSurface(placement);
  auto second = PlaceNewSurface(placement);
  placement.Remove(second);

  auto third = PlaceNewSurface(placement);
  ExpectAt(third, Vec3(4, 2, 0));  // from the first item, onto the freed place

  placement.clear();
  auto fourth = PlaceNewSurface(placement);
  ExpectAt(fourth, Vec3(1, 0, 0));
}

// A step that leaves the view box on the positive side comes back in on the opposite
// side, as far past that edge as it went past the first one.
TEST(ItemPlacementTest, SearchWrapsInsideTheViewBox) {
  struct Row {
    Box view;
    std::vector<Vec3> expected;
  };
  const Row rows[] = {
      {Box(Vec3(-10, -10, 0), Vec3(10, 10, 0)),
       {Vec3(1, 0, 0), Vec3(4, 2, 0), Vec3(7, 4, 0), Vec3(10, 6, 0), Vec3(-7, 8, 0), Vec3(-4, 10, 0),
        Vec3(-1, -8, 0)}},
      // Not centred on the origin: x from 0 to 12 (centre 6), y from -4 to 4.
      {Box(Vec3(0, -4, 0), Vec3(12, 4, 0)),
       {Vec3(1, 0, 0), Vec3(4, 2, 0), Vec3(7, 4, 0), Vec3(10, -2, 0), Vec3(1, 0, 0)}},
  };
  int rowIndex = 0;
  for (const Row& row : rows) {
    ItemPlacement placement;
    std::vector<std::shared_ptr<PhysicalNode>> placed;
    for (std::size_t i = 0; i < row.expected.size(); ++i) {
      placed.push_back(Surface());
      // The second row's cycle has four places; removing the first surface frees its
      // place for the fifth.
      if (rowIndex == 1 && i == 4) placement.Remove(placed[0]);
      placement.Place(placed.back(), true, row.view, ItemPlacement::AddNew, true);
      ExpectAt(placed.back(), row.expected[i], rowIndex * 100 + static_cast<int>(i));
    }
    ++rowIndex;
  }
}

TEST(ItemPlacementTest, PasteIntoTheViewKeepsEachItemsHeightAndShape) {
  ItemPlacement placement;
  PlaceNewSurface(placement);  // at (1, 0, 0)

  // The view has scrolled away from the last placed surface.
  const Box view(Vec3(100, 100, 0), Vec3(120, 120, 0));
  auto lead = Surface(Vec3(5, 5, 2.5), 0.5);
  auto follower = Surface(Vec3(8, 5, -1), 1.0);
  const math::Mat4 followerRotation = math::Mat4::RotationZ(1.0);
  placement.Place({nullptr, lead, nullptr, follower}, true, view, ItemPlacement::PasteCopy, true);

  ExpectAt(lead, Vec3(110, 110, 2.5));
  ExpectAt(follower, Vec3(113, 110, -1));
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) EXPECT_DOUBLE_EQ(follower->transform()(r, c), followerRotation(r, c));
  }

  // The pasted lead is now the newest surface: the next one steps on from it.
  auto next = PlaceNewSurface(placement, view);
  ExpectAt(next, Vec3(113, 112, 0));
}

TEST(ItemPlacementTest, GroupsWithoutNodesPlaceNothing) {
  ItemPlacement placement;
  placement.Place(std::vector<std::shared_ptr<PhysicalNode>>{}, true, kWideView, ItemPlacement::AddNew, true);
  placement.Place(std::vector<std::shared_ptr<PhysicalNode>>{nullptr, nullptr}, true, kWideView,
                  ItemPlacement::AddNew, true);
  placement.Add(nullptr);
  placement.Remove(nullptr);
  // Nothing was recorded: the next surface still goes to the default place.
  auto surface = PlaceNewSurface(placement);
  ExpectAt(surface, Vec3(1, 0, 0));
  ExpectVec(ItemPlacement::GetInitialPosition(nullptr, kWideView, ItemPlacement::AddNew, placement.GetItems(surface),
                                              Vec3(1, 2, 3), Vec3(4, 5, 6), true),
            Vec3());
}

// Every place of the search's cycle is taken: the search stops and keeps its position
// instead of running on.
TEST(ItemPlacementTest, SearchGivesUpWhenEveryPlaceIsTaken) {
  ItemPlacement placement;
  const Box view(Vec3(-0.5, -1, 0), Vec3(2.5, 1, 0));  // one surface step wide and deep
  auto first = PlaceNewSurface(placement, view);
  auto second = PlaceNewSurface(placement, view);
  ExpectAt(first, Vec3(1, 0, 0));
  ExpectAt(second, Vec3(1, 0, 0));
}

// A view box without width or depth cannot wrap; the search then walks on unwrapped
// instead of producing positions that are not numbers.
TEST(ItemPlacementTest, ViewBoxWithoutExtentDoesNotWrap) {
  ItemPlacement placement;
  const Box flat(Vec3(0, 0, 0), Vec3(0, 0, 0));
  auto first = Surface();
  auto second = Surface();
  placement.Place(first, true, flat, ItemPlacement::AddNew, false);
  placement.Place(second, true, flat, ItemPlacement::AddNew, false);
  ExpectAt(second, Vec3(4, 2, 0));
}

}  // namespace
}  // namespace vornsys
