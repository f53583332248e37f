/*
 * Tests the text form of property values: AddToPropertyMap writes doubles with six significant
 * digits, vectors and colours as parenthesised comma lists, bools as words and matrices as four
 * rows between bars, and ReadFromPropertyMap parses them back, returning false for a missing key
 * or text it rejects. It also checks that Node and PhysicalNode save with ToPropertyMap and
 * rebuild with FromPropertyMap, logging one error for each property they cannot read.
 */
#include <gtest/gtest.h>

#include "src/data/Node.h"
#include "src/data/PhysicalNode.h"
#include "tests/src/Utility/Logging/LogCollector.h"

using namespace vornsys;
using math::Mat4;
using math::Vec3;

TEST(PropertyTextTest, DoublesUseSixSignificantDigits) {
  struct Case {
    double value;
    const char* text;
  };
  // Six significant digits round 12.3456789 to 12.3457, and very small or large values switch to
  // exponent form, such as 1e-07 and 1.23457e+06.
  const Case cases[] = {
      {1.5, "1.5"}, {12.3456789, "12.3457"}, {0.0000001, "1e-07"}, {1234567.0, "1.23457e+06"}, {-2.0, "-2"},
  };
  for (const auto& c : cases) {
    // A fresh map for each case, so a failed case cannot leave text behind for the next.
    PropertyMap map;
    Node::AddToPropertyMap(map, "v", c.value);
    EXPECT_EQ(map["v"], c.text);
  }
  PropertyMap map;
  Node::AddToPropertyMap(map, "v", Vec3(1.5, -2, 0));
  // Components use the same number format, joined by commas with no spaces.
  EXPECT_EQ(map["v"], "(1.5,-2,0)");
  Node::AddToPropertyMap(map, "c", QColor(255, 128, 0, 255));
  EXPECT_EQ(map["c"], "(255,128,0,255)");
  Node::AddToPropertyMap(map, "b", true);
  EXPECT_EQ(map["b"], "true");
}

TEST(PropertyTextTest, TransformTextRoundTrips) {
  PropertyMap map;
  Node::AddToPropertyMap(map, "t", Mat4());
  // Rows are written in order, so a translation shows up in the last column of the first three
  // rows.
  EXPECT_EQ(map["t"], "| 1 0 0 0 || 0 1 0 0 || 0 0 1 0 || 0 0 0 1 |");
  Node::AddToPropertyMap(map, "t", Mat4::Translation(Vec3(2.5, -1, 0.125)));
  EXPECT_EQ(map["t"], "| 1 0 0 2.5 || 0 1 0 -1 || 0 0 1 0.125 || 0 0 0 1 |");
  Mat4 back;
  ASSERT_TRUE(Node::ReadFromPropertyMap(map, "t", back));
  EXPECT_EQ(back, Mat4::Translation(Vec3(2.5, -1, 0.125)));

  // Extra spaces between and inside the bars are accepted.
  map["t"] = "|1 0 0 2||0 1 0 0|  |  0 0 1 0||0 0 0 1|";
  ASSERT_TRUE(Node::ReadFromPropertyMap(map, "t", back));
  EXPECT_EQ(back, Mat4::Translation(Vec3(2, 0, 0)));

  // The second row does not open with a bar: the read fails after row 0 was stored.
  map["t"] = "| 7 0 0 0 | 0 1 0 0 | 0 0 1 0 | 0 0 0 1 |";
  Mat4 partial;
  // A failed read can still leave earlier rows written, so the target of a failed matrix read
  // cannot be relied on to be unchanged.
  EXPECT_FALSE(Node::ReadFromPropertyMap(map, "t", partial));
  EXPECT_EQ(partial(0, 0), 7.0);
}

TEST(PropertyTextTest, ReadersAcceptAndRejectTheDocumentedForms) {
  PropertyMap map{{"b1", "True"},
                  {"b2", "TRUE"},
                  {"b3", "1"},
                  {"b4", "true"},
                  {"v1", "( 1.5 , -2 , 0 )"},
                  {"v2", "(1.5;-2;0)"},
                  {"c1", "(255,128,0,255)"},
                  {"c2", "(255, 128, 0, 255)"},
                  {"c3", "(1,2,3)"},
                  {"d1", " 2.5"},
                  {"d2", "2.5 m"},
                  {"d3", "abc"}};
  // Only the exact lower-case "true" reads as true; "True", "TRUE" and "1" still read
  // successfully, but as false.
  for (const char* key : {"b1", "b2", "b3"}) {
    bool value = true;
    EXPECT_TRUE(Node::ReadFromPropertyMap(map, key, value));
    EXPECT_FALSE(value) << key;
  }
  bool yes = false;
  EXPECT_TRUE(Node::ReadFromPropertyMap(map, "b4", yes));
  EXPECT_TRUE(yes);
  bool untouched = true;
  // A missing key returns false and leaves the value as it was.
  EXPECT_FALSE(Node::ReadFromPropertyMap(map, "missing", untouched));
  EXPECT_TRUE(untouched);

  Vec3 v(9, 9, 9);
  EXPECT_TRUE(Node::ReadFromPropertyMap(map, "v1", v));
  EXPECT_EQ(v, Vec3(1.5, -2, 0));
  Vec3 w(9, 9, 9);
  // Semicolons are rejected, and w keeps its old value.
  EXPECT_FALSE(Node::ReadFromPropertyMap(map, "v2", w));
  EXPECT_EQ(w, Vec3(9, 9, 9));

  QColor c;
  EXPECT_TRUE(Node::ReadFromPropertyMap(map, "c1", c));
  EXPECT_EQ(c, QColor(255, 128, 0, 255));
  QColor keep(1, 2, 3, 4);
  // A colour needs exactly four components and no spaces after the commas; both failures leave
  // keep unchanged.
  EXPECT_FALSE(Node::ReadFromPropertyMap(map, "c2", keep));
  EXPECT_FALSE(Node::ReadFromPropertyMap(map, "c3", keep));
  EXPECT_EQ(keep, QColor(1, 2, 3, 4));

  double d = 0;
  // A leading space is accepted and text after the number is ignored, so "2.5 m" reads as 2.5;
  // text with no leading number fails.
  EXPECT_TRUE(Node::ReadFromPropertyMap(map, "d1", d));
  EXPECT_EQ(d, 2.5);
  EXPECT_TRUE(Node::ReadFromPropertyMap(map, "d2", d));
  EXPECT_EQ(d, 2.5);
  EXPECT_FALSE(Node::ReadFromPropertyMap(map, "d3", d));
}

TEST(NodePropertyMapTest, BaseNodesRoundTrip) {
  auto node = Node::Create<Node>();
  node->setName("Stage");
  PropertyMap map;
  node->ToPropertyMap(map);
  // A base node writes only its name.
  EXPECT_EQ(map, (PropertyMap{{"Name", "Stage"}}));
  auto rebuilt = Node::FromPropertyMap(map);
  ASSERT_TRUE(rebuilt);
  EXPECT_EQ(rebuilt->name(), "Stage");

  auto physical = Node::Create<PhysicalNode>();
  physical->setName("Deck");
  // Saved with six significant digits, so 12.3456789 comes back as 12.3457.
  physical->setTransform(Mat4::Translation(Vec3(12.3456789, 0, 0)));
  PropertyMap pmap;
  physical->ToPropertyMap(pmap);
  auto back = std::dynamic_pointer_cast<PhysicalNode>(PhysicalNode::FromPropertyMap(pmap));
  ASSERT_TRUE(back);
  // Six significant digits survive a save.
  EXPECT_DOUBLE_EQ(back->transform()(0, 3), 12.3457);
}

TEST(NodePropertyMapTest, MissingNameIsLoggedAndRefused) {
  vornsys::testing::LogCollector capture;
  // An empty map yields no node and logs the error for Name.
  EXPECT_EQ(Node::FromPropertyMap(PropertyMap{}), nullptr);
  // A physical node is returned even when its transform is unreadable.
  PropertyMap map{{"Name", "x"}, {"Transform", "garbage"}};
  // The unreadable transform is logged as the second line, but the node is still returned.
  EXPECT_NE(PhysicalNode::FromPropertyMap(map), nullptr);

  const auto lines = capture.Flush();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find(" (E): Unable to read property Name"), std::string::npos);
  EXPECT_NE(lines[1].find(" (E): Unable to read property Transform"), std::string::npos);
}

TEST(NodePropertyMapTest, WritingAKeyAgainKeepsTheLastText) {
  PropertyMap map;
  Node::AddToPropertyMap(map, "Name", std::string("one"));
  // Writing a key again replaces its text instead of adding a second entry.
  Node::AddToPropertyMap(map, "Name", std::string("two"));
  EXPECT_EQ(map.size(), 1u);
  EXPECT_EQ(map["Name"], "two");
}
