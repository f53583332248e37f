// Selection, hit testing and the mouse actions of a page's views.
#include <QObject>
#include <algorithm>
#include <exception>

#include "src/Utility/CommandProcessor.h"
#include "src/Utility/DuskwrenLogger.h"
#include "src/data/Node.h"
#include "src/views/Adapters/ModelAdapter.h"
#include "src/views/Render/AdornerEntity.h"
#include "src/views/Render/Camera.h"
#include "src/views/Render/GridEntity.h"
#include "src/views/Render/HitPoint.h"
#include "src/views/Render/SelectionBoxEntity.h"
#include "src/views/Render/VenueView3D.h"
#include "src/views/Render/Viewport.h"
#include "src/views/Tabs/BaseComponents/EntitySelectionControl.h"

namespace vornsys {

namespace {

void LogError(QString const& text) { DuskwrenLogger::instance()->log(LogLevel::Error, text); }

// Floored at 0.001 so pixel deltas are never divided by zero or a negative scale; at that floor
// one pixel counts as 1000 metres.
double PixelsPerMeter(view::VenueView3D* view) { return std::max(0.001, view->viewport().pixelsPerMeter()); }

// Taken by value so sorting leaves the callers' vectors alone; the order of ids does not matter,
// but repeated ids do.
bool SameIds(std::vector<unsigned long long> a, std::vector<unsigned long long> b) {
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  return a == b;
}

// Testing both corners is enough for axis-aligned boxes; points on an edge count as inside.
bool Inside(math::BBox const& inner, math::BBox const& outer) {
  auto in = [&outer](math::Vec3 const& p) {
    return p.x >= outer.min.x && p.x <= outer.max.x && p.y >= outer.min.y && p.y <= outer.max.y &&
           p.z >= outer.min.z && p.z <= outer.max.z;
  };
  return in(inner.min) && in(inner.max);
}

// CommitSelectionDrag uses this to replace, rather than enlarge, a box whose corners still
// coincide.
bool IsSinglePoint(math::BBox const& box) {
  return math::FuzzyEqual(box.min.x, box.max.x) && math::FuzzyEqual(box.min.y, box.max.y) &&
         math::FuzzyEqual(box.min.z, box.max.z);
}

math::BBox Enclose(math::BBox const& a, math::BBox const& b) {
  return {{std::min(a.min.x, b.min.x), std::min(a.min.y, b.min.y), std::min(a.min.z, b.min.z)},
          {std::max(a.max.x, b.max.x), std::max(a.max.y, b.max.y), std::max(a.max.z, b.max.z)}};
}

}  // namespace

// An id with no entity counts as not movable.
bool ModelAdapter::IsMovable(unsigned long long id) const {
  EntityPtr entity = EntityOf(id);
  return entity && entity->visible() && !entity->locked();
}

// --- dispatch ---

void ModelAdapter::ProcessMouseAction(view::MouseAction const& action) {
  const int type = static_cast<int>(action.type);
  // Action types outside 1 to 12 are dropped before even the last used view is updated.
  if (type < 1 || type > 12) return;
  SetLastUsedView(action.viewId);
  using T = view::MouseActionType;
  switch (action.type) {
    case T::DragStart: {
      if (!IsSelectable(action.entity)) return;
      // With the modifier the pressed entity is toggled into or out of the selection and no drag
      // starts.
      if (action.modifier) {
        ChangeEntitySelection(false, {action.entity}, true, true);
        return;
      }
      const auto ids = selectionManager_.getSetSelected();
      // A press on an unselected entity selects only it; a press on a selected one keeps the whole
      // selection so all of it is dragged.
      if (std::find(ids.begin(), ids.end(), action.entity->GetId()) == ids.end()) {
        ChangeEntitySelection(true, {action.entity}, true, true);
      }
      // A locked entity can still be selected this way, but it starts no drag.
      if (!action.entity->locked()) ProcessDragStartMouseAction(action);
      return;
    }
    case T::AdornerStart:
      ProcessAdornerEditStart(action);
      return;
    case T::AdornerDrag:
    case T::Drag:
    case T::SelectionDrag:
      // Moves and releases of every drag kind go to whichever incremental edit is active; both
      // handlers ignore them when none is.
      UpdateIncrementalEdit(action);
      return;
    case T::AdornerEnd:
    case T::DragEnd:
    case T::SelectionEnd:
      StopIncrementalEdit(action);
      return;
    case T::PanStart:
      return;
    case T::PanDrag:
      ProcessPanDragMouseAction(action);
      return;
    case T::PanEnd:
      // Only the end of a pan stores the camera, not each move.
      StoreViewCameraSettings(action.viewId);
      return;
    case T::SelectionStart:
      ProcessSelectionStart(action);
      return;
    default:
      return;
  }
}

// --- selection ---

void ModelAdapter::ChangeEntitySelection(bool replace, std::vector<EntityPtr> const& entities, bool updateList,
                                         bool fromView) {
  const std::vector<unsigned long long> before = selectionManager_.getSetSelected();
  // after starts empty when replacing, and each given entity is toggled in it: with before {1, 2},
  // entities {2, 3} give {1, 3} when adding and {2, 3} when replacing.
  std::vector<unsigned long long> after = replace ? std::vector<unsigned long long>() : before;
  for (EntityPtr const& entity : entities) {
    if (!entity) continue;
    auto found = std::find(after.begin(), after.end(), entity->GetId());
    if (found != after.end()) {
      after.erase(found);
    } else {
      after.push_back(entity->GetId());
    }
  }
  // An unchanged set ends here with no hook call and no signal.
  if (SameIds(before, after)) return;
  if (!IsSelectionChangeAllowed(before, after, fromView)) return;
  // Flips the entity's own flag, its Selection adorner and the manager's record together.
  auto invert = [this](EntityPtr const& entity) {
    const bool inverted = !entity->selected();
    SetAdorner(entity, inverted, Selection);
    selectionManager_.selectEntity(entity->GetId(), inverted);
  };
  // Replacing first turns every old member off; members that stay are turned back on below.
  if (replace) {
    for (unsigned long long id : before) {
      if (EntityPtr entity = EntityOf(id)) invert(entity);
    }
  }
  // An empty list, or one holding only nulls such as {EntityPtr()}, clears the selection; it only
  // gets here when replacing, since otherwise nothing would change, so just the list, the hook and
  // the count remain.
  const bool none = std::none_of(entities.begin(), entities.end(), [](EntityPtr const& e) { return bool(e); });
  if (none) {
    if (EntitySelectionControl* list = entityList(); list && !list->selectedItems().isEmpty()) {
      list->setSelectedEntities({});
    }
    SelectionChanged(before, after);
    emit selectionCountChanged(static_cast<int>(selectionManager_.countSelected()));
    return;
  }
  for (EntityPtr const& entity : entities) {
    if (entity) invert(entity);
  }
  // now is read back from the manager rather than taken from after.
  const std::vector<unsigned long long> now = selectionManager_.getSetSelected();
  if (EntitySelectionControl* list = entityList(); list && updateList) {
    std::list<unsigned long long> nodeIds;
    for (unsigned long long id : now) {
      // The list is given the ids of the nodes mapped from the selected entities.
      if (NodePtr node = NodeOf(id)) nodeIds.push_back(node->GetId());
    }
    list->setSelectedEntities(nodeIds);
  }
  // Adorners are set again for all selected entities; SetAdorner skips any already shown.
  for (unsigned long long id : now) {
    if (EntityPtr entity = EntityOf(id)) SetAdorner(entity, true, Selection);
  }
  // The panel is filled only when exactly one entity is selected.
  if (now.size() == 1) FillPanelFromEntity(EntityOf(now.front()));
  SelectionChanged(before, after);
  emit selectionCountChanged(static_cast<int>(selectionManager_.countSelected()));
}

void ModelAdapter::onItemsSelected(std::list<unsigned long long> const& ids) {
  std::vector<EntityPtr> entities;
  for (unsigned long long id : ids) {
    if (EntityPtr entity = EntityOf(id)) entities.push_back(entity);
  }
  // updateList is false because these ids came from the list itself.
  ChangeEntitySelection(true, entities, false, false);
}

void ModelAdapter::SelectAll() {
  // Only entities in the plan view are gathered; with none selectable the call clears the
  // selection.
  if (!planView_) return;
  std::vector<EntityPtr> entities;
  for (EntityPtr const& entity : planView_->entities()) {
    if (entity && IsSelectable(entity)) entities.push_back(entity);
  }
  ChangeEntitySelection(true, entities, true, false);
}

// Returns the state before the toggle; unlike ChangeEntitySelection it calls no hook and leaves
// the list as it is.
bool ModelAdapter::ToggleSelected(EntityPtr entity) {
  if (!entity) return false;
  const bool selected = entity->selected();
  SetAdorner(entity, !selected, Selection);
  selectionManager_.selectEntity(entity->GetId(), !selected);
  emit selectionCountChanged(static_cast<int>(selectionManager_.countSelected()));
  return selected;
}

std::uint32_t ModelAdapter::GetNumberSelected() const { return selectionManager_.countSelected(); }

bool ModelAdapter::IsSelectionChangeAllowed(std::vector<unsigned long long> const&,
                                            std::vector<unsigned long long> const&, bool) {
  // The base version allows every change.
  return true;
}

void ModelAdapter::SelectionChanged(std::vector<unsigned long long> const&, std::vector<unsigned long long> const&) {}

// Base versions: nothing is locked and SetLock does nothing, so unlocking and relocking in
// RemoveNodeFromScene have no effect here.
bool ModelAdapter::IsLocked(NodePtr) { return false; }

void ModelAdapter::SetLock(NodePtr, bool) {}

// --- adorners ---

void ModelAdapter::SetAdorner(EntityPtr const& entity, bool selected, AdornerReason reason) {
  if (!entity) return;
  // The flag is written only when it differs; each of the two views then gains or loses its
  // adorner for this reason.
  if (entity->selected() != selected) entity->setSelected(selected);
  for (view::VenueView3D* view : {planView_, sideView_}) {
    if (!view) continue;
    if (!selected) {
      RemoveAdorners(view, entity, reason);
      continue;
    }
    // An entity keeps the adorner it shows: a handle being dragged must stay in its view,
    // and a second, identical adorner would be drawn and picked twice.
    const bool shown =
        std::any_of(registry_.allAdorners.begin(), registry_.allAdorners.end(), [&](EntityPtr const& adorner) {
          auto a = std::dynamic_pointer_cast<view::AdornerEntity>(adorner);
          return a && a->adorned() == entity && view->hasEntity(adorner) && GetAdornerPurpose(adorner) == reason;
        });
    if (!shown) AddAdorner(view, entity, reason);
  }
}

void ModelAdapter::AddAdorner(view::VenueView3D* view, EntityPtr entity, AdornerReason reason) {
  if (!view || !entity) {
    LogError(QStringLiteral("Null view or entity in AddAdorner"));
    return;
  }
  // The adorner comes from GetAdornerForEntity with a fixed 1000.0 and a flag telling whether this
  // is the side view.
  EntityPtr adorner = GetAdornerForEntity(view->viewport(), entity, 1000.0, view == sideView_, reason);
  if (!adorner) {
    LogError(QStringLiteral("Could not allocate adorner"));
    return;
  }
  view->addEntity(adorner);
  // Besides the adorner's own links, the view and entity are linked, and the node too when the
  // entity already maps to one, so an entity shown only through an adorner is still found through
  // the registry.
  NodePtr node = NodeOf(entity->GetId());
  registry_.AssociateAdornerView(adorner, view);
  registry_.AssociateAdornerEntity(adorner, entity);
  if (node) registry_.AssociateAdornerNode(adorner, node);
  registry_.AssociateViewEntity(view, entity);
  if (node) {
    registry_.AssociateViewNode(view, node);
    registry_.AssociateEntityNode(entity, node);
  }
}

void ModelAdapter::RemoveAdorners(view::VenueView3D* view, EntityPtr entity, AdornerReason reason) {
  if (!view || !entity) {
    LogError(QStringLiteral("Null view or entity in RemoveAdorners"));
    return;
  }
  // Matches are collected and erased after the loop, since EraseAdorner removes them from the
  // allAdorners set being walked; All matches adorners of every purpose.
  std::vector<EntityPtr> noted;
  for (EntityPtr const& adorner : registry_.allAdorners) {
    auto a = std::dynamic_pointer_cast<view::AdornerEntity>(adorner);
    if (!a || a->adorned() != entity || !view->hasEntity(adorner)) continue;
    if (reason != All && GetAdornerPurpose(adorner) != reason) continue;
    view->removeEntity(adorner);
    noted.push_back(adorner);
  }
  for (EntityPtr const& adorner : noted) registry_.EraseAdorner(adorner);
}

// --- hit testing ---

void ModelAdapter::HitTestOne(EntityPtr const& candidate, math::Ray const& ray, double ppm,
                              std::vector<std::shared_ptr<view::HitPoint>>& hits) {
  // Invisible candidates and ones that once threw are skipped; nothing here removes an id from
  // unpickable_.
  if (!candidate || !candidate->visible() || unpickable_.count(candidate->GetId())) return;
  try {
    if (auto hit = candidate->HitTest(ray, candidate, ppm)) hits.push_back(hit);
  } catch (std::exception const& error) {
    // A damaged item (a singular transform read from a file) cannot be picked; the
    // others must stay pickable, and the log must not fill with one line per mouse move.
    unpickable_.insert(candidate->GetId());
    DuskwrenLogger::instance()->log(LogLevel::Error, QStringLiteral("Cannot pick %1: %2")
                                                         .arg(QString::fromStdString(candidate->name()))
                                                         .arg(QString::fromUtf8(error.what())));
  }
}

std::vector<std::shared_ptr<view::HitPoint>> ModelAdapter::HitTest(view::VenueView3D* view, math::Ray const& ray) {
  std::vector<std::shared_ptr<view::HitPoint>> hits;
  if (!view) return hits;
  const double ppm = std::max(0.001, view->viewport().pixelsPerMeter());
  // Only the adorners this view draws: the side view's handles lie far toward its camera
  // and would otherwise be grabbed by presses in the plan view.
  for (EntityPtr const& adorner : registry_.allAdorners) {
    if (adorner && view->hasEntity(adorner)) HitTestOne(adorner, ray, ppm, hits);
  }
  for (EntityPtr const& entity : GetEntities([this](EntityPtr e) { return IsHittable(e); })) {
    HitTestOne(entity, ray, ppm, hits);
  }
  // stable_sort by t puts the nearest hit first and, at equal t, keeps adorners ahead of entities
  // since they were tested first.
  std::stable_sort(hits.begin(), hits.end(), [](auto const& a, auto const& b) { return a->t < b->t; });
  return hits;
}

std::shared_ptr<view::HitPoint> ModelAdapter::HitTestMouseCoords(view::VenueView3D* view, int x, int y) {
  if (!view) return nullptr;
  const math::Ray ray = view->viewport().ScreenCoordToRay(x, y);
  const double length = ray.direction.Length();
  // Rays whose direction is shorter than 0.5 give no hit; otherwise the nearest hit, or null when
  // nothing was hit.
  if (math::FuzzyIsZero(length) || length < 0.5) return nullptr;
  auto hits = HitTest(view, ray);
  return hits.empty() ? nullptr : hits.front();
}

// --- drags ---

void ModelAdapter::StartIncrementalEdit(std::string const& name, view::MouseAction const& action,
                                        std::function<void(bool, view::MouseAction const&)> commit,
                                        std::function<void(view::MouseAction const&)> modify) {
  // Any edit still open is committed first when in progress, so two drags never overlap.
  StopIncrementalEdit(action);
  incrementalEdit_ = std::make_unique<IterativeUndoOperation>(std::move(commit), name);
  incrementalEdit_->setModifyFunction(std::move(modify));
}

// The drag is let go once it has ended: a press that starts no drag of its own (a locked
// item, a handle of a locked surface, nothing movable selected) still sends its moves and
// its release, and these must not replay or end a drag that is over.
void ModelAdapter::StopIncrementalEdit(view::MouseAction const& action) {
  if (!incrementalEdit_) return;
  // Taken off the member first: the commit may start or end drags itself.
  std::unique_ptr<IterativeUndoOperation> edit = std::move(incrementalEdit_);
  // An edit not in progress is dropped without a commit.
  if (edit->inProgress()) edit->commit(action);
}

void ModelAdapter::UpdateIncrementalEdit(view::MouseAction const& action) {
  // Moves with no edit, or after it stopped, are ignored.
  if (incrementalEdit_ && incrementalEdit_->inProgress()) incrementalEdit_->modify(action);
}

void ModelAdapter::ProcessDragStartMouseAction(view::MouseAction const& action) {
  const std::vector<unsigned long long> ids = selectionManager_.getSetSelected();
  std::vector<DraggedEntity> dragged;
  for (unsigned long long id : ids) {
    // Start positions of the movable selected entities are taken now; the first becomes the anchor
    // whose permitted axes govern the drag.
    if (IsMovable(id)) dragged.push_back({id, EntityWorldPosition(EntityOf(id))});
  }
  if (dragged.empty()) return;
  view::VenueView3D* view = GetViewById(action.viewId);
  if (!view) return;
  EntityPtr anchor = EntityOf(dragged.front().id);
  StartIncrementalEdit(
      "Drag selected", action,
      [this, view, anchor, dragged](bool modified, view::MouseAction const& end) {
        CommitSelectionDrag(modified, end, view, anchor, dragged);
      },
      [this, view, anchor, ids](view::MouseAction const& move) { ModifySelectionDrag(move, view, anchor, ids); });
}

void ModelAdapter::ModifySelectionDrag(view::MouseAction const& action, view::VenueView3D* view,
                                       EntityPtr const& anchor, std::vector<unsigned long long> const& ids) {
  const double ppm = PixelsPerMeter(view);
  const unsigned long long viewId = view->GetId();
  // Pixels become metres through ppm, screen y is flipped because it grows downward, and an axis
  // the anchor cannot move along in this view contributes nothing: at ppm 50, a delta of (100,
  // -50) gives 2 m right and 1 m up.
  const double h = IsHorizontallyMoveableInView(anchor, viewId) ? action.delta.x() / ppm : 0.0;
  const double v = IsVerticallyMoveableInView(anchor, viewId) ? -action.delta.y() / ppm : 0.0;
  const math::Vec3 offset = view->camera().worldRight() * h + view->camera().worldUp() * v;
  for (unsigned long long id : ids) {
    if (IsMovable(id)) MoveEntity(EntityOf(id), offset, false, false, Only);
  }
  UpdateViews();
}

void ModelAdapter::CommitSelectionDrag(bool modified, view::MouseAction const& action, view::VenueView3D* view,
                                       EntityPtr const& anchor, std::vector<DraggedEntity> const& dragged) {
  // A press and release with no movement selects just the pressed entity, narrowing a
  // multi-selection to it.
  if (!modified) {
    if (IsSelectable(action.entity)) ChangeEntitySelection(true, {action.entity}, true, true);
    return;
  }
  // The anchor's total displacement since the press; every entity is moved by this same d.
  const math::Vec3 d = EntityWorldPosition(anchor) - dragged.front().start;
  std::vector<DraggedEntity> movable;
  for (DraggedEntity const& item : dragged) {
    if (IsMovable(item.id)) movable.push_back(item);
  }
  math::BBox box;
  {
    ChangeGroup changes(this);
    std::unique_ptr<CommandProcessor::ScopedUndoGroup> group;
    // A single move makes its own undo entry; several are gathered under one.
    if (movable.size() > 1) group = std::make_unique<CommandProcessor::ScopedUndoGroup>(tr("Move selected"));
    for (std::size_t i = 0; i < movable.size(); ++i) {
      EntityPtr entity = EntityOf(movable[i].id);
      // Each entity goes back to where it started (the world box may have held some of
      // its steps back), so entity and node then move by the same amount from there.
      MoveEntity(entity, movable[i].start - EntityWorldPosition(entity), false, false, Middle);
      // Same positions as PositionIn; the reset move above passes Middle so it never ends the
      // group.
      const GroupPos pos = movable.size() == 1 ? Only : (i == 0 ? First : (i + 1 == movable.size() ? Last : Middle));
      MoveEntity(entity, d, true, true, pos);
      box = IsSinglePoint(box) ? entity->boundingBox() : Enclose(box, entity->boundingBox());
    }
  }
  // The view pans to show the union of the moved boxes, and the camera is stored.
  PanToShow(view, box);
  StoreViewCameraSettings(action.viewId);
}

void ModelAdapter::ProcessSelectionStart(view::MouseAction const& action) {
  view::VenueView3D* view = GetViewById(action.viewId);
  if (!view || !view->selectionBox()) return;
  // Permission is asked for clearing the whole selection; if refused, no band starts.
  if (!IsSelectionChangeAllowed(selectionManager_.getSetSelected(), {}, true)) return;
  ChangeEntitySelection(true, {EntityPtr()}, true, true);
  auto box = view->selectionBox();
  box->setStartPt(action.position);
  box->setDirty(true);
  rubberBandActive_ = true;
  StartIncrementalEdit(
      "Selection drag", action, [this, view](bool, view::MouseAction const&) { CommitRubberBand(view); },
      [this, view](view::MouseAction const& move) { ModifyRubberBand(move, view); });
}

void ModelAdapter::ModifyRubberBand(view::MouseAction const& action, view::VenueView3D* view) {
  auto box = view->selectionBox();
  box->setEndPt(action.position);
  box->setDirty(true);
  const QPoint start = box->startPt();
  const int left = std::min(start.x(), action.position.x()), right = std::max(start.x(), action.position.x());
  const int top = std::min(start.y(), action.position.y()), bottom = std::max(start.y(), action.position.y());
  // The lower-left and upper-right screen corners are turned into world points by their ray
  // origins.
  const math::Vec3 a = view->viewport().ScreenCoordToRay(left, bottom).origin;
  const math::Vec3 b = view->viewport().ScreenCoordToRay(right, top).origin;
  math::BBox band;
  band.min.x = std::min(a.x, b.x);
  band.max.x = std::max(a.x, b.x);
  // The plan view bands x and y with z open to plus or minus 1000; other views band x and z with y
  // open the same way. Only entities wholly inside are chosen, replacing the selection on every
  // move.
  if (view == planView_) {
    band.min.y = std::min(a.y, b.y);
    band.max.y = std::max(a.y, b.y);
    band.min.z = -1000;
    band.max.z = 1000;
  } else {
    band.min.y = -1000;
    band.max.y = 1000;
    band.min.z = std::min(a.z, b.z);
    band.max.z = std::max(a.z, b.z);
  }
  std::vector<EntityPtr> collected;
  for (EntityPtr const& entity : view->entities()) {
    if (entity && Inside(entity->boundingBox(), band) && IsSelectable(entity)) collected.push_back(entity);
  }
  ChangeEntitySelection(true, collected, true, true);
}

void ModelAdapter::CommitRubberBand(view::VenueView3D* view) {
  auto box = view->selectionBox();
  box->setStartPt({0, 0});
  box->setEndPt({0, 0});
  box->setDirty(true);
  rubberBandActive_ = false;
  std::vector<EntityPtr> current;
  for (unsigned long long id : selectionManager_.getSetSelected()) {
    if (EntityPtr entity = EntityOf(id)) current.push_back(entity);
  }
  // Clearing before reselecting the same set makes the second call see a change, so list,
  // adorners, panel, hook and count run once more for the final set.
  ChangeEntitySelection(true, {EntityPtr()}, true, true);
  ChangeEntitySelection(true, current, true, true);
}

void ModelAdapter::ProcessPanDragMouseAction(view::MouseAction const& action) {
  view::VenueView3D* view = GetViewById(action.viewId);
  if (!view || !view->grid()) return;
  const double ppm = PixelsPerMeter(view);
  view::Camera& camera = view->camera();
  // Screen deltas are turned around so the scene follows the cursor: at ppm 100, a 50-pixel move
  // right shifts the camera 0.5 m left.
  math::Vec3 offset = camera.worldRight() * (-action.delta.x() / ppm) + camera.worldUp() * (action.delta.y() / ppm);
  const math::Vec3 p = camera.position() + offset;
  const double length = p.Length();
  // The nearest point to the origin on the line of sight, within ten times the distance.
  const math::Vec3 forward = camera.worldForward() * (10.0 * length);
  const double span = forward.SquaredLength();
  // s is the point's parameter along forward, clamped so the point stays on the segment starting
  // at p.
  double s = span > 0.0 ? -p.Dot(forward) / span : 0.0;
  s = std::min(1.0, std::max(0.0, s));
  const math::Vec3 q = p + forward * s;
  const double r = q.Length();
  // If that point lies beyond 1200 from the origin, the offset is pulled back along it by the
  // excess: at r 1300, by q times 100/1300.
  if (r > 1200.0) offset -= q * ((r - 1200.0) / r);
  // A zero offset moves nothing and skips the grid refresh.
  if (offset.x == 0.0 && offset.y == 0.0 && offset.z == 0.0) return;
  view->viewport().MoveCamera(offset);
  view->grid()->Refresh(view->viewport());
}

}  // namespace vornsys
