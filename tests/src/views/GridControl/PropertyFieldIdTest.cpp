/*
 * Checks the two-way mapping between PropertyFieldId enumerators and their text keys against a
 * table kept in this file, pins a few enumerator values and the fixed distance between the first
 * and second beam's ids, and checks unknown input. An unknown id gives an empty string, and an
 * unknown key gives -1. A LogCollector captures the logger's lines so the tests can require
 * silence for known input and exactly one error line for each unknown one.
 */
#include <gtest/gtest.h>

#include <QString>
#include <string>
#include <vector>

#include "src/views/GridControl/PropertyFieldId.h"
#include "tests/src/Utility/Logging/LogCollector.h"

namespace vornsys {
namespace {

// The keys by id, written out independently of the code under test. Stored panels and
// peers match them exactly, misspellings included.
const char* const kKeys[] = {
    "None",
    "Entity_Name",
    "Entity_Color",
    "Entity_Transparency",
    "Entity_Visibility",
    "Entity_Lock",
    "Entity_Mute",
    "Quad_P0X",
    "Quad_P0Y",
    "Quad_P0Z",
    "Quad_FrontWidth",
    "Quad_BackWidth",
    "Quad_BackDepth",
    "Quad_BackHeight",
    "Quad_ListenerHeight",
    "Quad_ListenerHeightEnabled",
    "Quad_Rotation",
    "Quad_P1X",
    "Quad_P1Y",
    "Quad_P1Z",
    "Quad_P2X",
    "Quad_P2Y",
    "Quad_P2Z",
    "Quad_P3X",
    "Quad_P3Y",
    "Quad_P3Z",
    "Quad_P4X",
    "Quad_P4Y",
    "Quad_P4Z",
    "Beam_Comments",
    "Beam_Modules",
    "Beam_Beams",
    "Beam_PosX",
    "Beam_PosY",
    "Beam_TopPosition",
    "Beam_CenterPosition",
    "Beam_BottomPosition",
    "Beam_YawPosition",
    "Beam_PitchPosition",
    "Beam_BeamSelection",
    "Cluster_Gain",
    "Cluster_Delay",
    "Beam_AutoManual1",
    "Beam_EvenessMaxSpl1",
    "Beam_Manual1",
    "Beam_MainGain1",
    "Beam_TopRearDistance1",
    "Beam_TopRearAngle1",
    "Beam_BottomFrontDistance1",
    "Beam_BottomFrontAngle1",
    "Beam_SteeringAngle1",
    "Beam_SpreadingAngle1",
    "Beam_Smoothing1",
    "Beam_AutoManual2",
    "Beam_EvenessMaxSpl2",
    "Beam_Manual2",
    "Beam_MainGain2",
    "Beam_TopRearDistance2",
    "Beam_TopRearAngle2",
    "Beam_BottomFrontDistance2",
    "Beam_BottomFrontAngle2",
    "Beam_SteeringAngle2",
    "Beam_SpreadingAngle2",
    "Beam_Smoothing2",
    "Spl_Mode",
    "Spl_Freq",
    "Spl_Min_dB",
    "Spl_Max_dB",
    "Spl_Adjust_Spl_Range",
    "Spl_Auto_Adjust",
    "Spl_Relative_Or_Absolute",
    "Spl_Res",
    "Spl_ShowSplMap",
    "Spl_AutoCalculate",
    "Spl_RecalculateButton",
    "Toolbar_AddEntity",
    "Toolbar_DuplicateEntity",
    "Toolbar_Undo",
    "Toolbar_Redo",
    "Toolbar_DeleteEntity",
    "Toolbar_ThrowLines",
    "Toolbar_SliderPlan",
    "Toolbar_SliderSide",
    "Toolbar_LinkViews",
    "Toolbar_ZoomToFit",
};

// The size check comes first so that line.size() - text.size() cannot wrap around as an unsigned
// value when the line is shorter than the text.
bool EndsWith(const std::string& line, const std::string& text) {
  return line.size() >= text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0;
}

// The static_assert ties the table's length to the loop bound of 85, so kKeys[id] stays in range.
// Each id must give its key, and that key must give the same id back.
TEST(PropertyFieldIdTest, EveryIdHasItsKeyAndBack) {
  static_assert(sizeof(kKeys) / sizeof(kKeys[0]) == 85, "85 field ids");
  testing::LogCollector log;
  for (int id = 0; id < 85; ++id) {
    const auto field = static_cast<PropertyFieldId::FieldId>(id);
    EXPECT_EQ(PropertyFieldId::ItemString(field), QString(kKeys[id])) << id;
    EXPECT_EQ(PropertyFieldId::ItemId(QString(kKeys[id])), field) << kKeys[id];
  }
  // Flush returns every line captured since the collector was built, so any error logged by the
  // 170 lookups above fails this check.
  EXPECT_TRUE(log.Flush().empty()) << "known ids and keys log nothing";
}

// These fixed numbers matter because the ids are used as plain integers; for example,
// Beam_EvenessMaxSpl1 must be 43, one after Beam_AutoManual1 at 42.
TEST(PropertyFieldIdTest, EnumeratorsAndGroupsLineUp) {
  EXPECT_EQ(PropertyFieldId::None, 0);
  EXPECT_EQ(PropertyFieldId::Cluster_Gain, 40);
  EXPECT_EQ(PropertyFieldId::ItemId("Beam_EvenessMaxSpl1"), 43);
  EXPECT_EQ(PropertyFieldId::Toolbar_ZoomToFit, 84);
  // The second beam's keys are the first beam's with the suffix 2, eleven ids later.
  for (int id = PropertyFieldId::Beam_AutoManual1; id <= PropertyFieldId::Beam_Smoothing1; ++id) {
    // Example: id 42 gives "Beam_AutoManual1". chop(1) removes the trailing '1', and adding "2"
    // makes "Beam_AutoManual2", which must map to 53. The loop runs up to Beam_Smoothing1 at 52,
    // whose partner is 63.
    QString second = PropertyFieldId::ItemString(static_cast<PropertyFieldId::FieldId>(id));
    second.chop(1);
    EXPECT_EQ(PropertyFieldId::ItemId(second + "2"), id + 11) << id;
  }
}

TEST(PropertyFieldIdTest, UnknownIdsAndNamesGiveNothingAndLogOneLineEach) {
  testing::LogCollector log;
  // 85 is one past the last id and -1 is below the first, so both ends of the range are probed.
  EXPECT_TRUE(PropertyFieldId::ItemString(static_cast<PropertyFieldId::FieldId>(85)).isEmpty());
  EXPECT_TRUE(PropertyFieldId::ItemString(static_cast<PropertyFieldId::FieldId>(-1)).isEmpty());
  EXPECT_EQ(PropertyFieldId::ItemId("cluster_gain"), -1) << "keys are case-sensitive";
  EXPECT_EQ(PropertyFieldId::ItemId(""), -1);
  EXPECT_EQ(PropertyFieldId::ItemId("Beam_EvennessMaxSpl1"), -1) << "only the key as written";
  const std::vector<std::string> lines = log.Flush();
  const std::vector<std::string> expected = {
      "(E): Error: unknown beam speaker item 85",
      "(E): Error: unknown beam speaker item -1",
      "(E): Error: unknown beam speaker item name cluster_gain",
      "(E): Error: unknown beam speaker item name ",
      "(E): Error: unknown beam speaker item name Beam_EvennessMaxSpl1",
  };
  // The size is asserted first so that the indexed loop below never reads past either vector, and
  // so an extra or missing log line fails on its own.
  ASSERT_EQ(lines.size(), expected.size());
  // Only the ends of the lines are compared, because the logger puts its own text before the "(E):
  // " part.
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_TRUE(EndsWith(lines[i], expected[i])) << lines[i];
}

}  // namespace
}  // namespace vornsys
