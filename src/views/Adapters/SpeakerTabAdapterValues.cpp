// The SPEAKERS / ANALYSIS page's value tables, the per-beam value edits, the display texts
// of beam count and shape, and the array panel's refill.
#include <QObject>

#include "src/Utility/CommandProcessor.h"
#include "src/Utility/GenericFunctorCommand.h"
#include "src/data/BeamSpeakerClusterNode.h"
#include "src/views/Adapters/SpeakerEntityHelper.h"
#include "src/views/Adapters/SpeakerTabAdapter.h"
#include "src/views/Render/Beam.h"
#include "src/views/Render/BeamSpeakerEntity.h"
#include "src/views/Tabs/BaseComponents/EntitySelectionControl.h"

namespace vornsys {

namespace {

using Array = view::BeamSpeakerEntity;
using ArrayNode = BeamSpeakerClusterNode;

// Each text in the static maps below is translated once, when that map is built.
QString Tr(const char* text) { return QObject::tr(text); }

// The row that ends a value table: no field, no text and no functions. Every table below ends with
// one.
template <typename T>
ModelAdapter::FuncEntry<T> EndRow() {
  return ModelAdapter::MakeEntry<T, Array, ArrayNode>(PropertyFieldId::None, QString(), {}, {}, {});
}

// The same ending row for the per-beam tables, with beam 0 and null functions.
template <typename T>
SpeakerTabAdapter::BeamFuncEntry<T> EndBeamRow() {
  return SpeakerTabAdapter::BeamFuncEntry<T>{PropertyFieldId::None, QString(), 0, nullptr, nullptr, nullptr};
}

}  // namespace

// The text maps must hold the same translated strings in both directions, which is why both are
// built through Tr. FillPanelFromEntity skips any beam count not listed here.
const std::map<int, QString> SpeakerTabAdapter::NUM_BEAMS_TO_TEXT_MAP = {{1, Tr("Single")}, {2, Tr("Dual (Dante)")}};
const std::map<QString, int> SpeakerTabAdapter::TEXT_TO_NUM_BEAMS_MAP = {{Tr("Single"), 1}, {Tr("Dual (Dante)"), 2}};
// Algorithm texts are keyed by the integers 0 to 2. An algorithm with no entry shows no text in
// the panel.
const std::map<int, QString> SpeakerTabAdapter::ALGORITHM_TO_TEXT_MAP = {
    {0, Tr("Steer / Spread")}, {1, Tr("Flat Floor")}, {2, Tr("Raked Floor")}};
const std::map<QString, int> SpeakerTabAdapter::TEXT_TO_ALGORITHM_MAP = {
    {Tr("Steer / Spread"), 0}, {Tr("Flat Floor"), 1}, {Tr("Raked Floor"), 2}};

// --- value tables ---

ModelAdapter::FuncEntry<int> const* SpeakerTabAdapter::IntegerUpdateFunctions() {
  // No integer field of this page goes through a table, so the table holds only its ending row.
  static const FuncEntry<int> table[] = {EndRow<int>()};
  return table;
}

ModelAdapter::FuncEntry<double> const* SpeakerTabAdapter::DoubleUpdateFunctions() {
  // Each row pairs an entity getter, an entity setter and a node setter for one field.
  static const FuncEntry<double> table[] = {
      MakeEntry<double, Array, ArrayNode>(
          PropertyFieldId::Cluster_Delay, QStringLiteral("Modify %1 delay"), [](Array* e) { return e->delay(); },
          [](Array* e, double v) { e->setDelay(v); }, [](ArrayNode* n, double v) { n->setDelay(v); }),
      EndRow<double>()};
  return table;
}

ModelAdapter::FuncEntry<bool> const* SpeakerTabAdapter::BoolUpdateFunctions() {
  // Lock, visibility and mute each change the entity and the node in the same way.
  static const FuncEntry<bool> table[] = {
      MakeEntry<bool, Array, ArrayNode>(
          PropertyFieldId::Entity_Lock, QStringLiteral("Modify %1 lock"), [](Array* e) { return e->locked(); },
          [](Array* e, bool v) { e->setLocked(v); }, [](ArrayNode* n, bool v) { n->setLocked(v); }),
      MakeEntry<bool, Array, ArrayNode>(
          PropertyFieldId::Entity_Visibility, QStringLiteral("Modify %1 visible"),
          [](Array* e) { return e->visible(); }, [](Array* e, bool v) { e->setVisible(v); },
          [](ArrayNode* n, bool v) { n->setVisible(v); }),
      MakeEntry<bool, Array, ArrayNode>(
          PropertyFieldId::Entity_Mute, QStringLiteral("Modify %1 mute"), [](Array* e) { return e->muted(); },
          [](Array* e, bool v) { e->setMuted(v); }, [](ArrayNode* n, bool v) { n->setMuted(v); }),
      EndRow<bool>()};
  return table;
}

ModelAdapter::FuncEntry<QColor> const* SpeakerTabAdapter::QColorUpdateFunctions() {
  // No colour field is edited through this table, so it holds only its ending row.
  static const FuncEntry<QColor> table[] = {EndRow<QColor>()};
  return table;
}

ModelAdapter::FuncEntry<std::string> const* SpeakerTabAdapter::StringUpdateFunctions() {
  // The name row sets both sides. The comments row also marks the entity dirty, and on the node
  // the comments are stored as the user note.
  static const FuncEntry<std::string> table[] = {
      MakeEntry<std::string, Array, ArrayNode>(
          PropertyFieldId::Entity_Name, QStringLiteral("Modify %1 name"), [](Array* e) { return e->name(); },
          [](Array* e, std::string v) { e->setName(v); }, [](ArrayNode* n, std::string v) { n->setName(v); }),
      MakeEntry<std::string, Array, ArrayNode>(
          PropertyFieldId::Beam_Comments, QStringLiteral("Modify %1 name"), [](Array* e) { return e->comments(); },
          [](Array* e, std::string v) {
            e->setComments(v);
            e->setDirty(true);
          },
          [](ArrayNode* n, std::string v) { n->setUserNote(v); }),
      EndRow<std::string>()};
  return table;
}

SpeakerTabAdapter::BeamFuncEntry<double> const* SpeakerTabAdapter::BeamDoubleUpdateFunctions() {
  // Builds one gain row for a given beam index; both beams share the same undo text.
  auto row = [](PropertyFieldId::FieldId id, int beam) {
    return MakeBeamEntry<double, Array, ArrayNode>(
        id, beam, QStringLiteral("Modify %1 gain"), [](view::Beam* b) { return b->gain(); },
        [](view::Beam* b, double v) { b->setGain(v); },
        [](ArrayNode* n, int i, double v) { n->setGain(unsigned(i), v); });
  };
  // Beam 0 and beam 1 are addressed by separate field ids, followed by the ending row.
  static const BeamFuncEntry<double> table[] = {row(PropertyFieldId::Beam_MainGain1, 0),
                                                row(PropertyFieldId::Beam_MainGain2, 1), EndBeamRow<double>()};
  return table;
}

SpeakerTabAdapter::BeamFuncEntry<bool> const* SpeakerTabAdapter::BeamBoolUpdateFunctions() {
  // The smoothing rows are built the same way as the gain rows above.
  auto row = [](PropertyFieldId::FieldId id, int beam) {
    return MakeBeamEntry<bool, Array, ArrayNode>(
        id, beam, QStringLiteral("Modify %1 smoothing"), [](view::Beam* b) { return b->smoothing(); },
        [](view::Beam* b, bool v) { b->setSmoothing(v); },
        [](ArrayNode* n, int i, bool v) { n->setSmoothing(unsigned(i), v); });
  };
  static const BeamFuncEntry<bool> table[] = {row(PropertyFieldId::Beam_Smoothing1, 0),
                                              row(PropertyFieldId::Beam_Smoothing2, 1), EndBeamRow<bool>()};
  return table;
}

// --- per-beam values ---

void SpeakerTabAdapter::SetBeamDoubleValue(NodePtr node, PropertyFieldId::FieldId field, double value,
                                           bool undoable) {
  // Passing itself as the setter means that undo and redo reach this function again with undoable
  // false.
  ProcessGenericBeamValue<double>(node, field, value, undoable, BeamDoubleUpdateFunctions(),
                                  &SpeakerTabAdapter::SetBeamDoubleValue);
}

void SpeakerTabAdapter::SetBeamBoolValue(NodePtr node, PropertyFieldId::FieldId field, bool value, bool undoable) {
  ProcessGenericBeamValue<bool>(node, field, value, undoable, BeamBoolUpdateFunctions(),
                                &SpeakerTabAdapter::SetBeamBoolValue);
}

// The read step looks the entity up again by id each time, so undo works even after the entity has
// been replaced. A missing entity reads as T(), which is 0.0 or false. The set step calls the
// setter with undoable false.
template <typename T>
void SpeakerTabAdapter::ProcessGenericBeamValue(NodePtr node, PropertyFieldId::FieldId field, T value, bool undoable,
                                                BeamFuncEntry<T> const* table,
                                                void (SpeakerTabAdapter::*setter)(NodePtr, PropertyFieldId::FieldId,
                                                                                  T, bool)) {
  EntityPtr entity;
  BeamFuncEntry<T> const* row = FindValueRow(table, node, field, entity);
  if (!row) return;
  const QString text = NodeText(row->undoText, node);
  std::function<T()> read = [this, node, row] {
    EntityPtr now = EntityOf(node->GetId());
    return now ? row->entityGetter(now, row->beam) : T();
  };
  std::function<void(T)> set = [this, setter, node, field](T v) { (this->*setter)(node, field, v, false); };
  auto steps = ValueSteps<T>(read, set, value);
  // When the command mechanism takes the change, it applies it through the steps; otherwise the
  // value is applied directly below.
  const bool handled = ExecuteValueCommand(node, field, undoable, text, steps.first, steps.second);
  if (handled) return;
  // The entity is written before the node, and is then rebuilt from the node.
  row->entitySetter(entity, row->beam, value);
  row->nodeSetter(node, row->beam, value);
  auto array = std::dynamic_pointer_cast<BeamSpeakerClusterNode>(node);
  auto beams = std::dynamic_pointer_cast<view::BeamSpeakerEntity>(entity);
  if (array && beams) {
    // The library may have adjusted the value: show what it holds.
    SpeakerEntityHelper::UpdateEntityFromNode(array, beams);
    FillPanelFromEntity(beams);
  }
}

// Explicit instantiations for the two types used, since the template's body lives only in this
// file.
template void SpeakerTabAdapter::ProcessGenericBeamValue<double>(
    NodePtr, PropertyFieldId::FieldId, double, bool, BeamFuncEntry<double> const*,
    void (SpeakerTabAdapter::*)(NodePtr, PropertyFieldId::FieldId, double, bool));
template void SpeakerTabAdapter::ProcessGenericBeamValue<bool>(
    NodePtr, PropertyFieldId::FieldId, bool, bool, BeamFuncEntry<bool> const*,
    void (SpeakerTabAdapter::*)(NodePtr, PropertyFieldId::FieldId, bool, bool));

// --- the panel ---

SpeakerTabAdapter::ColumnSpan SpeakerTabAdapter::ColumnSpanOf(NodePtr const& node) {
  // A non-cluster node, an array without a cluster, or a cluster with no components gives the
  // default span. Otherwise top and bottom are the cluster's highest and lowest z.
  auto array = std::dynamic_pointer_cast<LoudspeakerClusterNode>(node);
  if (!array || !array->cluster() || array->cluster()->getNumComponents() == 0) return {};
  const math::BBoxT<double> box = array->cluster()->getBounds();
  return {box.max.z, box.min.z};
}

// Pushes every panel field of the array from the entity's current state. Only the first node with
// the entity's id is written.
void SpeakerTabAdapter::FillPanelFromEntity(EntityPtr entity) {
  auto array = std::dynamic_pointer_cast<view::BeamSpeakerEntity>(entity);
  if (!array) return;
  auto const& nodes = NodesForId(entity->GetId());
  if (nodes.empty()) return;
  NodePtr node = *nodes.begin();
  SetPanelValue(node, PropertyFieldId::Entity_Name, array->name());
  SetPanelValue(node, PropertyFieldId::Entity_Transparency, array->transparent());
  SetPanelValue(node, PropertyFieldId::Entity_Visibility, array->visible());
  SetPanelValue(node, PropertyFieldId::Entity_Lock, array->locked());
  SetPanelValue(node, PropertyFieldId::Entity_Mute, array->muted());
  SetPanelValue(node, PropertyFieldId::Beam_Comments, array->comments());
  SetPanelValue(node, PropertyFieldId::Beam_Modules, array->numModules());
  // Only beam counts with a text entry, 1 or 2, are written.
  auto beams = NUM_BEAMS_TO_TEXT_MAP.find(array->numBeams());
  if (beams != NUM_BEAMS_TO_TEXT_MAP.end()) SetPanelValue(node, PropertyFieldId::Beam_Beams, beams->second);
  // The column comes from the array itself, not from the panel's module box, which may be
  // showing a value of another moment (being cleared, or typed and not yet committed).
  const ColumnSpan column = ColumnSpanOf(node);
  const math::Mat4& t = array->transform();
  // The transformed local origin supplies the panel's x and y position.
  const math::Vec3 origin = t.TransformPoint(math::Vec3());
  SetPanelValue(node, PropertyFieldId::Beam_PosX, origin.x);
  SetPanelValue(node, PropertyFieldId::Beam_PosY, origin.y);
  // Column heights are local z values carried into world z through the transform; with an identity
  // transform and a column from z=0 to z=2, top shows 2 and bottom shows 0.
  SetPanelValue(node, PropertyFieldId::Beam_TopPosition, t.TransformPoint(math::Vec3(0, 0, column.top)).z);
  SetPanelValue(node, PropertyFieldId::Beam_CenterPosition, t.TransformPoint(math::Vec3(0, 0, column.middle())).z);
  SetPanelValue(node, PropertyFieldId::Beam_BottomPosition, t.TransformPoint(math::Vec3(0, 0, column.bottom)).z);
  SetPanelValue(node, PropertyFieldId::Beam_YawPosition, array->rotation());
  // The panel shows the pitch with its sign reversed.
  SetPanelValue(node, PropertyFieldId::Beam_PitchPosition, -array->pitch());
  SetPanelValue(node, PropertyFieldId::Cluster_Gain, array->gain());
  SetPanelValue(node, PropertyFieldId::Cluster_Delay, array->delay());
  view::Beam* b0 = array->beam(0);
  // Both beams are read for every array, so beam(1) must exist even when only one beam is in use.
  view::Beam* b1 = array->beam(1);
  using F = PropertyFieldId;
  SetPanelValue(node, F::Beam_BottomFrontDistance1, b0->bottomFrontDistance());
  SetPanelValue(node, F::Beam_BottomFrontDistance2, b1->bottomFrontDistance());
  SetPanelValue(node, F::Beam_BottomFrontAngle1, b0->bottomFrontAngle());
  SetPanelValue(node, F::Beam_BottomFrontAngle2, b1->bottomFrontAngle());
  SetPanelValue(node, F::Beam_TopRearDistance1, b0->topRearDistance());
  SetPanelValue(node, F::Beam_TopRearDistance2, b1->topRearDistance());
  SetPanelValue(node, F::Beam_TopRearAngle1, b0->topRearAngle());
  SetPanelValue(node, F::Beam_TopRearAngle2, b1->topRearAngle());
  SetPanelValue(node, F::Beam_SteeringAngle1, b0->steering());
  SetPanelValue(node, F::Beam_SteeringAngle2, b1->steering());
  SetPanelValue(node, F::Beam_SpreadingAngle1, b0->spreading());
  SetPanelValue(node, F::Beam_SpreadingAngle2, b1->spreading());
  SetPanelValue(node, F::Beam_Smoothing1, b0->smoothing());
  SetPanelValue(node, F::Beam_Smoothing2, b1->smoothing());
  SetPanelValue(node, F::Beam_MainGain1, b0->gain());
  SetPanelValue(node, F::Beam_MainGain2, b1->gain());
  // Only algorithm values 0 to 2 have a text; any other value leaves that panel field as it was.
  auto shape0 = ALGORITHM_TO_TEXT_MAP.find(int(b0->algorithm()));
  if (shape0 != ALGORITHM_TO_TEXT_MAP.end()) SetPanelValue(node, F::Beam_Manual1, shape0->second);
  auto shape1 = ALGORITHM_TO_TEXT_MAP.find(int(b1->algorithm()));
  if (shape1 != ALGORITHM_TO_TEXT_MAP.end()) SetPanelValue(node, F::Beam_Manual2, shape1->second);
}

}  // namespace vornsys
