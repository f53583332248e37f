/*
 * Builds the editing adapter's wiring and the operations that do not depend on the page. The
 * constructor connects the entity list, the zoom-pairing setting and the undo stack's index to
 * this adapter. Each added view gets a mouse handler: its helper closures route hit tests and zoom
 * back here, and its mouse actions return through ProcessMouseAction. Theme and unit settings are
 * pushed into every view and entity. Tool bar events are dispatched to item commands, undo and
 * redo, and zoom. The registry lookups answer with the first entity or node of an id.
 */
#include "src/views/Adapters/ModelAdapter.h"

#include <QUndoStack>
#include <QWidget>
#include <stdexcept>

#include "src/Utility/ApiChecker.h"
#include "src/Utility/CommandProcessor.h"
#include "src/data/Project/ProjectDefinition.h"
#include "src/data/Settings/AppSettings.h"
#include "src/data/Settings/UiSettings.h"
#include "src/data/Settings/UnitSettings.h"
#include "src/views/GridControl/IBindablePropertyUpdater.h"
#include "src/views/GridControl/PendingTyping.h"
#include "src/views/Render/GridEntity.h"
#include "src/views/Render/ListenerPlaneAdorner.h"
#include "src/views/Render/MouseHandler.h"
#include "src/views/Render/MouseHelper.h"
#include "src/views/Render/SelectionBoxEntity.h"
#include "src/views/Render/VenueView3D.h"
#include "src/views/Tabs/BaseComponents/EntitySelectionControl.h"

namespace vornsys {

// Every zoom set through a view's mouse helper is clamped to this range; see AddViewHelper.
const double ModelAdapter::MIN_ZOOM = 1.0;
const double ModelAdapter::MAX_ZOOM = 100.0;
const double ModelAdapter::NUDGE_METRIC = 1.0;
const double ModelAdapter::NUDGE_PRECISE_METRIC = 0.1;
// Three feet as the product, not the literal 0.9144: the two differ in the last bit.
double ModelAdapter::NUDGE_IMPERIAL = 3 * 0.3048;
double ModelAdapter::NUDGE_PRECISE_IMPERIAL = 0.0762;

namespace {

// Null when the parent is not a widget, and the shortcut handler's constructor then throws, so the
// adapter's parent must be a widget.
QWidget* ParentWidget(QObject* parent) { return qobject_cast<QWidget*>(parent); }

// Fetched on every call rather than cached.
ProjectSettings* Settings() { return ProjectDefinition::instance()->projectSettings(); }

}  // namespace

ModelAdapter::ModelAdapter(EntitySelectionControl* entityList, QObject* parent)
    : AdapterBase(parent), entityList_(entityList), shortcutHandler_(ParentWidget(parent)) {
  // Registers the pointer type by name, so signals carrying a view can be queued or held in a
  // QVariant.
  qRegisterMetaType<view::VenueView3D*>("vornsys::view::VenueView3D*");
  // Without a list the adapter runs with no list callbacks.
  if (entityList_) {
    entityList_->setEntityChangeListener(this);
    entityList_->setEntitySelectionListener(this);
  }
  // Only changes for this page's tab are acted on; see onZoomPairedChanged.
  connect(Settings(), &ProjectSettings::zoomIsPairedChanged, this, &ModelAdapter::onZoomPairedChanged);
  itemPlacement_ = std::make_unique<ItemPlacement>();
  animationQueue_.Initialize(33);
  QUndoStack* stack = CommandProcessor::Instance()->GetUndoStack();
  // The step of an undo or redo is over when the index moves.
  connect(stack, &QUndoStack::indexChanged, this, [this] {
    // A ChangeGroup that is still open announces on its own close, so the flush waits for it.
    if (changeGroupDepth_ == 0) FlushEntitiesChanged();
  });
  AddBindings();
}

ModelAdapter::~ModelAdapter() {
  // The list may outlive this adapter; it must not call back into a destroyed one.
  if (entityList_) {
    entityList_->setEntityChangeListener(nullptr);
    entityList_->setEntitySelectionListener(nullptr);
  }
}

EntitySelectionControl* ModelAdapter::entityList() const { return entityList_.data(); }

// --- views ---

void ModelAdapter::AddPlanView(view::VenueView3D* view) {
  if (!view) return;
  planView_ = view;
  AddViewHelper(view);
  // The plan view starts as the current view; the side view becomes current only through
  // SetLastUsedView.
  currentView_ = view;
  // Reads the pairing for this tab again and reapplies the zoom, now that the view exists.
  onZoomPairedChanged(TabId());
}

void ModelAdapter::AddSideView(view::VenueView3D* view) {
  if (!view) return;
  sideView_ = view;
  AddViewHelper(view);
  onZoomPairedChanged(TabId());
}

void ModelAdapter::AddViewHelper(view::VenueView3D* view) {
  if (!view) return;
  views_.push_back(view);
  std::shared_ptr<view::MouseHandler> handler = CreateMouseHandler(view);
  // Without a handler the view stays listed but gets no mouse routing, and no colors until the
  // next SetViewColors.
  if (!handler) return;
  const unsigned long long viewId = view->GetId();
  auto helper = std::make_shared<view::MouseHelper>();
  helper->hitTest = [this, view](int x, int y) { return HitTestMouseCoords(view, x, y); };
  helper->zoomLevel = [this, viewId]() {
    // A view registered as both plan and side counts as plan. Example: unpaired, plan level 40 and
    // side level 70, the side view reports 70 and the plan view 40; when paired, both report 40.
    const bool ownSide = sideView_ && viewId == sideView_->GetId() && !(planView_ && viewId == planView_->GetId());
    return (!zoomPaired_ && ownSide) ? sideZoomLevel_ : planZoomLevel_;
  };
  helper->setZoomLevel = [this, viewId](double zoom, QPointF const& position) {
    // Clamped before zooming: 150 becomes 100 and 0.5 becomes 1.
    ZoomAtPoint(std::min(MAX_ZOOM, std::max(MIN_ZOOM, zoom)), viewId, position);
  };
  handler->setViewId(viewId);
  handler->setMouseHelper(helper);
  handler->cursorManager().SetView(view);
  mouseHandlers_.push_back(handler);
  // Mouse events flow from the view to its handler, and the resulting actions come back to
  // ProcessMouseAction.
  connect(view, &view::VenueView3D::mouseEvent, handler.get(), &view::MouseHandler::ProcessMouseEvent);
  connect(handler.get(), &view::MouseHandler::MouseAction, this, &ModelAdapter::ProcessMouseAction);
  // Reapplies the stored colors to all views, so the new view matches the current theme.
  SetViewColors(gridLineColor_, gridLabelTextColor_, gridLabelBackgroundColor_, backgroundColor_);
}

view::VenueView3D* ModelAdapter::GetViewById(unsigned long long viewId) const {
  for (view::VenueView3D* view : views_) {
    if (view && view->GetId() == viewId) return view;
  }
  return nullptr;
}

void ModelAdapter::SetLastUsedView(unsigned long long viewId) {
  // An unknown id leaves the current view unchanged.
  if (view::VenueView3D* view = GetViewById(viewId)) currentView_ = view;
}

void ModelAdapter::UpdateViews() {
  for (view::VenueView3D* view : views_) {
    if (view) view->update();
  }
}

void ModelAdapter::SetViewColors(QColor gridLines, QColor gridLabelText, QColor gridLabelBackground,
                                 QColor background) {
  // Stored so that views added later can be given the same colors.
  gridLineColor_ = gridLines;
  gridLabelTextColor_ = gridLabelText;
  gridLabelBackgroundColor_ = gridLabelBackground;
  backgroundColor_ = background;
  for (view::VenueView3D* view : views_) {
    if (!view) continue;
    view->SetBackgroundColor(background);
    // A view without a grid only gets the background color.
    if (auto grid = view->grid()) grid->SetColors(gridLines, gridLabelText, gridLabelBackground);
  }
}

// --- theme and settings ---

void ModelAdapter::onAppThemeChanged(UiTypes::UiTheme const& theme) {
  // Any theme other than Day counts as dark.
  dayTheme_ = theme == UiTypes::Day;
  if (dayTheme_) {
    SetViewColors(QColor("#c8c8c8"), QColor("#575757"), QColor("#f3f3f3"), QColor("#FFFFFF"));
  } else {
    SetViewColors(QColor("#3d3d3d"), QColor("#aaaaaa"), QColor("#242424"), QColor("#000000"));
  }
  for (EntityPtr const& entity : registry_.allEntities) RefreshEntityTheme(entity);
  for (EntityPtr const& adorner : registry_.allAdorners) RefreshEntityTheme(adorner);
  for (view::VenueView3D* view : views_) {
    if (view && view->selectionBox()) RefreshEntityTheme(view->selectionBox());
  }
}

void ModelAdapter::RefreshEntityTheme(EntityPtr entity) {
  if (!entity) return;
  // Only listener planes and selection boxes take theme colors here; any other entity is left as
  // it is unless a page overrides this.
  if (auto plane = std::dynamic_pointer_cast<view::ListenerPlaneAdorner>(entity)) {
    plane->setLineColor(dayTheme_ ? QColor(119, 119, 119, 255) : QColor(204, 204, 204, 255));
    return;
  }
  if (auto box = std::dynamic_pointer_cast<view::SelectionBoxEntity>(entity)) {
    box->setColor(dayTheme_ ? QColor(0, 0, 0, 255) : QColor(255, 255, 255, 255));
  }
}

void ModelAdapter::RegisterForSettings() {
  // Runs once; later calls only set the flag again, so views added after the first call are not
  // connected to unit changes.
  if (!registeredForSettings_) {
    onAppThemeChanged(AppSettings::Instance()->GetUiSettings()->getTheme());
    UnitSettings* units = AppSettings::Instance()->GetUnitSettings();
    for (view::VenueView3D* view : views_) {
      if (!view) continue;
      view->SetMetric(IsMetric());
      // The connection's context is this adapter, not the view, so the guard skips a view that has
      // already been destroyed.
      QPointer<view::VenueView3D> guarded(view);
      connect(units, &UnitSettings::measurementUnitsChanged, this, [guarded] {
        if (guarded) guarded->SetMetric(IsMetric());
      });
    }
  }
  registeredForSettings_ = true;
}

bool ModelAdapter::IsMetric() {
  // Any unit other than Metric counts as imperial.
  return AppSettings::Instance()->GetUnitSettings()->getMeasurementUnits() == UnitSettings::Metric;
}

void ModelAdapter::updateBoundProperty(QString const& name, QVariant const& value) {
  // Dropped when no updater has been set.
  if (propertyUpdater_) propertyUpdater_->updateBoundPropertyValue(name, value);
}

// --- tool bar ---

void ModelAdapter::onBoundPropertyChanged(BoundPropertyEvent event, QString const& name, QVariant const& value) {
  // Only value changes act; every other bound-property event is ignored.
  if (event != PropertyValueChanged) return;
  // Fields are matched by their item string, because the event carries the name and not the id.
  auto is = [&name](PropertyFieldId::FieldId id) { return name == PropertyFieldId::ItemString(id); };
  // The tool bar takes no focus: typing left in the panel is still there (the new item is
  // about to be shown in its place, the deleted one to go), and so may a drag be. Both are
  // settled before an item command; an undo or redo holds the typing instead, and the view
  // controls change no item.
  const bool itemCommand = is(PropertyFieldId::Toolbar_AddEntity) || is(PropertyFieldId::Toolbar_DuplicateEntity) ||
                           is(PropertyFieldId::Toolbar_DeleteEntity);
  if (itemCommand) CommandProcessor::Instance()->Settle();
  if (is(PropertyFieldId::Toolbar_AddEntity)) {
    AddDefaultEntity(true);
  } else if (is(PropertyFieldId::Toolbar_DuplicateEntity)) {
  } else if (is(PropertyFieldId::Toolbar_Undo)) {
    StepThroughHistory(false);
  } else if (is(PropertyFieldId::Toolbar_Redo)) {
    StepThroughHistory(true);
  } else if (is(PropertyFieldId::Toolbar_DeleteEntity)) {
    RemoveSelected(true);
  } else if (is(PropertyFieldId::Toolbar_LinkViews)) {
    zoomPaired_ = value.toBool();
    // Kept per tab in the project settings.
    Settings()->setZoomIsPaired(TabId(), zoomPaired_);
  } else if (is(PropertyFieldId::Toolbar_SliderPlan)) {
    // A slider for a view the page lacks is ignored.
    if (planView_) setPlanViewZoomLevel(value.toDouble(), true);
  } else if (is(PropertyFieldId::Toolbar_SliderSide)) {
    if (sideView_) setSideViewZoomLevel(value.toDouble(), true);
  } else if (is(PropertyFieldId::Toolbar_ZoomToFit)) {
    ZoomToFitContents();
  }
}

void ModelAdapter::StepThroughHistory(bool forward) {
  PendingTyping typing;
  // The selection before the step, compared afterwards to decide whether the held typing still
  // belongs to the selected item.
  const std::vector<unsigned long long> selected = selectionManager_.getSetSelected();
  CommandProcessor* processor = CommandProcessor::Instance();
  forward ? processor->Redo() : processor->Undo();
  // A field of the selection's panel was typed for the item selected; any other field (the
  // SPL panel's, an entity's name in the list) is bound to what it shows whatever the
  // selection, and keeps its typing where the step left its value alone.
  EntitySelectionControl* list = entityList();
  const bool forSelection = list != nullptr && list->panelHolds(typing.Field());
  // Release is asked to keep the typing when its field is outside the selection's panel or the
  // selection came out unchanged. For example, an undo that changes the selection makes it drop
  // typing left in that panel.
  typing.Release(!forSelection || selectionManager_.getSetSelected() == selected);
}

void ModelAdapter::onZoomPairedChanged(ProjectSettings::Tab tab) {
  if (tab != TabId()) return;
  zoomPaired_ = Settings()->zoomIsPaired(tab);
  // While a venue loads only the flag is taken.
  if (loadingVenue_) return;
  if (planView_) setPlanViewZoomLevel(planZoomLevel_, true);
  // The side view is given the plan level too, not its own.
  if (sideView_) setSideViewZoomLevel(planZoomLevel_, true);
}

// --- registry lookups ---

int ModelAdapter::ItemCount(NodePtr const&) const { return static_cast<int>(registry_.allEntities.size()); }

std::list<ModelAdapter::EntityPtr> ModelAdapter::GetEntities(std::function<bool(EntityPtr)> predicate) const {
  // An empty predicate throws rather than matching nothing.
  if (!predicate) throw std::bad_function_call();
  std::list<EntityPtr> result;
  for (EntityPtr const& entity : registry_.allEntities) {
    // Null entries are skipped; results follow the set's pointer order.
    if (entity && predicate(entity)) result.push_back(entity);
  }
  return result;
}

ModelAdapter::NodePtr ModelAdapter::NodeOf(unsigned long long id) const {
  auto const& nodes = registry_.NodesForId(id);
  // With several nodes for the id, the first in the set's pointer order is taken; an id with none
  // gives null.
  return nodes.empty() ? nullptr : *nodes.begin();
}

ModelAdapter::EntityPtr ModelAdapter::EntityOf(unsigned long long id) const {
  auto const& entities = registry_.EntitiesForId(id);
  // Same rule as NodeOf, for entities.
  return entities.empty() ? nullptr : *entities.begin();
}

std::string ModelAdapter::BaseName(NodePtr const&) const { return "unspecified item name"; }

// By default every entity may move both ways in every view; pages override these to restrict
// movement.
bool ModelAdapter::IsHorizontallyMoveableInView(EntityPtr, unsigned long long) { return true; }

bool ModelAdapter::IsVerticallyMoveableInView(EntityPtr, unsigned long long) { return true; }

}  // namespace vornsys
