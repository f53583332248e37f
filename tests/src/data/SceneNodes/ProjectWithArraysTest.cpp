/*
 * Exercises saving and loading a whole project through the shared ProjectDefinition instance,
 * using a venue of surfaces and a beam array. Every test starts and ends on a cleared project with
 * a fresh engine, a reset definition, an empty venue and an empty undo stack. Files are written to
 * a temporary folder. The fixture's LevelAt shows whether the loaded array's cluster is in the
 * engine, and the scene is compared node by node as property maps tagged with each node's type.
 */
#include <QFile>
#include <QSettings>
#include <QUndoStack>

#include "src/Utility/CommandProcessor.h"
#include "src/data/Project/ProjectDefinition.h"
#include "tests/src/data/SceneNodes/SceneFixture.h"
#include "tests/support/TestEnvironment.h"

namespace vornsys::testing {
namespace {

// Saving and loading a real venue: surfaces and a three-module, two-beam array whose
// cluster must reach the engine again after loading.
class ProjectWithArraysTest : public SceneTest {
 protected:
  // The project is one shared instance, so it is cleared on both entry and exit to keep a test's
  // venue from carrying over into the next.
  void SetUp() override {
    SceneTest::SetUp();
    folder_ = QString::fromStdString(MakeTemporaryFolder("projects"));
    ClearProject();
  }
  void TearDown() override { ClearProject(); }

  // What the shell's clear-project step does: fresh engine, reset definition, empty venue.
  static void ClearProject() {
    // A fresh engine drops everything registered earlier, so LevelAt afterwards reflects only what
    // the current project puts in.
    Host()->RecreateEngine();
    Project()->clear(false);
    auto root = Project()->venue()->rootNode();
    while (!root->children().empty()) root->RemoveChildAt(0);
    CommandProcessor::Instance()->GetUndoStack()->clear();
  }

  static ProjectDefinition* Project() { return ProjectDefinition::instance(); }

  // Walks depth first, each parent before its children; the added "#type" key keeps nodes with
  // equal maps but different types from comparing equal.
  static std::vector<PropertyMap> SceneMaps() {
    std::vector<PropertyMap> maps;
    std::function<void(const Node::Ptr&)> walk = [&](const Node::Ptr& node) {
      PropertyMap map;
      node->ToPropertyMap(map);
      map["#type"] = node->TypeName();
      maps.push_back(map);
      for (const auto& child : node->children()) walk(child);
    };
    for (const auto& child : Project()->venue()->rootNode()->children()) walk(child);
    return maps;
  }

  // Values are set away from their defaults (pitch, beam 1's algorithm and gain, cluster gain, a 4
  // m raise) so that a round trip which dropped them would be caught.
  void BuildVenue() {
    auto root = Project()->venue()->rootNode();
    root->AddChild(MakeWall(-5));
    auto floor = Node::Create<QuadNode>("Floor", math::Vec3(0, -10, 0), math::Vec3(0, 10, 0), math::Vec3(30, 10, 0),
                                        math::Vec3(30, -10, 0), QColor(200, 200, 200, 128), 1.2, 0.3);
    root->AddChild(floor);
    auto array = MakeArray(3, 2);
    array->setTransform(math::Mat4::Translation(math::Vec3(0, 0, 4)));
    array->setPitch(-0.1);
    array->setAlgorithm(1, acoustics::BeamSteer::AsymmetricSpiral);
    array->setGain(1, -2.0);
    array->setClusterGain(-3.0);
    root->AddChild(array);
  }

  QString folder_;
};

TEST_F(ProjectWithArraysTest, SavedVenueLoadsBackWithItsBeamsAndReachesTheEngine) {
  BuildVenue();
  const math::Vec3 listener(20, 0, 1.2);
  // The level before saving is the reference; after loading it must agree within 0.05 dB.
  const auto levelBefore = LevelAt(listener);
  ASSERT_TRUE(levelBefore);
  const auto before = SceneMaps();
  const QString path = folder_ + "/hall.kv";
  ASSERT_TRUE(Project()->Save(path));

  ClearProject();
  // Proves the level after loading comes from the loaded array and not from something left in the
  // engine.
  EXPECT_FALSE(LevelAt(listener)) << "a cleared project has nothing in the engine";
  ASSERT_TRUE(Project()->Load(path));
  EXPECT_EQ(SceneMaps(), before);
  // BuildVenue adds the array last, so the array is the last child only if loading keeps the saved
  // order.
  auto array = std::dynamic_pointer_cast<BeamSpeakerClusterNode>(Project()->venue()->rootNode()->children().back());
  ASSERT_TRUE(array);
  EXPECT_EQ(array->numBeams(), 2u);
  EXPECT_EQ(array->algorithm(1), acoustics::BeamSteer::AsymmetricSpiral);
  const auto levelAfter = LevelAt(listener);
  ASSERT_TRUE(levelAfter);
  EXPECT_NEAR(*levelAfter, *levelBefore, 0.05);
}

TEST_F(ProjectWithArraysTest, AFailedLoadLeavesNoArrayInTheEngine) {
  BuildVenue();
  const QString path = folder_ + "/broken.kv";
  ASSERT_TRUE(Project()->Save(path));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QString text = QString::fromUtf8(file.readAll());
  file.close();
  // Damaged surfaces fail the load, but loading goes on past them: the array after them
  // still loads and registers its cluster, and the failure must take it out again.
  text.replace("<P2>", "<P2>(oops", Qt::CaseSensitive);
  const int wall = text.indexOf("<QuadNode>");
  const int arrayStart = text.indexOf("<BeamSpeakerClusterNode>");
  ASSERT_GT(arrayStart, wall);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(text.toUtf8());
  file.close();

  ClearProject();
  // A failed load must leave an empty venue, no array in the engine, and no entry for the path in
  // the recent-file list kept in settings.
  EXPECT_FALSE(Project()->Load(path));
  EXPECT_TRUE(Project()->venue()->rootNode()->children().empty());
  EXPECT_FALSE(LevelAt(math::Vec3(20, 0, 1.2))) << "no array may stay registered";
  EXPECT_FALSE(QSettings("Vorn", "Kestova").value("RecentFileList").toStringList().contains(path));
}

}  // namespace
}  // namespace vornsys::testing

#include "src/data/Project/ProjectDefinitionImpl.h"

namespace vornsys::testing {
namespace {

// Creating a node by name gives placeholder defaults (an invalid color, a listener height of 1.0);
// a bare Node cannot be created this way, while PhysicalNode can.
TEST(ProjectDefinitionNodesTest, EmptyNodesByName) {
  auto quad = std::dynamic_pointer_cast<QuadNode>(ProjectDefinition::Impl::CreateNodeFromName("QuadNode"));
  ASSERT_TRUE(quad);
  EXPECT_EQ(quad->name(), "Uninitialized quad node");
  EXPECT_FALSE(quad->color().isValid());
  EXPECT_EQ(quad->listenerHeight(), 1.0);
  EXPECT_TRUE(quad->listenerHeightEnabled() && quad->visible() && !quad->locked() && !quad->transparent());
  EXPECT_EQ(ProjectDefinition::Impl::CreateNodeFromName("PhysicalNode")->TypeName(), "PhysicalNode");
  EXPECT_FALSE(ProjectDefinition::Impl::CreateNodeFromName("Node"));
}

}  // namespace
}  // namespace vornsys::testing
