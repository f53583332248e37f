// Simple properties of nodes and their entities, set by field id through the page's
// value tables.
#include <QVariant>

#include "src/Utility/CommandProcessor.h"
#include "src/Utility/DuskwrenLogger.h"
#include "src/Utility/GenericFunctorCommand.h"
#include "src/data/Node.h"
#include "src/views/Adapters/ModelAdapter.h"
#include "src/views/Adapters/SplAdapter.h"
#include "src/views/GridControl/PendingTyping.h"
#include "src/views/Render/Entity.h"
#include "src/views/Tabs/BaseComponents/EntitySelectionControl.h"

namespace vornsys {

namespace {

// Every error reported by the value setters goes through here to the shared logger at error level.
void LogError(const char* text) { DuskwrenLogger::instance()->log(LogLevel::Error, text); }

}  // namespace

// Each typed setter picks the table for its type and names itself as the entry point. An undo or
// redo therefore replays through the same setter with undoable false, and a replay never records a
// second command.
void ModelAdapter::SetIntValue(NodePtr node, PropertyFieldId::FieldId id, int value, bool undoable) {
  auto const* table = IntegerUpdateFunctions();
  ProcessGenericValue<int>(node, id, value, undoable, table, &ModelAdapter::SetIntValue);
}

void ModelAdapter::SetValue(NodePtr node, PropertyFieldId::FieldId id, double value, bool undoable) {
  auto const* table = DoubleUpdateFunctions();
  ProcessGenericValue<double>(node, id, value, undoable, table, &ModelAdapter::SetValue);
}

void ModelAdapter::SetBool(NodePtr node, PropertyFieldId::FieldId id, bool value, bool undoable) {
  auto const* table = BoolUpdateFunctions();
  ProcessGenericValue<bool>(node, id, value, undoable, table, &ModelAdapter::SetBool);
}

void ModelAdapter::SetColor(NodePtr node, PropertyFieldId::FieldId id, QColor value, bool undoable) {
  auto const* table = QColorUpdateFunctions();
  ProcessGenericValue<QColor>(node, id, value, undoable, table, &ModelAdapter::SetColor);
}

void ModelAdapter::SetString(NodePtr node, PropertyFieldId::FieldId id, std::string value, bool undoable) {
  auto const* table = StringUpdateFunctions();
  ProcessGenericValue<std::string>(node, id, value, undoable, table, &ModelAdapter::SetString);
}

// This takes the bool table like SetBool but names itself as the entry point, so replayed steps
// come back here too. The SPL adapter is told after every call, also when no table row matches or
// the page refuses the edit, because this line runs whatever ProcessGenericValue did.
void ModelAdapter::ModifyVisibility(NodePtr node, PropertyFieldId::FieldId id, bool value, bool undoable) {
  auto const* table = BoolUpdateFunctions();
  ProcessGenericValue<bool>(node, id, value, undoable, table, &ModelAdapter::ModifyVisibility);
  if (splAdapter_) splAdapter_->HandleEntityVisibility(node);
}

// The field's row is looked up in the type's table; with no row nothing happens. A replay and a
// read function are wrapped by ValueSteps into the pair that becomes the command's do and undo
// steps. When ExecuteValueCommand reports the value handled, the direct write below is skipped.
template <typename T>
void ModelAdapter::ProcessGenericValue(NodePtr node, PropertyFieldId::FieldId id, T value, bool undoable,
                                       FuncEntry<T> const* table,
                                       void (ModelAdapter::*entryPoint)(NodePtr, PropertyFieldId::FieldId, T, bool)) {
  // FindValueRow fills this as an out parameter; it is used only by the direct write further down.
  EntityPtr entity;
  FuncEntry<T> const* row = FindValueRow(table, node, id, entity);
  if (!row) return;
  // The row's undo text takes the node's name as its first argument.
  const QString text = row->undoText.arg(QString::fromStdString(node->name()));
  // A replay re-enters the same entry point, then shows what the entity holds afterwards:
  // a replay the page refuses must not leave the list and panel showing a value that is
  // not the entity's.
  std::function<void(T)> replay = [this, entryPoint, node, id, row](T v) {
    (this->*entryPoint)(node, id, v, false);
    // The entity is looked up again by node id when the step runs rather than captured now, so a
    // step run after the entity was replaced reads the current one. With no entity the panel is
    // left untouched.
    if (EntityPtr now = EntityOf(node->GetId())) SetPanelValue(node, id, row->entityGetter(now));
  };
  // When the entity is gone this yields a default-constructed T: 0, 0.0, false, an invalid QColor
  // or an empty string.
  std::function<T()> read = [this, node, row] {
    EntityPtr now = EntityOf(node->GetId());
    return now ? row->entityGetter(now) : T();
  };
  auto steps = ValueSteps<T>(read, replay, value);
  // This is true in two cases: the edit was recorded as a command, whose do step performs the
  // write, or the field is not editable and nothing is written. Only an editable, non-undoable
  // call reaches the direct write.
  const bool handled = ExecuteValueCommand(node, id, undoable, text, steps.first, steps.second);
  if (handled) return;
  // The entity is written before the node, then listeners learn of the change through
  // entitiesChanged.
  row->entitySetter(entity, value);
  row->nodeSetter(node, value);
  if (id == PropertyFieldId::Entity_Name) ShowRenamed(node);
  emit entitiesChanged();
}

void ModelAdapter::ShowRenamed(NodePtr const&) {}

// The template is defined in this source file, so each of the five value types used by the setters
// is instantiated explicitly here. Other files can then call it for these types without seeing the
// definition.
template void ModelAdapter::ProcessGenericValue<int>(NodePtr, PropertyFieldId::FieldId, int, bool,
                                                     FuncEntry<int> const*,
                                                     void (ModelAdapter::*)(NodePtr, PropertyFieldId::FieldId, int,
                                                                            bool));
template void ModelAdapter::ProcessGenericValue<double>(NodePtr, PropertyFieldId::FieldId, double, bool,
                                                        FuncEntry<double> const*,
                                                        void (ModelAdapter::*)(NodePtr, PropertyFieldId::FieldId,
                                                                               double, bool));
template void ModelAdapter::ProcessGenericValue<bool>(NodePtr, PropertyFieldId::FieldId, bool, bool,
                                                      FuncEntry<bool> const*,
                                                      void (ModelAdapter::*)(NodePtr, PropertyFieldId::FieldId, bool,
                                                                             bool));
template void ModelAdapter::ProcessGenericValue<QColor>(NodePtr, PropertyFieldId::FieldId, QColor, bool,
                                                        FuncEntry<QColor> const*,
                                                        void (ModelAdapter::*)(NodePtr, PropertyFieldId::FieldId,
                                                                               QColor, bool));
template void ModelAdapter::ProcessGenericValue<std::string>(NodePtr, PropertyFieldId::FieldId, std::string, bool,
                                                             FuncEntry<std::string> const*,
                                                             void (ModelAdapter::*)(NodePtr, PropertyFieldId::FieldId,
                                                                                    std::string, bool));

void ModelAdapter::LogValueError(const char* text) { LogError(text); }

// This logs and returns null both for a null node and for a node with no entity, so callers must
// check the result.
ModelAdapter::EntityPtr ModelAdapter::ValueTarget(NodePtr const& node) const {
  EntityPtr entity = node ? EntityOf(node->GetId()) : nullptr;
  if (!entity) LogError("Mismatched entity in model adapter set value");
  return entity;
}

// There are three outcomes. If the field is editable and the call is undoable, the edit is
// recorded and true is returned whether or not the processor accepted it. If the field is not
// editable, true is returned and nothing is written. If the field is editable and the call is not
// undoable, false is returned so the caller writes directly.
bool ModelAdapter::ExecuteValueCommand(NodePtr node, PropertyFieldId::FieldId id, bool undoable, QString const& text,
                                       std::function<void()> doFunction, std::function<void()> undoFunction) {
  const bool editable = IsEditable(node, id);
  if (undoable && editable) {
    RecordValueCommand(node, text, std::move(doFunction), std::move(undoFunction));
    return true;
  }
  return !editable;
}

// The command processor runs the command, so the do step performs the write. On refusal the
// pending typing is dropped and the panel refilled from the entity, so it shows what the entity
// still holds rather than the refused value.
bool ModelAdapter::RecordValueCommand(NodePtr const& node, QString const& text, std::function<void()> doFunction,
                                      std::function<void()> undoFunction) {
  if (CommandProcessor::Instance()->Execute(
          GenericFunctorCommand(text, std::move(doFunction), std::move(undoFunction)))) {
    return true;
  }
  PendingTyping::Drop();
  if (EntityPtr entity = node ? EntityOf(node->GetId()) : nullptr) FillPanelFromEntity(entity);
  return false;
}

// The text is converted from UTF-8 before it reaches the list.
void ModelAdapter::SetPanelValue(NodePtr node, PropertyFieldId::FieldId id, std::string const& value) {
  SetPanelValue(node, id, QString::fromUtf8(value.c_str()));
}

// Every panel overload writes through the entity list, keyed by the node's id and the field's item
// string; without a list the call does nothing.
void ModelAdapter::SetPanelValue(NodePtr node, PropertyFieldId::FieldId id, QString const& value) {
  if (EntitySelectionControl* list = entityList()) {
    list->updatePropertyValue(node->GetId(), PropertyFieldId::ItemString(id), QVariant(value));
  }
}

void ModelAdapter::SetPanelValue(NodePtr node, PropertyFieldId::FieldId id, double value) {
  if (EntitySelectionControl* list = entityList()) {
    list->updatePropertyValue(node->GetId(), PropertyFieldId::ItemString(id), QVariant(value));
  }
}

void ModelAdapter::SetPanelValue(NodePtr node, PropertyFieldId::FieldId id, int value) {
  if (EntitySelectionControl* list = entityList()) {
    list->updatePropertyValue(node->GetId(), PropertyFieldId::ItemString(id), QVariant(value));
  }
}

void ModelAdapter::SetPanelValue(NodePtr node, PropertyFieldId::FieldId id, bool value) {
  if (EntitySelectionControl* list = entityList()) {
    list->updatePropertyValue(node->GetId(), PropertyFieldId::ItemString(id), QVariant(value));
  }
}

void ModelAdapter::SetPanelValue(NodePtr node, PropertyFieldId::FieldId id, QColor value) {
  if (EntitySelectionControl* list = entityList()) {
    list->updatePropertyValue(node->GetId(), PropertyFieldId::ItemString(id), QVariant(value));
  }
}

}  // namespace vornsys
