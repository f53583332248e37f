/*
 * Checks that scene nodes write themselves into property maps and can be rebuilt from those maps
 * through the serialization registry. Each test builds a node with the fixture's helpers, reads
 * its map with MapOf, checks the exact keys and text forms, then rebuilds it through
 * NodeSerializationHelper (recursively for children, via Rebuild) and compares the copy's map with
 * the original. Damaged maps must be refused outright or kept in bounds, and LogCollector captures
 * what the readers log while doing so.
 */
#include <set>

#include "src/data/NodeSerializationHelper.h"
#include "tests/src/Utility/Logging/LogCollector.h"
#include "tests/src/data/SceneNodes/SceneFixture.h"

namespace vornsys::testing {
namespace {

// Keeps only the key names, so a test can compare the whole set of written properties apart from
// their values.
std::set<std::string> Keys(const PropertyMap& map) {
  std::set<std::string> keys;
  for (const auto& [key, value] : map) keys.insert(key);
  return keys;
}

PropertyMap MapOf(const Node& node) {
  PropertyMap map;
  node.ToPropertyMap(map);
  return map;
}

// Rebuilds a node and its children through the registry, as loading and pasting do.
Node::Ptr Rebuild(const Node& node) {
  // The parent is created from its type name and its own map first; its children are rebuilt and
  // added one by one only after it exists.
  Node::Ptr copy = NodeSerializationHelper::CreateNodeFromPropertyMap(node.TypeName(), MapOf(node));
  // A type the registry refuses yields null, which drops this node's whole subtree.
  if (!copy) return nullptr;
  for (const Node::Ptr& child : node.children()) {
    // A child that fails to rebuild is skipped without error, so the copy can end up with fewer
    // children than the source.
    if (auto childCopy = Rebuild(*child)) copy->AddChild(childCopy);
  }
  return copy;
}

TEST_F(SceneTest, SurfaceMapHasItsTextsAndRoundTrips) {
  auto wall = MakeWall(2.5);
  wall->setTransparent(true);
  wall->setListenerHeightEnabled(false);
  wall->setRotationZ(0.25);
  const PropertyMap map = MapOf(*wall);
  // The key set must match exactly, so any key the writer adds or loses makes this check fail.
  EXPECT_EQ(Keys(map),
            (std::set<std::string>{"Color", "ListenerHeight", "ListenerHeightEnabled", "Locked", "Name", "P1", "P2",
                                   "P3", "P4", "RotationZ", "Transform", "Transparent", "Visible"}));
  // Text forms as written: the color as (r,g,b,a); a corner as (x,y,z), where x is the 2.5 passed
  // to MakeWall; booleans as lowercase words.
  EXPECT_EQ(map.at("Color"), "(10,20,30,255)");
  EXPECT_EQ(map.at("P1"), "(2.5,-20,-20)");
  EXPECT_EQ(map.at("ListenerHeight"), "1.2");
  EXPECT_EQ(map.at("ListenerHeightEnabled"), "false");
  EXPECT_EQ(map.at("Transparent"), "true");
  auto copy = Rebuild(*wall);
  ASSERT_TRUE(copy);
  EXPECT_EQ(MapOf(*copy), map);

  // Removing one key must make the quad reader refuse the whole map and log exactly one line that
  // names the missing key.
  PropertyMap missing = map;
  missing.erase("Transparent");
  vornsys::testing::LogCollector log;
  EXPECT_FALSE(QuadNode::FromPropertyMap(missing));
  const auto lines = log.Flush();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Unable to read property Transparent"), std::string::npos);
  // Visible is taken from the map rather than defaulted, so "false" yields a hidden quad.
  PropertyMap hidden = map;
  hidden["Visible"] = "false";
  EXPECT_FALSE(std::static_pointer_cast<QuadNode>(QuadNode::FromPropertyMap(hidden))->visible());
}

TEST_F(SceneTest, ArrayMapHoldsEveryBeamAndRebuildsWhenTheLastModuleArrives) {
  auto array = MakeArray(3, 2);
  array->setClusterGain(-4.5);
  array->setDelay(12.5);
  array->setAlgorithm(1, acoustics::BeamSteer::AsymmetricDelay);
  array->setGain(0, 3.0);
  array->setTopRearValues(1, 30.0, 0.05);
  array->setUserNote("left hang");
  const PropertyMap map = MapOf(*array);
  // Per-beam keys carry the beam index as a suffix: Algorithm1 belongs to beam 1 and Gain0 to beam
  // 0; AsymmetricDelay is written as its stored number, 2.
  EXPECT_EQ(map.at("NumBeams"), "2");
  EXPECT_EQ(map.at("NumModules"), "3");
  EXPECT_EQ(map.at("Algorithm1"), "2");
  EXPECT_EQ(map.at("Gain0"), "3");
  EXPECT_EQ(map.at("Automatic0"), "false");
  EXPECT_EQ(map.at("Evenness1"), "false");
  EXPECT_EQ(map.at("ClusterGain"), "-4.5");
  EXPECT_EQ(map.at("ClusterDelay"), "12.5");
  EXPECT_EQ(map.at("UserNote"), "left hang");
  // The module model lives in the child's map, not in the array's.
  EXPECT_EQ(MapOf(*array->children()[0]).at("LoudspeakerName"), "LN24VT");

  // Rebuilt from the array's own map alone, so the copy starts without any modules.
  auto copy = std::dynamic_pointer_cast<BeamSpeakerClusterNode>(
      NodeSerializationHelper::CreateNodeFromPropertyMap("BeamSpeakerClusterNode", map));
  ASSERT_TRUE(copy);
  // The check runs before each add, so zero beams is confirmed at 0, 1 and 2 modules; beams appear
  // only once the third module arrives, matching the saved NumModules of 3.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(copy->numBeams(), 0u) << "beams wait for the last module";
    copy->AddChild(LoudspeakerNodeFactory::instance().getLoudspeaker("LN24VT"));
  }
  EXPECT_EQ(copy->numBeams(), 2u);
  EXPECT_EQ(copy->algorithm(1), acoustics::BeamSteer::AsymmetricDelay);
  EXPECT_EQ(MapOf(*copy), map);
}

TEST_F(SceneTest, DamagedArrayMapsAreRefusedOrKeptInBounds) {
  auto array = MakeArray(1, 1);
  PropertyMap map = MapOf(*array);

  PropertyMap badAlgorithm = map;
  // An algorithm number out of range makes the reader refuse the whole map instead of clamping the
  // value.
  badAlgorithm["Algorithm0"] = "7";
  EXPECT_FALSE(NodeSerializationHelper::CreateNodeFromPropertyMap("BeamSpeakerClusterNode", badAlgorithm));

  // A negative beam distance has no meaning: it is taken as the smallest distance and
  // said in the log. A distance of zero is restored as saved (no aim point: neither
  // steered nor spread) and is no damage.
  struct Row {
    const char* saved;
    bool replaced;
  };
  // Each row pairs a saved distance with whether it must be replaced and logged: -10 is replaced,
  // 0 is kept as saved.
  for (const Row row : {Row{"-10", true}, Row{"0", false}}) {
    SCOPED_TRACE(row.saved);
    PropertyMap damaged = map;
    damaged["TopRearDistance0"] = row.saved;
    vornsys::testing::LogCollector log;
    auto node = std::dynamic_pointer_cast<BeamSpeakerClusterNode>(
        NodeSerializationHelper::CreateNodeFromPropertyMap("BeamSpeakerClusterNode", damaged));
    ASSERT_TRUE(node);
    // Beam values take effect only once the module count is reached, so every check follows this
    // add.
    node->AddChild(LoudspeakerNodeFactory::instance().getLoudspeaker("LN24VT"));
    if (row.replaced) {
      EXPECT_GT(node->topRearDistance(0), 0.0);
    } else {
      EXPECT_EQ(node->topRearDistance(0), 0.0);
      EXPECT_EQ(node->steering(0), 0.0);
      EXPECT_EQ(node->spreading(0), 0.0);
    }
    EXPECT_TRUE(std::isfinite(node->steering(0)));
    bool logged = false;
    // The row counts as logged if any log line names the key, and that must agree with whether the
    // value was replaced.
    for (const auto& line : log.Flush()) logged |= line.find("TopRearDistance0") != std::string::npos;
    EXPECT_EQ(logged, row.replaced);
  }

  // Without "NumModules" the array counts as one module.
  PropertyMap oneModule = map;
  oneModule.erase("NumModules");
  // Here the module count defaults to one, so a single added module completes the array and brings
  // its one beam.
  auto single = std::dynamic_pointer_cast<BeamSpeakerClusterNode>(
      NodeSerializationHelper::CreateNodeFromPropertyMap("BeamSpeakerClusterNode", oneModule));
  single->AddChild(LoudspeakerNodeFactory::instance().getLoudspeaker("LN24VT"));
  EXPECT_EQ(single->numBeams(), 1u);
}

TEST_F(SceneTest, RegistryKnowsTheSixTypesExactly) {
  for (const char* type :
       {"Node", "QuadNode", "PhysicalNode", "LoudspeakerNode", "LoudspeakerClusterNode", "BeamSpeakerClusterNode"}) {
    EXPECT_TRUE(NodeSerializationHelper::SupportsNodeType(type)) << type;
  }
  // Type names are matched case-sensitively.
  EXPECT_FALSE(NodeSerializationHelper::SupportsNodeType("quadnode"));
  EXPECT_FALSE(NodeSerializationHelper::CreateNodeFromPropertyMap("Mystery", {{"Name", "x"}}));
  // A module is refused without a LoudspeakerName, and also when the factory does not know the
  // model it names.
  EXPECT_FALSE(NodeSerializationHelper::CreateNodeFromPropertyMap("LoudspeakerNode", {{"Name", "m"}}));
  EXPECT_FALSE(NodeSerializationHelper::CreateNodeFromPropertyMap(
      "LoudspeakerNode", {{"Name", "m"},
                          {"LoudspeakerName", "NoSuchModel"},
                          {"Transform", "| 1 0 0 0 || 0 1 0 0 || 0 0 1 0 || 0 0 0 1 |"}}));

  // Plain array nodes rebuild too (with their gain, delay and mute in the cluster).
  auto plain = Node::Create<LoudspeakerClusterNode>(acoustics::LoudspeakerCluster::create());
  plain->AddChild(LoudspeakerNodeFactory::instance().getLoudspeaker("LN24VT"));
  plain->setMuted(true);
  auto copy = Rebuild(*plain);
  ASSERT_TRUE(copy);
  EXPECT_EQ(MapOf(*copy), MapOf(*plain));
  EXPECT_EQ(copy->children().size(), 1u);
}

}  // namespace
}  // namespace vornsys::testing
