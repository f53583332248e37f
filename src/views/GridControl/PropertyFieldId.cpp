/*
 * Maps each property field id to a fixed text key and back, through one constant table searched in
 * order. Both lookups walk the table from its start and take the first matching row. When nothing
 * matches, each logs an error and returns a marker value, so a caller can tell a miss from a hit.
 */
#include "src/views/GridControl/PropertyFieldId.h"

#include "src/Utility/DuskwrenLogger.h"

namespace vornsys {

namespace {

// One table row pairing a field id, kept as a plain int, with its Latin-1 key text.
struct FieldKey {
  int id;
  // Points at a string literal, which lives for the whole program, so ItemString can build a
  // QString from it at any time.
  const char* key;
};

// In id order: the entity list, surfaces, array position and level, first beam, second
// beam (the first beam's keys with the suffix 2), SPL, tool bars.
constexpr FieldKey kFieldKeys[] = {
    {PropertyFieldId::None, "None"},
    {PropertyFieldId::Entity_Name, "Entity_Name"},
    {PropertyFieldId::Entity_Color, "Entity_Color"},
    {PropertyFieldId::Entity_Transparency, "Entity_Transparency"},
    {PropertyFieldId::Entity_Visibility, "Entity_Visibility"},
    {PropertyFieldId::Entity_Lock, "Entity_Lock"},
    {PropertyFieldId::Entity_Mute, "Entity_Mute"},
    {PropertyFieldId::Quad_P0X, "Quad_P0X"},
    {PropertyFieldId::Quad_P0Y, "Quad_P0Y"},
    {PropertyFieldId::Quad_P0Z, "Quad_P0Z"},
    {PropertyFieldId::Quad_FrontWidth, "Quad_FrontWidth"},
    {PropertyFieldId::Quad_BackWidth, "Quad_BackWidth"},
    {PropertyFieldId::Quad_BackDepth, "Quad_BackDepth"},
    {PropertyFieldId::Quad_BackHeight, "Quad_BackHeight"},
    {PropertyFieldId::Quad_ListenerHeight, "Quad_ListenerHeight"},
    {PropertyFieldId::Quad_ListenerHeightEnabled, "Quad_ListenerHeightEnabled"},
    {PropertyFieldId::Quad_Rotation, "Quad_Rotation"},
    {PropertyFieldId::Quad_P1X, "Quad_P1X"},
    {PropertyFieldId::Quad_P1Y, "Quad_P1Y"},
    {PropertyFieldId::Quad_P1Z, "Quad_P1Z"},
    {PropertyFieldId::Quad_P2X, "Quad_P2X"},
    {PropertyFieldId::Quad_P2Y, "Quad_P2Y"},
    {PropertyFieldId::Quad_P2Z, "Quad_P2Z"},
    {PropertyFieldId::Quad_P3X, "Quad_P3X"},
    {PropertyFieldId::Quad_P3Y, "Quad_P3Y"},
    {PropertyFieldId::Quad_P3Z, "Quad_P3Z"},
    {PropertyFieldId::Quad_P4X, "Quad_P4X"},
    {PropertyFieldId::Quad_P4Y, "Quad_P4Y"},
    {PropertyFieldId::Quad_P4Z, "Quad_P4Z"},
    {PropertyFieldId::Beam_Comments, "Beam_Comments"},
    {PropertyFieldId::Beam_Modules, "Beam_Modules"},
    {PropertyFieldId::Beam_Beams, "Beam_Beams"},
    {PropertyFieldId::Beam_PosX, "Beam_PosX"},
    {PropertyFieldId::Beam_PosY, "Beam_PosY"},
    {PropertyFieldId::Beam_TopPosition, "Beam_TopPosition"},
    {PropertyFieldId::Beam_CenterPosition, "Beam_CenterPosition"},
    {PropertyFieldId::Beam_BottomPosition, "Beam_BottomPosition"},
    {PropertyFieldId::Beam_YawPosition, "Beam_YawPosition"},
    {PropertyFieldId::Beam_PitchPosition, "Beam_PitchPosition"},
    {PropertyFieldId::Beam_BeamSelection, "Beam_BeamSelection"},
    {PropertyFieldId::Cluster_Gain, "Cluster_Gain"},
    {PropertyFieldId::Cluster_Delay, "Cluster_Delay"},
    {PropertyFieldId::Beam_AutoManual1, "Beam_AutoManual1"},
    {PropertyFieldId::Beam_EvenessMaxSpl1, "Beam_EvenessMaxSpl1"},
    {PropertyFieldId::Beam_Manual1, "Beam_Manual1"},
    {PropertyFieldId::Beam_MainGain1, "Beam_MainGain1"},
    {PropertyFieldId::Beam_TopRearDistance1, "Beam_TopRearDistance1"},
    {PropertyFieldId::Beam_TopRearAngle1, "Beam_TopRearAngle1"},
    {PropertyFieldId::Beam_BottomFrontDistance1, "Beam_BottomFrontDistance1"},
    {PropertyFieldId::Beam_BottomFrontAngle1, "Beam_BottomFrontAngle1"},
    {PropertyFieldId::Beam_SteeringAngle1, "Beam_SteeringAngle1"},
    {PropertyFieldId::Beam_SpreadingAngle1, "Beam_SpreadingAngle1"},
    {PropertyFieldId::Beam_Smoothing1, "Beam_Smoothing1"},
    {PropertyFieldId::Beam_AutoManual2, "Beam_AutoManual2"},
    {PropertyFieldId::Beam_EvenessMaxSpl2, "Beam_EvenessMaxSpl2"},
    {PropertyFieldId::Beam_Manual2, "Beam_Manual2"},
    {PropertyFieldId::Beam_MainGain2, "Beam_MainGain2"},
    {PropertyFieldId::Beam_TopRearDistance2, "Beam_TopRearDistance2"},
    {PropertyFieldId::Beam_TopRearAngle2, "Beam_TopRearAngle2"},
    {PropertyFieldId::Beam_BottomFrontDistance2, "Beam_BottomFrontDistance2"},
    {PropertyFieldId::Beam_BottomFrontAngle2, "Beam_BottomFrontAngle2"},
    {PropertyFieldId::Beam_SteeringAngle2, "Beam_SteeringAngle2"},
    {PropertyFieldId::Beam_SpreadingAngle2, "Beam_SpreadingAngle2"},
    {PropertyFieldId::Beam_Smoothing2, "Beam_Smoothing2"},
    {PropertyFieldId::Spl_Mode, "Spl_Mode"},
    {PropertyFieldId::Spl_Freq, "Spl_Freq"},
    {PropertyFieldId::Spl_Min_dB, "Spl_Min_dB"},
    {PropertyFieldId::Spl_Max_dB, "Spl_Max_dB"},
    {PropertyFieldId::Spl_Adjust_Spl_Range, "Spl_Adjust_Spl_Range"},
    {PropertyFieldId::Spl_Auto_Adjust, "Spl_Auto_Adjust"},
    {PropertyFieldId::Spl_Relative_Or_Absolute, "Spl_Relative_Or_Absolute"},
    {PropertyFieldId::Spl_Res, "Spl_Res"},
    {PropertyFieldId::Spl_ShowSplMap, "Spl_ShowSplMap"},
    {PropertyFieldId::Spl_AutoCalculate, "Spl_AutoCalculate"},
    {PropertyFieldId::Spl_RecalculateButton, "Spl_RecalculateButton"},
    {PropertyFieldId::Toolbar_AddEntity, "Toolbar_AddEntity"},
    {PropertyFieldId::Toolbar_DuplicateEntity, "Toolbar_DuplicateEntity"},
    {PropertyFieldId::Toolbar_Undo, "Toolbar_Undo"},
    {PropertyFieldId::Toolbar_Redo, "Toolbar_Redo"},
    {PropertyFieldId::Toolbar_DeleteEntity, "Toolbar_DeleteEntity"},
    {PropertyFieldId::Toolbar_ThrowLines, "Toolbar_ThrowLines"},
    {PropertyFieldId::Toolbar_SliderPlan, "Toolbar_SliderPlan"},
    {PropertyFieldId::Toolbar_SliderSide, "Toolbar_SliderSide"},
    {PropertyFieldId::Toolbar_LinkViews, "Toolbar_LinkViews"},
    {PropertyFieldId::Toolbar_ZoomToFit, "Toolbar_ZoomToFit"},
};

}  // namespace

// Turns an id into its key by a linear scan; for example Beam_Modules gives the text
// "Beam_Modules", and an id with no row gives an empty string.
QString PropertyFieldId::ItemString(FieldId id) {
  for (const FieldKey& row : kFieldKeys) {
    // The first row with this id wins, and the key is read as Latin-1, which holds for the plain
    // ASCII keys in the table.
    if (row.id == id) return QString::fromLatin1(row.key);
  }
  // The log text speaks of a beam speaker item for every unknown id, whatever panel asked, and
  // prints the id as a number.
  DuskwrenLogger::instance()->log(LogLevel::Error, QString("Error: unknown beam speaker item %1").arg(int(id)));
  // An empty QString marks the miss; callers get no other signal besides the log.
  return {};
}

// Turns a key back into its id by the same scan, comparing the whole text case-sensitively:
// "Quad_P0X" gives Quad_P0X, while "quad_p0x" or "Quad_P0X " with a trailing space match no row.
PropertyFieldId::FieldId PropertyFieldId::ItemId(const QString& name) {
  for (const FieldKey& row : kFieldKeys) {
    // Comparing against QLatin1String avoids building a QString for every row visited.
    if (name == QLatin1String(row.key)) return static_cast<FieldId>(row.id);
  }
  // The name that failed is quoted in the log so the caller's text can be traced.
  DuskwrenLogger::instance()->log(LogLevel::Error, QString("Error: unknown beam speaker item name %1").arg(name));
  // -1 cast to FieldId marks the miss; callers must check for it before using the result as a real
  // field.
  return static_cast<FieldId>(-1);
}

}  // namespace vornsys
