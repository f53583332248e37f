// Copy, cut and paste of the selection, nudging, and the page's key bindings.
#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "src/Utility/CommandProcessor.h"
#include "src/data/Node.h"
#include "src/data/NodeClipboard.h"
#include "src/data/NodeSerializationHelper.h"
#include "src/data/PhysicalNode.h"
#include "src/views/Adapters/ModelAdapter.h"
#include "src/views/Render/Camera.h"
#include "src/views/Render/Entity.h"
#include "src/views/Render/VenueView3D.h"
#include "src/views/Render/Viewport.h"

namespace vornsys {

namespace {

NodeClipboard::NODE_REC_TYPE RecordOf(Node const& node) {
  NodeClipboard::NODE_REC_TYPE record;
  record.type = node.TypeName();
  node.ToPropertyMap(record.properties);
  for (Node::Ptr const& child : node.children()) record.children.push_back(RecordOf(*child));
  return record;
}

Node::Ptr NodeFromRecord(NodeClipboard::NODE_REC_TYPE const& record) {
  Node::Ptr node = NodeSerializationHelper::CreateNodeFromPropertyMap(record.type, record.properties);
  if (!node) return nullptr;
  for (auto const& childRecord : record.children) {
    if (Node::Ptr child = NodeFromRecord(childRecord)) node->AddChild(child);
  }
  return node;
}

ModelAdapter::GroupPos PositionIn(std::size_t i, std::size_t count) {
  if (count == 1) return ModelAdapter::Only;
  if (i == 0) return ModelAdapter::First;
  if (i + 1 == count) return ModelAdapter::Last;
  return ModelAdapter::Middle;
}

}  // namespace

std::string ModelAdapter::CreatePasteName(std::string const& name) {
  if (!FindName(name, 0)) return name;
  const QString original = QString::fromStdString(name);
  for (int n = 1;; ++n) {
    const std::string candidate = QStringLiteral("Copy %1 of %2").arg(n).arg(original).toStdString();
    if (!FindName(candidate, 0)) return candidate;
  }
}

void ModelAdapter::CopySelectedEntities(bool skipLocked, bool cut) {
  std::vector<NodeClipboard::NODE_REC_TYPE> records;
  for (unsigned long long id : selectionManager_.getSetSelected()) {
    NodePtr node = NodeOf(id);
    if (!node || (skipLocked && IsLocked(node))) continue;
    records.push_back(RecordOf(*node));
  }
  NodeClipboard::instance()->setClipboard(std::move(records), cut);
}

void ModelAdapter::PasteEntities() {
  const auto records = NodeClipboard::instance()->getClipboard();
  const bool cut = NodeClipboard::instance()->isCutOperation();
  if (records.empty()) return;
  std::unique_ptr<CommandProcessor::ScopedUndoGroup> group;
  std::vector<std::shared_ptr<PhysicalNode>> placed;
  for (auto const& record : records) {
    NodePtr node = NodeFromRecord(record);
    if (!node) continue;
    if (!IsPasteable(node)) {
      // Building an array from its record already joined it to the engine; a node this
      // page does not take must leave again, or every map would sum a sound from nowhere.
      node->OnRemoving(node);
      continue;
    }
    if (!group && records.size() > 1) group = std::make_unique<CommandProcessor::ScopedUndoGroup>(tr("Paste"));
    SetLock(node, false);
    if (auto physical = std::dynamic_pointer_cast<PhysicalNode>(node)) {
      placed.push_back(physical);
    } else {
      AddNode(node, true, true, true, Only);
    }
    node->setName(CreatePasteName(node->name()));
  }
  if (itemPlacement_ && planView_ && !placed.empty()) {
    planView_->viewport().UpdateBoundingBox();
    itemPlacement_->Place(placed, IsMetric(), planView_->viewport().viewBox(),
                          cut ? ItemPlacement::PasteCut : ItemPlacement::PasteCopy, true);
  }
  for (std::size_t i = 0; i < placed.size(); ++i) AddNode(placed[i], true, true, false, PositionIn(i, placed.size()));
  std::vector<EntityPtr> pasted;
  for (auto const& node : placed) {
    EntityPtr entity = EntityOf(node->GetId());
    if (entity && IsSelectable(entity)) pasted.push_back(entity);
  }
  if (!pasted.empty()) ChangeEntitySelection(true, pasted, true, false);
}

double ModelAdapter::GetNudgeDelta(bool precise) {
  if (IsMetric()) return precise ? NUDGE_PRECISE_METRIC : NUDGE_METRIC;
  return precise ? NUDGE_PRECISE_IMPERIAL : NUDGE_IMPERIAL;
}

void ModelAdapter::NudgeSelectedEntities(int direction, bool precise) {
  if (!currentView_ || direction < 0 || direction > 3) return;
  const double step = GetNudgeDelta(precise);
  const math::Vec3 right = currentView_->camera().worldRight() * step;
  const math::Vec3 up = currentView_->camera().worldUp() * step;
  const unsigned long long viewId = currentView_->GetId();
  const bool horizontal = direction == 0 || direction == 2;
  // Hidden or locked items do not move: counting them would end the group without its
  // notification, or pan toward the origin when nothing moved.
  std::vector<EntityPtr> movable;
  for (unsigned long long id : selectionManager_.getSetSelected()) {
    EntityPtr entity = EntityOf(id);
    if (!entity || !entity->visible() || entity->locked()) continue;
    const bool moves =
        horizontal ? IsHorizontallyMoveableInView(entity, viewId) : IsVerticallyMoveableInView(entity, viewId);
    if (moves) movable.push_back(entity);
  }
  if (movable.empty()) return;
  const math::Vec3 offsets[] = {right, up, -right, -up};
  math::BBox box;
  {
    ChangeGroup changes(this);
    std::unique_ptr<CommandProcessor::ScopedUndoGroup> group;
    if (selectionManager_.countSelected() >= 2) {
      group = std::make_unique<CommandProcessor::ScopedUndoGroup>(tr("Move selected"));
    }
    for (std::size_t i = 0; i < movable.size(); ++i) {
      MoveEntity(movable[i], offsets[direction], true, true, PositionIn(i, movable.size()));
      box = i == 0 ? movable[i]->boundingBox() : box.Union(movable[i]->boundingBox());
    }
  }
  PanToShow(currentView_, box);
  StoreViewCameraSettings(viewId);
  UpdateViews();
}

bool ModelAdapter::TextFieldHasFocus() {
  QWidget* focus = QApplication::focusWidget();
  return qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus) ||
         qobject_cast<QAbstractSpinBox*>(focus);
}

void ModelAdapter::AddBindings() {
  // Arrow keys a text field does not claim (up, down) must still stay with it while it
  // has the focus: typing there must not move the selection.
  auto nudge = [this](int direction, bool precise) {
    return [this, direction, precise] {
      if (!TextFieldHasFocus()) NudgeSelectedEntities(direction, precise);
    };
  };
  // A key acts on the page as it stands: what is under way is settled first (a drag still
  // held ends where the mouse is, as its release there would), before the key reads or
  // changes what the drag moves (a nudge, a cut, a deletion). The keys a text field lets
  // through (up, down) change nothing while it has the focus, and leave its typing alone.
  struct Keys {
    ModelAdapter* adapter;
    void add(QKeySequence const& key, std::function<void()> task) {
      adapter->shortcutHandler_.add(key, [task = std::move(task)] {
        if (!TextFieldHasFocus()) CommandProcessor::Instance()->Settle();
        task();
      });
    }
  } keys{this};
  keys.add(QKeySequence::SelectAll, [this] { SelectAll(); });
  keys.add(QKeySequence(Qt::CTRL | Qt::Key_Equal), [this] { ZoomInCurrentView(); });
  keys.add(QKeySequence(Qt::CTRL | Qt::Key_Plus), [this] { ZoomInCurrentView(); });
  keys.add(QKeySequence::ZoomOut, [this] { ZoomOutCurrentView(); });
  keys.add(QKeySequence(Qt::Key_Left), nudge(2, false));
  keys.add(QKeySequence(Qt::CTRL | Qt::Key_Left), nudge(2, true));
  keys.add(QKeySequence(Qt::Key_Right), nudge(0, false));
  keys.add(QKeySequence(Qt::CTRL | Qt::Key_Right), nudge(0, true));
  keys.add(QKeySequence(Qt::Key_Up), nudge(1, false));
  keys.add(QKeySequence(Qt::CTRL | Qt::Key_Up), nudge(1, true));
  keys.add(QKeySequence(Qt::Key_Down), nudge(3, false));
  keys.add(QKeySequence(Qt::CTRL | Qt::Key_Down), nudge(3, true));
  keys.add(QKeySequence::Cut, [this] {
    CopySelectedEntities(true, true);
    RemoveSelected(true);
  });
  keys.add(QKeySequence::Copy, [this] { CopySelectedEntities(false, false); });
  keys.add(QKeySequence::Paste, [this] { PasteEntities(); });
  keys.add(QKeySequence(Qt::Key_Backspace), [this] { RemoveSelected(true); });
}

}  // namespace vornsys
