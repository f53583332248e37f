/*
 * Checks how scene nodes reach the acoustics engine and how array nodes keep their cluster in step
 * with their settings. Each test runs on the fixture's fresh engine and venue and measures with
 * LevelAt, which gives a value only when something registered in the engine computed the point.
 * Adding a node to a venue that has an engine host registers it, and removing it takes it out
 * again.
 */
#include <cmath>

#include "acoustics/cluster/LoudspeakerCluster.h"
#include "src/data/NodeSerializationHelper.h"
#include "tests/src/data/SceneNodes/SceneFixture.h"

namespace vornsys::testing {
namespace {

TEST_F(SceneTest, ArraysAndSurfacesTakePartOnlyWhileInTheVenue) {
  const math::Vec3 listener(20, 0, 1.5);
  auto array = MakeArray(3, 2);
  EXPECT_FALSE(LevelAt(listener)) << "nothing registered yet";

  venue_.rootNode()->AddChild(array);
  const auto free = LevelAt(listener);
  ASSERT_TRUE(free);
  // Three modules 20 m away must give more than 80 dB.
  EXPECT_GT(*free, 80.0);

  auto wall = MakeWall(10);
  venue_.rootNode()->AddChild(wall);
  const auto blocked = LevelAt(listener);
  ASSERT_TRUE(blocked);
  // The wall at x = 10 stands between the array at the origin and the listener at x = 20.
  EXPECT_LT(*blocked, *free - 40.0) << "the wall blocks the direct sound";

  venue_.rootNode()->RemoveChildById(wall->GetId());
  // Removing the wall brings the level back to within 0.01 dB of the free-field value.
  EXPECT_NEAR(*LevelAt(listener), *free, 0.01);

  venue_.rootNode()->RemoveChildById(array->GetId());
  EXPECT_FALSE(LevelAt(listener)) << "the array left the engine with the venue";
}

TEST_F(SceneTest, OnlyAVenueWithAnEngineHostTakesItsNodesToTheEngine) {
  const math::Vec3 listener(20, 0, 1.5);
  auto group = Node::Create<Node>();
  group->AddChild(MakeArray(1, 1));
  EXPECT_FALSE(LevelAt(listener)) << "a tree in no venue calculates nothing";

  Venue hostless;
  auto array = MakeArray(1, 1);
  hostless.rootNode()->AddChild(array);
  EXPECT_FALSE(LevelAt(listener)) << "a venue without a host has no engine";
  hostless.rootNode()->RemoveChildById(array->GetId());

  // The same array registers once the venue has a host, so registration happens when the node is
  // added, not when it is built.
  hostless.setEngineHost(Host());
  hostless.rootNode()->AddChild(array);
  EXPECT_TRUE(LevelAt(listener));
  hostless.rootNode()->RemoveChildById(array->GetId());
  EXPECT_FALSE(LevelAt(listener));
}

TEST_F(SceneTest, MutedArrayIsSilentAndGainMovesTheLevel) {
  auto array = MakeArray(1, 1);
  venue_.rootNode()->AddChild(array);
  const math::Vec3 listener(10, 0, 0.5);
  const double base = *LevelAt(listener);
  array->setClusterGain(-6.0);
  // Cluster gain moves the level dB for dB: -6 dB of gain gives 6 dB less, within 0.05.
  EXPECT_NEAR(*LevelAt(listener), base - 6.0, 0.05);
  array->setMuted(true);
  EXPECT_LT(*LevelAt(listener), 1.0);
}

TEST_F(SceneTest, ModulesStackUpToThreeAndNothingElseJoinsAnArray) {
  auto array = MakeArray(3, 0);
  EXPECT_EQ(array->children().size(), 3u);
  EXPECT_EQ(array->cluster()->getNumComponents(), 3u);
  // A fourth module and a non-module child are both refused, leaving the children and the
  // cluster's components at three.
  array->AddChild(LoudspeakerNodeFactory::instance().getLoudspeaker("LN24VT"));
  array->AddChild(MakeWall(1));
  EXPECT_EQ(array->children().size(), 3u);
  EXPECT_EQ(array->cluster()->getNumComponents(), 3u);
  array->RemoveChildAt(2);
  EXPECT_EQ(array->cluster()->getNumComponents(), 2u);
  // A fresh array gets its first beam with its first module.
  EXPECT_EQ(array->numBeams(), 1u);
}

TEST_F(SceneTest, AnglesTurnTheTransformAndPlaceTheCluster) {
  auto array = MakeArray(1, 1);
  array->setTransform(math::Mat4::Translation(math::Vec3(5, 6, 7)));
  const math::Mat4 before = array->transform();
  // Rotation changes the transform but leaves the cluster at the translation (5, 6, 7); setting it
  // back to zero restores the matrix within 1e-12.
  array->setZRotation(0.7);
  EXPECT_NE(array->transform(), before);
  EXPECT_EQ(array->cluster()->getLocation(), math::Vec3(5, 6, 7));
  array->setZRotation(0.0);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(array->transform()[i], before[i], 1e-12);

  // The pitch is kept and written as given (2), but the cluster receives it limited to pi/2.
  array->setPitch(2.0);
  EXPECT_EQ(array->pitch(), 2.0);
  EXPECT_DOUBLE_EQ(array->cluster()->getOrientation().pitch, 1.5707963267948966);
  PropertyMap map;
  array->ToPropertyMap(map);
  EXPECT_EQ(map["Pitch"], "2");
}

TEST_F(SceneTest, MaxGainUsesTheWholeHeadroom) {
  auto array = MakeArray(3, 1);
  array->setClusterGain(-3.0);
  const double headroom = array->maxHeadroom();
  array->setMaxGain();
  // Example: with gain -3 and headroom h, the new gain is -3 + h and no headroom is left.
  EXPECT_NEAR(array->clusterGain(), -3.0 + headroom, 1e-9);
  EXPECT_NEAR(array->maxHeadroom(), 0.0, 1e-9);
}

TEST_F(SceneTest, RecreateEngineGivesAFreshEngine) {
  auto before = Engine();
  std::weak_ptr<acoustics::IVornAcoustics> old = before;
  // The test drops its own reference first, so expiry shows that nothing else keeps the old engine
  // alive once it is replaced.
  before.reset();
  ASSERT_TRUE(Host()->RecreateEngine());
  EXPECT_TRUE(old.expired()) << "the previous engine is destroyed";
  EXPECT_TRUE(Engine());
}

}  // namespace
}  // namespace vornsys::testing
