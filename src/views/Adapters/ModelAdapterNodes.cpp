// Bringing scene nodes onto a page and taking them off again.
#include <QObject>

#include "src/Utility/CommandProcessor.h"
#include "src/Utility/DuskwrenLogger.h"
#include "src/Utility/GenericFunctorCommand.h"
#include "src/data/PhysicalNode.h"
#include "src/data/Project/ProjectDefinition.h"
#include "src/data/Project/ProjectSettings.h"
#include "src/data/QuadNode.h"
#include "src/data/TreeIterT.h"
#include "src/data/Venue.h"
#include "src/views/Adapters/ModelAdapter.h"
#include "src/views/Adapters/SplAdapter.h"
#include "src/views/Render/QuadEntity.h"
#include "src/views/Render/VenueView3D.h"
#include "src/views/Tabs/BaseComponents/EntitySelectionControl.h"

namespace vornsys {

namespace {

void Log(LogLevel::LogLevelType level, QString const& text) { DuskwrenLogger::instance()->log(level, text); }

ProjectSettings* Settings() { return ProjectDefinition::instance()->projectSettings(); }

// Position of item i of count items in a group.
ModelAdapter::GroupPos PositionIn(std::size_t i, std::size_t count) {
  // A lone item is Only whatever its index; otherwise, for count 3, indexes 0, 1 and 2 give First,
  // Middle and Last.
  if (count == 1) return ModelAdapter::Only;
  if (i == 0) return ModelAdapter::First;
  if (i + 1 == count) return ModelAdapter::Last;
  return ModelAdapter::Middle;
}

// Only Last and Only let a pending entitiesChanged be emitted, so a batch of First and Middle
// steps leaves it waiting for the step that ends it.
bool EndsGroup(ModelAdapter::GroupPos pos) { return pos == ModelAdapter::Last || pos == ModelAdapter::Only; }

}  // namespace

// Null when the project has no venue; every caller here logs or returns early on that.
ModelAdapter::NodePtr ModelAdapter::VenueRoot() {
  Venue* venue = ProjectDefinition::instance()->venue();
  return venue ? venue->rootNode() : nullptr;
}

// Puts the node's name into %1; a null node gives an empty name.
QString ModelAdapter::NodeText(QString const& format, NodePtr const& node) {
  return format.arg(QString::fromStdString(node ? node->name() : std::string()));
}

// The flag is set on every call, but the signal goes out only outside any ChangeGroup and at a
// group's end: three removals passed First, Middle and Last emit once, on Last.
void ModelAdapter::AnnounceEntitiesChanged(GroupPos pos) {
  entitiesChangePending_ = true;
  if (changeGroupDepth_ == 0 && EndsGroup(pos)) FlushEntitiesChanged();
}

// The flag is cleared before emitting, so an announcement made by a slot during the emit is kept
// as a new pending change instead of being lost.
void ModelAdapter::FlushEntitiesChanged() {
  if (!entitiesChangePending_) return;
  entitiesChangePending_ = false;
  emit entitiesChanged();
}

// Groups nest by counting; while the depth is above zero, announcements only set the pending flag.
ModelAdapter::ChangeGroup::ChangeGroup(ModelAdapter* adapter) : adapter_(adapter) { ++adapter_->changeGroupDepth_; }

ModelAdapter::ChangeGroup::~ChangeGroup() {
  // Only the outermost group's end flushes, and it does so whatever positions the inner steps
  // carried.
  if (--adapter_->changeGroupDepth_ == 0) adapter_->FlushEntitiesChanged();
}

// Undo actions run the inverse step with this swapped position, so the step that opened a group is
// the one treated as ending it when undone; Middle and Only stay as they are.
ModelAdapter::GroupPos ModelAdapter::ReverseGroupPosition(GroupPos pos) {
  if (pos == First) return Last;
  if (pos == Last) return First;
  return pos;
}

// With undoable set, the work is wrapped in a command whose forward action calls back here with
// undoable false and addToVenue true, and whose undo removes the node with unlocking; this call
// returns right after handing the command over.
void ModelAdapter::AddNode(NodePtr node, bool undoable, bool addToVenue, bool select, GroupPos pos) {
  if (!node || !IsAddable(node)) return;
  if (undoable) {
    CommandProcessor::Instance()->Execute(GenericFunctorCommand(
        NodeText(tr("Add %1"), node), [this, node, select, pos] { AddNode(node, false, true, select, pos); },
        [this, node, pos] { RemoveNodeFromScene(node, false, true, true, ReverseGroupPosition(pos)); }));
    return;
  }
  // An entity already registered under the node's id means the node is on the page; adding it
  // again only logs.
  EntityPtr existing = EntityOf(node->GetId());
  if (existing) {
    Log(LogLevel::Warning, QStringLiteral("Node double added"));
    return;
  }
  // The list control is given the node before the root check, so it shows the node even when the
  // venue is missing.
  AddNodeToControl(node);
  NodePtr root = VenueRoot();
  if (!root) {
    Log(LogLevel::Error, QStringLiteral("Missing add root node in venue in VenueTabAdapter"));
  } else if (addToVenue) {
    root->AddChild(node);
    AnnounceEntitiesChanged(pos);
  }
  // A node that yields no entity gets no view, registry, selection or splAdapter_ entry, but is
  // still handed to item placement below.
  if (EntityPtr entity = CreateEntityFromNode(node)) {
    for (view::VenueView3D* view : views_) {
      view->addEntity(entity);
      // A quad in the side view is shown through a ListenerPlane adorner; AddAdorner makes the
      // view and entity links itself, and the node links when the entity already maps to a node,
      // so the plain associations are made only in the other cases.
      if (std::dynamic_pointer_cast<view::QuadEntity>(entity) && view == sideView_) {
        AddAdorner(view, entity, ListenerPlane);
      } else {
        registry_.AssociateEntityNode(entity, node);
        registry_.AssociateViewEntity(view, entity);
        registry_.AssociateViewNode(view, node);
      }
    }
    // splAdapter_ hears of the node only when it was put into the venue tree here.
    if (splAdapter_ && addToVenue) splAdapter_->VenueChanged(VenueChangeType::Added, node);
    // Every created entity is registered with the selection manager; it is selected, replacing the
    // current selection, only when asked and IsSelectable agrees.
    selectionManager_.addEntity(entity->GetId());
    if (IsSelectable(entity) && select) ChangeEntitySelection(true, {entity}, true, false);
  }
  if (itemPlacement_) itemPlacement_->Add(std::dynamic_pointer_cast<PhysicalNode>(node));
}

// The lock state is read before any unlocking so the undo can restore it; the unlock happens even
// on the undoable path, before the command is built, so editability is judged on the unlocked
// node.
void ModelAdapter::RemoveNodeFromScene(NodePtr node, bool undoable, bool unlock, bool removeFromVenue, GroupPos pos) {
  if (!node) return;
  const bool wasLocked = IsLocked(node);
  if (unlock) SetLock(node, false);
  if (!IsEditable(node, PropertyFieldId::None)) return;
  if (undoable) {
    CommandProcessor::Instance()->Execute(GenericFunctorCommand(
        NodeText(tr("Delete %1"), node), [this, node, pos] { RemoveNodeFromScene(node, false, false, true, pos); },
        [this, node, pos, unlock, wasLocked] {
          // Relocks only a node this call had to unlock, then puts it back into venue, views and
          // selection with the group position swapped.
          if (unlock && wasLocked) SetLock(node, true);
          AddNode(node, false, true, true, ReverseGroupPosition(pos));
        }));
    return;
  }
  // The tree removal goes by id, and splAdapter_ and entitiesChanged are told only when a root
  // exists.
  if (removeFromVenue) {
    if (NodePtr root = VenueRoot()) {
      root->RemoveDescendantById(node->GetId());
      if (splAdapter_) splAdapter_->VenueChanged(VenueChangeType::Removed, node);
      AnnounceEntitiesChanged(pos);
    } else {
      Log(LogLevel::Error, QStringLiteral("Missing remove root node in venue in VenueTabAdapter"));
    }
  }
  // Any list selection is cleared before the node's row is taken out.
  if (EntitySelectionControl* list = entityList(); list && list->findRowIndex(node->GetId()) >= 0) {
    if (!list->selectedItems().isEmpty()) list->clearSelected();
    list->removeEntity(node->GetId());
  }
  EntityPtr entity = EntityOf(node->GetId());
  // Without an entity the views and selection hold nothing of this node, so the rest is skipped
  // after a warning.
  if (!entity) {
    Log(LogLevel::Warning, QStringLiteral("Removing nonexistent node") + QString::fromStdString(node->name()));
    return;
  }
  // The entity's adorners of every purpose leave each view together with it.
  for (view::VenueView3D* view : views_) {
    RemoveAdorners(view, entity, All);
    view->removeEntity(entity);
  }
  // The selection state is read before the entity leaves the manager; the count signal fires only
  // if it was selected.
  bool held = false, wasSelected = false;
  selectionManager_.getEntityState(entity->GetId(), held, wasSelected);
  selectionManager_.removeEntity(entity->GetId());
  if (wasSelected) emit selectionCountChanged(static_cast<int>(selectionManager_.countSelected()));
  // Registry links are dropped last, once the views no longer draw the entity.
  registry_.EraseEntity(entity);
  registry_.EraseNode(node);
  if (itemPlacement_) itemPlacement_->Remove(std::dynamic_pointer_cast<PhysicalNode>(node));
}

// A new default item is placed within the plan view's current view box, whose bounds are refreshed
// first, and is then added as a group of its own.
void ModelAdapter::AddDefaultEntity(bool undoable) {
  NodePtr node = GetDefaultNode();
  if (!node) return;
  if (itemPlacement_ && planView_) {
    planView_->viewport().UpdateBoundingBox();
    itemPlacement_->Place(std::dynamic_pointer_cast<PhysicalNode>(node), IsMetric(), planView_->viewport().viewBox(),
                          ItemPlacement::AddNew, false);
  }
  AddNode(node, undoable, true, true, Only);
}

void ModelAdapter::RemoveSelected(bool undoable) {
  // Ids are copied up front because each removal changes the selection being walked.
  const std::vector<unsigned long long> ids = selectionManager_.getSetSelected();
  if (ids.empty()) return;
  // The group's entry appears only when a removal is recorded: with only locked items
  // selected, or without undo, the stack and its redo history stay as they are.
  ChangeGroup changes(this);
  CommandProcessor::ScopedUndoGroup group(tr("Delete"));
  for (std::size_t i = 0; i < ids.size(); ++i) {
    // unlock is false here, so whether a locked item is removed rests on IsEditable.
    RemoveNodeFromScene(NodeOf(ids[i]), undoable, false, true, PositionIn(i, ids.size()));
  }
}

void ModelAdapter::LoadVenue() {
  // The previous flag is saved and put back by the Restore destructor on every exit, including the
  // early return, so a nested load leaves an outer one still marked as loading.
  const bool wasLoading = loadingVenue_;
  loadingVenue_ = true;
  struct Restore {
    bool& flag;
    bool value;
    ~Restore() { flag = value; }
  } restore{loadingVenue_, wasLoading};
  updateBoundProperty(PropertyFieldId::ItemString(PropertyFieldId::Toolbar_LinkViews), QVariant(zoomPaired_));
  // Empties the page and restores the stored zooms and camera translations, without the camera
  // reset.
  Clean(false);
  NodePtr root = VenueRoot();
  if (!root) {
    Log(LogLevel::Error, QStringLiteral("Missing root node in load venue"));
    return;
  }
  // Collected first: adding reaches into the tree, which must not change under the walk.
  std::vector<NodePtr> nodes;
  for (TreeIterT<NodePtr> it(root); it.current; ++it) nodes.push_back(it.current);
  // addToVenue and select are false: the nodes are already in the tree, and loading selects
  // nothing.
  for (NodePtr const& node : nodes) AddNode(node, false, false, false, Only);
}

void ModelAdapter::Clean(bool resetCamera) {
  // Copied because each removal erases its node from registry_.allNodes while the copy is walked.
  const std::vector<NodePtr> nodes(registry_.allNodes.begin(), registry_.allNodes.end());
  {
    // The group closes before the zoom and camera work, so entitiesChanged is emitted at most
    // once, when it closes.
    ChangeGroup changes(this);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      RemoveNodeFromScene(nodes[i], false, true, true, PositionIn(i, nodes.size()));
    }
  }
  if (planView_) setPlanViewZoomLevel(Settings()->viewZoom(PlanViewId()), false);
  // The side view's zoom is restored only when zooms are not paired.
  if (!zoomPaired_ && sideView_) setSideViewZoomLevel(Settings()->viewZoom(SideViewId()), false);
  UpdateCamera(resetCamera, planView_, {0, 0, 1}, {0, 0, 0}, {0, 1, 0},
               Settings()->viewCameraTranslation(PlanViewId()));
  UpdateCamera(resetCamera, sideView_, {0, -1, 0}, {0, 0, 0}, {0, 0, 1},
               Settings()->viewCameraTranslation(SideViewId()));
  // Cleared after the removals, dropping what they left behind, such as view links.
  registry_.Clear();
  RegisterForSettings();
  if (itemPlacement_) itemPlacement_->clear();
}

// skip counts matches to pass over: skip 1 returns the second node with the name in iteration
// order; null when there are fewer matches.
ModelAdapter::NodePtr ModelAdapter::FindName(std::string const& name, int skip) {
  NodePtr root = VenueRoot();
  if (!root) return nullptr;
  for (TreeIterT<NodePtr> it(root); it.current; ++it) {
    if (it.current->name() != name) continue;
    if (skip <= 0) return it.current;
    --skip;
  }
  return nullptr;
}

// Tries the base name with 1, 2 and so on appended and returns the first not found anywhere in the
// venue; with "Wall 1" and "Wall 2" taken it returns "Wall 3". The loop has no upper bound.
std::string ModelAdapter::GetUniqueName(NodePtr const& node) {
  const QString base = QString::fromStdString(BaseName(node));
  for (int n = 1;; ++n) {
    const std::string candidate = QStringLiteral("%1 %2").arg(base).arg(n).toStdString();
    if (!FindName(candidate, 0)) return candidate;
  }
}

// Null for any node that is not a QuadNode; the entity copies the quad's geometry and display
// state once, at creation.
ModelAdapter::EntityPtr ModelAdapter::CreateQuadEntityFromNode(NodePtr node) {
  auto quad = std::dynamic_pointer_cast<QuadNode>(node);
  if (!quad) return nullptr;
  auto entity = std::make_shared<view::QuadEntity>(quad->name(), quad->p1(), quad->p2(), quad->p3(), quad->p4(),
                                                   quad->listenerHeight(), quad->rotationZ(), quad->color());
  entity->setTransparent(quad->transparent());
  entity->setLocked(quad->locked());
  entity->setVisible(quad->visible());
  entity->setTransform(quad->transform());
  entity->setListenerHeightEnabled(quad->listenerHeightEnabled());
  return entity;
}

void ModelAdapter::MirrorNodes(std::function<bool(NodePtr const&)> const& ofKind,
                               std::function<void()> const& clean) {
  struct Restore {
    bool& flag;
    bool saved;
    ~Restore() { flag = saved; }
  } restore{loadingVenueFlag(), loadingVenueFlag()};
  loadingVenueFlag() = true;
  clean();
  NodePtr root = VenueRoot();
  if (!root) {
    Log(LogLevel::Error, QStringLiteral("Missing root node in load venue"));
    return;
  }
  std::vector<NodePtr> nodes;
  for (TreeIterT<NodePtr> it(root); it.current; ++it) {
    // ofKind picks which tree nodes are mirrored; the rest stay off the page.
    if (ofKind(it.current)) nodes.push_back(it.current);
  }
  // Unlike LoadVenue, these nodes are selected as they come back; each add replaces the selection,
  // so the last one added ends up selected.
  for (NodePtr const& node : nodes) AddNode(node, false, false, true, Only);
}

}  // namespace vornsys
