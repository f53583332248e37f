/*
 * Tests the two beam EQ lookup tables against small inline XML. The spread table is keyed by
 * shading, module count and angle; it interpolates linearly in angle and holds its end rows. The
 * spiral table is keyed by module count, incident angle, opening angle and distance; it snaps each
 * axis to the nearest stored key. Each test parses a fixture, fills a fresh table through
 * populateDataFromXML, then queries getCoeffcients. Absent keys, the other table's request type
 * and a null request answer zeros in the cases shown.
 */
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include "acoustics/data/EQDataSpread.h"
#include "acoustics/data/EQRequestDataSpiral.h"
#include "acoustics/data/EQRequestDataSpread.h"
#include "acoustics/data/EQSpiral.h"

namespace vornsys::acoustics {
namespace {

// Bad XML fails the current test without stopping it, and the null pointer is still returned.
std::unique_ptr<juce::XmlElement> Parse(const char* text) {
  auto xml = juce::XmlDocument::parse(juce::String::fromUTF8(text));
  EXPECT_NE(xml, nullptr);
  return xml;
}

void ExpectCoefficients(const EQCoefficients& c, double lowCut, double tilt, double boost) {
  EXPECT_DOUBLE_EQ(c.lowCut, lowCut);
  EXPECT_DOUBLE_EQ(c.tilt, tilt);
  EXPECT_DOUBLE_EQ(c.boostOrCut, boost);
}

// Two module groups: count 2 with rows at 10 and 20 degrees, and one with no count whose single
// row gives only a low cut; the padded " 200 " checks that spaces around a number are tolerated.
const char* kSpread = R"(<Root>
  <shadingon>
    <Modules count="2">
      <Angle deg="10"><LowCutFreq> 200 </LowCutFreq><Tilt>1</Tilt><BoostOrCut>-2</BoostOrCut></Angle>
      <Angle deg="20"><LowCutFreq>300</LowCutFreq><Tilt>3</Tilt><BoostOrCut>0</BoostOrCut></Angle>
    </Modules>
    <Modules>
      <Angle deg="12.9"><LowCutFreq>150</LowCutFreq></Angle>
    </Modules>
  </shadingon>
</Root>)";

TEST(EQDataSpread, InterpolatesInTheAngleAndHoldsTheEnds) {
  auto xml = Parse(kSpread);
  EQDataSpread table;
  table.populateDataFromXML(xml.get());
  struct Case {
    double angle, lowCut, tilt, boost;
  };
  // At 15 degrees, halfway between rows 10 and 20: low cut (200+300)/2 = 250, tilt 2, boost -1. At
  // 5 and 25 degrees the nearer end row holds unchanged.
  for (const Case& c : {Case{15, 250, 2, -1}, Case{5, 200, 1, -2}, Case{25, 300, 3, 0},
                        Case{19.9999999999999, 300, 3, 0}, Case{10, 200, 1, -2}}) {
    EQRequestDataSpread request(true, c.angle, 2);
    SCOPED_TRACE(c.angle);
    ExpectCoefficients(table.getCoeffcients(&request), c.lowCut, c.tilt, c.boost);
  }
}

TEST(EQDataSpread, MissingKeysAndForeignRequestsAnswerZeros) {
  auto xml = Parse(kSpread);
  EQDataSpread table;
  table.populateDataFromXML(xml.get());
  EQRequestDataSpread shadingOff(false, 15, 2), threeModules(true, 15, 3);
  ExpectCoefficients(table.getCoeffcients(&shadingOff), 0, 0, 0);
  ExpectCoefficients(table.getCoeffcients(&threeModules), 0, 0, 0);
  EQRequestDataSpiral spiral(2, 15, 10, 10);
  ExpectCoefficients(table.getCoeffcients(&spiral), 0, 0, 0);
  ExpectCoefficients(table.getCoeffcients(nullptr), 0, 0, 0);
  EXPECT_EQ(table.getData().count(false), 0u);  // no entries, no key

  // A "Modules" without count files under 1; "deg" 12.9 under 12.
  ASSERT_EQ(table.getData().at(true).count(1), 1u);
  EXPECT_EQ(table.getData().at(true).at(1).begin()->first, 12.0);
}

TEST(EQDataSpread, ANullRootKeepsTheTableAndANewRootReplacesIt) {
  auto xml = Parse(kSpread);
  EQDataSpread table;
  table.populateDataFromXML(xml.get());
  table.populateDataFromXML(nullptr);
  EXPECT_EQ(table.getData().size(), 1u);
  // This root has only a ShadingOff group, so the old shading-on key must disappear: a new root
  // replaces the table instead of merging into it.
  auto other = Parse("<Root><ShadingOff><Modules count='1'><Angle deg='0'/></Modules></ShadingOff></Root>");
  table.populateDataFromXML(other.get());
  EXPECT_EQ(table.getData().count(true), 0u);
  EXPECT_EQ(table.getData().count(false), 1u);
}

// Module count 3; incident and opening keys come from each element's leading text, distances from
// the meter attribute; the last IncidentAngle has no space before its child.
const char* kSpiral = R"(<Root>
  <Modules count="3">
    <IncidentAngle>0
      <OpenAngle>0
        <Distance meter="5"><LowCutFreq>100</LowCutFreq><Tilt>1</Tilt><BoostOrCut>1</BoostOrCut></Distance>
        <Distance meter="15"><LowCutFreq>115</LowCutFreq><Tilt>1</Tilt><BoostOrCut>1</BoostOrCut></Distance>
      </OpenAngle>
      <OpenAngle>20
        <Distance meter="5"><LowCutFreq>120</LowCutFreq></Distance>
      </OpenAngle>
    </IncidentAngle>
    <IncidentAngle>10
      <OpenAngle>0
        <Distance meter="5"><LowCutFreq>200</LowCutFreq></Distance>
      </OpenAngle>
    </IncidentAngle>
    <IncidentAngle>30<OpenAngle>45<Distance meter="5"/></OpenAngle></IncidentAngle>
  </Modules>
</Root>)";

TEST(EQSpiral, SnapsToTheNearestKeyOnEveryAxis) {
  auto xml = Parse(kSpiral);
  EQSpiral table;
  table.populateDataFromXML(xml.get());
  struct Case {
    double incident, open, distance, lowCut;
  };
  // Ties go to the larger key: incident 5 picks 10 (low cut 200) and 4.9 picks 0 (100). Opening 10
  // picks 20 (120). Distance 10 picks 15 (115), and 90 holds at 15.
  for (const Case& c :
       {Case{5, 0, 5, 200}, Case{4.9, 0, 5, 100}, Case{-30, 0, 5, 100}, Case{9.9, 0, 5, 200}, Case{0, 10, 5, 120},
        Case{0, 9.9, 5, 100}, Case{0, 0, 10, 115}, Case{0, 0, 9.9, 100}, Case{0, 0, 90, 115}}) {
    EQRequestDataSpiral request(3, c.incident, c.open, c.distance);
    SCOPED_TRACE(::testing::Message() << c.incident << " " << c.open << " " << c.distance);
    EXPECT_DOUBLE_EQ(table.getCoeffcients(&request).lowCut, c.lowCut);
  }
  EQRequestDataSpiral twoModules(2, 0, 0, 5);
  ExpectCoefficients(table.getCoeffcients(&twoModules), 0, 0, 0);
  EQRequestDataSpread spread(true, 0, 3);
  ExpectCoefficients(table.getCoeffcients(&spread), 0, 0, 0);
}

TEST(EQSpiral, AngleNumbersNeedWhiteSpaceBeforeTheNestedElement) {
  auto xml = Parse(kSpiral);
  EQSpiral table;
  table.populateDataFromXML(xml.get());
  const auto& incident = table.getData().at(3);
  EXPECT_EQ(incident.count(0.0), 1u);
  EXPECT_EQ(incident.count(10.0), 1u);
  // "30<OpenAngle>45..." reads as the run-together digits.
  EXPECT_GE(incident.rbegin()->first, 3045.0);
}

TEST(EQSpiral, NearestKeyHalfwayTakesTheLargerKey) {
  std::map<double, int> keys{{0.0, 0}, {10.0, 0}};
  EXPECT_EQ(EQSpiral::nearestKey(keys, 5.0), 10.0);
  EXPECT_EQ(EQSpiral::nearestKey(keys, 4.999), 0.0);
  EXPECT_EQ(EQSpiral::nearestKey(keys, 90.0), 10.0);
  // An empty map has no key to snap to, so the query value comes back unchanged.
  EXPECT_EQ(EQSpiral::nearestKey(std::map<double, int>{}, 7.0), 7.0);
}

}  // namespace
}  // namespace vornsys::acoustics
