// The SPEAKERS / ANALYSIS page's adapter: what the page shows and its rules, the new
// array, the theme colours, the selection and the side view's part in it, loading, the
// mirrored surfaces and the SPL switches.
#include "src/views/Adapters/SpeakerTabAdapter.h"

#include <QScopedValueRollback>
#include <algorithm>
#include <vector>

#include "acoustics/cluster/LoudspeakerCluster.h"
#include "acoustics/engine/IVornAcoustics.h"
#include "src/Utility/CommandProcessor.h"
#include "src/Utility/DuskwrenLogger.h"
#include "src/Utility/Math/FuzzyEqual.h"
#include "src/data/BeamSpeakerClusterNode.h"
#include "src/data/EngineHost.h"
#include "src/data/LoudspeakerNode.h"
#include "src/data/LoudspeakerNodeFactory.h"
#include "src/data/Project/ProjectDefinition.h"
#include "src/data/Project/ProjectSettings.h"
#include "src/data/QuadNode.h"
#include "src/data/Venue.h"
#include "src/views/Adapters/SpeakerEntityHelper.h"
#include "src/views/Adapters/SplAdapter.h"
#include "src/views/Render/BeamSpeakerAdornerEntity.h"
#include "src/views/Render/BeamSpeakerEntity.h"
#include "src/views/Render/ListenerPlaneAdorner.h"
#include "src/views/Render/QuadEntity.h"
#include "src/views/Render/SpeakerAdornerEntity.h"
#include "src/views/Render/SpeakerEntity.h"
#include "src/views/Render/SpeakerLinesAdornerEntity.h"
#include "src/views/Render/VenueView3D.h"
#include "src/views/Tabs/BaseComponents/EntitySelectionControl.h"

namespace vornsys {

// Defined outside the class because a static const double cannot take an initialiser in the class
// body.
const double SpeakerTabAdapter::kSideCameraDistance = 5000.0;

namespace {

// The catalogue model every new array module is built from; NewModule asks the loudspeaker factory
// for it.
const char* const kModel = "LN24VT";
// The base name BaseName hands out for every array node, whatever its size.
const char* const kBaseName = "LN24VT Array";

void LogError(QString const& text) { DuskwrenLogger::instance()->log(LogLevel::Error, text); }

// Looked up on each call, so the settings of whichever project is current are the ones read or
// changed.
ProjectSettings* Settings() { return ProjectDefinition::instance()->projectSettings(); }

// Null when there is no venue or the venue has no engine host; each caller then skips its engine
// step.
std::shared_ptr<acoustics::IVornAcoustics> Engine() {
  Venue* venue = ProjectDefinition::instance()->venue();
  auto host = venue ? venue->engineHost() : nullptr;
  return host ? host->engine() : nullptr;
}

}  // namespace

SpeakerTabAdapter::SpeakerTabAdapter(EntitySelectionControl* entityList, QObject* parent)
    : ModelAdapter(entityList, parent), transferer_(nullptr) {
  // The transfer's result is passed on as this adapter's own signal, so the page listens to the
  // adapter only.
  connect(&transferer_, &QlnFileTransferer::transferCompleted, this,
          [this](bool wasSuccessful, QString const& message) { emit qlnTransferCompleted(wasSuccessful, message); });
  ProjectSettings* settings = Settings();
  // A throw-line switch change only needs the adorners rebuilt, which RefreshGeometry arranges by
  // marking them dirty.
  connect(settings, &ProjectSettings::throwLinesChanged, this, &SpeakerTabAdapter::RefreshGeometry);
  // A new project resets the settings in place: the maps must then follow the project's
  // switches, not keep the ones of the project before.
  connect(settings, &ProjectSettings::settingsChanged, this, [this] {
    // Skipped during a venue load, because LoadVenue sets the maps itself afterwards, and while
    // SetProjectSplSwitch runs, because its caller passes the switch on in its own order; this
    // keeps the maps from being toggled twice.
    if (!splAdapter_ || loadingVenue() || settingSplSwitch_) return;
    ProjectSettings* now = Settings();
    // Only a switch that differs is passed on, so a map already in the right state is not set
    // again.
    if (splAdapter_->autoCalculate() != now->splAutocalculate())
      splAdapter_->SetAutoCalculate(now->splAutocalculate());
    if (splAdapter_->showSplMap() != now->splVisible()) splAdapter_->ShowSPLMap(now->splVisible());
  });
  // Run once at construction, so the adorners pick up the current throw-line switch.
  RefreshGeometry();
  onZoomPairedChanged(TabId());
}

SpeakerTabAdapter::~SpeakerTabAdapter() = default;

void SpeakerTabAdapter::RefreshGeometry() {
  for (EntityPtr const& adorner : registry().allAdorners) {
    // Only clean adorners are touched; those already waiting for a rebuild are left as they are.
    if (adorner && !adorner->dirty()) adorner->setDirty(true);
  }
}

// --- helpers ---

SpeakerTabAdapter::BeamSpeakerEntityPtr SpeakerTabAdapter::BeamEntityOf(NodePtr const& node) const {
  if (!node) return nullptr;
  auto const& entities = EntitiesForId(node->GetId());
  // Only the first entity registered for the id is looked at; the result is null when there is
  // none or it is not a beam-speaker entity.
  return entities.empty() ? nullptr : std::dynamic_pointer_cast<view::BeamSpeakerEntity>(*entities.begin());
}

SpeakerTabAdapter::BeamSpeakerNodePtr SpeakerTabAdapter::ArrayNodeOf(unsigned long long id) const {
  auto const& nodes = NodesForId(id);
  // Like BeamEntityOf, only the first node for the id counts; the result is null when it is not an
  // array.
  return nodes.empty() ? nullptr : std::dynamic_pointer_cast<BeamSpeakerClusterNode>(*nodes.begin());
}

bool SpeakerTabAdapter::OnPage(NodePtr const& node) const {
  // A node missing from the registry is never on the page, whatever its parent link says.
  if (!node || registry().allNodes.count(node) == 0) return false;
  NodePtr root = VenueRoot();
  // A removed node may still name its old parent: each step must be one of its parent's
  // children.
  for (NodePtr child = node, up = node->parent(); up; child = up, up = up->parent()) {
    auto const& children = up->children();
    if (std::find(children.begin(), children.end(), child) == children.end()) return false;
    // Reaching the venue root through real child links proves the node is still attached to the
    // venue.
    if (up == root) return true;
  }
  // The walk ended at a parentless node without meeting the root, so the node sits in a detached
  // subtree.
  return false;
}

// --- frame ---

ModelAdapter::EntityPtr SpeakerTabAdapter::CreateEntityFromNode(NodePtr node) {
  if (std::dynamic_pointer_cast<BeamSpeakerClusterNode>(node)) {
    EntityPtr entity = SpeakerEntityHelper::CreateSpeakerEntityFromNode(node);
    // An empty result from the helper is returned as is, with no adorner or theme work.
    if (entity) {
      // Every array entity gets its adorner when it is created, unselected.
      SetAdorner(entity, false, Selection);
      RefreshEntityTheme(entity);
    }
    return entity;
  }
  // Any other node goes through the base's surface creation; a node that yields no quad entity is
  // not shown on this page.
  auto quad = std::dynamic_pointer_cast<view::QuadEntity>(CreateQuadEntityFromNode(node));
  if (!quad) return nullptr;
  // The surfaces are backdrops here: fainter than on the page that edits them.
  const double opacity = quad->transparency() * 0.6;
  // A surface with transparency 0 gives 0 again, so it is neither changed nor marked dirty.
  if (!math::FuzzyEqual(opacity, quad->transparency())) {
    quad->setTransparency(opacity);
    quad->setDirty(true);
  }
  return quad;
}

bool SpeakerTabAdapter::IsLocked(NodePtr node) {
  auto array = std::dynamic_pointer_cast<BeamSpeakerClusterNode>(node);
  // Only arrays can be locked on this page; surfaces always report unlocked.
  return array && array->locked();
}

void SpeakerTabAdapter::SetLock(NodePtr node, bool locked) {
  if (auto array = std::dynamic_pointer_cast<BeamSpeakerClusterNode>(node)) array->setLocked(locked);
}

void SpeakerTabAdapter::AddNodeToControl(NodePtr node) {
  auto array = std::dynamic_pointer_cast<BeamSpeakerClusterNode>(node);
  // Only arrays get a row in the entity list; surfaces stay out of it, and nothing happens without
  // a list.
  if (!array || !entityList()) return;
  // The name is stored as UTF-8 in the node; the default QColor passes no row colour.
  entityList()->addEntity(node->GetId(), QString::fromUtf8(node->name().c_str()), false, array->visible(),
                          array->locked(), QColor(), array->muted());
}

void SpeakerTabAdapter::RefreshEntityTheme(EntityPtr entity) {
  // The base runs first, then the helper, then the adorner colours below; an entity of none of
  // these classes gets only the first two.
  ModelAdapter::RefreshEntityTheme(entity);
  SpeakerEntityHelper::RefreshEntityTheme(entity, dayTheme());
  const bool day = dayTheme();
  // Each cast is tried on its own, so an entity takes every colouring whose class it matches.
  if (auto frame = std::dynamic_pointer_cast<view::SpeakerAdornerEntity>(entity)) {
    frame->SetColor(QColor(day ? QStringLiteral("#000000") : QStringLiteral("#FFFFFF")));
  }
  if (auto shape = std::dynamic_pointer_cast<view::BeamSpeakerAdornerEntity>(entity)) {
    shape->setBoundingQuadColor(QColor(day ? QStringLiteral("#b5b5b5") : QStringLiteral("#777777")));
    shape->otherBeamColor = QColor(day ? QStringLiteral("#aaaaaa") : QStringLiteral("#777777"));
    // Marked dirty so the new bounding-quad and other-beam colours are drawn.
    shape->setDirty(true);
  }
  if (auto lines = std::dynamic_pointer_cast<view::SpeakerLinesAdornerEntity>(entity)) {
    // The throw lines keep the same colour in both themes.
    lines->SetColor(QColor(QStringLiteral("#777777")));
  }
}

std::shared_ptr<Node> SpeakerTabAdapter::NewModule() {
  auto module = LoudspeakerNodeFactory::instance().getLoudspeaker(kModel);
  // The null module is still returned after logging, so callers must check it.
  if (!module) LogError(QStringLiteral("Could not allocate speaker"));
  return module;
}

ModelAdapter::NodePtr SpeakerTabAdapter::GetDefaultNode() {
  // An array is placed through the plan view, so none is made without it.
  if (!planView()) {
    LogError(QStringLiteral("No plan view"));
    return nullptr;
  }
  auto module = NewModule();
  if (!module) return nullptr;
  auto cluster = acoustics::LoudspeakerCluster::create();
  // The node is only made when the acoustic cluster could be created.
  auto node = cluster ? Node::Create<BeamSpeakerClusterNode>(cluster) : nullptr;
  if (!node) {
    LogError(QStringLiteral("Could not allocate speaker cluster"));
    return nullptr;
  }
  // The engine learns of the cluster first; with no engine the node is still returned and usable.
  if (auto engine = Engine()) engine->AddCluster(cluster);
  // The new array holds one module, which serves as the first child whose drawing the entity is
  // built from.
  node->AddChild(module);
  // Named last, from the finished node.
  node->setName(GetUniqueName(node));
  return node;
}

std::string SpeakerTabAdapter::BaseName(NodePtr const& node) const {
  if (std::dynamic_pointer_cast<BeamSpeakerClusterNode>(node)) return kBaseName;
  // A fallback text for any class this page does not add.
  return "unspecified item name";
}

bool SpeakerTabAdapter::IsSelectable(EntityPtr entity) {
  // Only speaker entities that are visible and unlocked can be selected; surfaces never can.
  return std::dynamic_pointer_cast<view::SpeakerEntity>(entity) && entity->visible() && !entity->locked();
}

bool SpeakerTabAdapter::IsAddable(NodePtr node) {
  return std::dynamic_pointer_cast<BeamSpeakerClusterNode>(node) || std::dynamic_pointer_cast<QuadNode>(node);
}

bool SpeakerTabAdapter::IsZoomable(EntityPtr entity) {
  if (std::dynamic_pointer_cast<view::SpeakerEntity>(entity) || std::dynamic_pointer_cast<view::QuadEntity>(entity) ||
      std::dynamic_pointer_cast<view::ListenerPlaneAdorner>(entity)) {
    // Speakers, surfaces and the listener-plane adorner count toward zoom-to-fit, and only while
    // visible.
    return entity->visible();
  }
  return false;
}

bool SpeakerTabAdapter::IsHittable(EntityPtr entity) {
  // Only speaker entities take clicks; surfaces are backdrops and can never be picked.
  return bool(std::dynamic_pointer_cast<view::SpeakerEntity>(entity));
}

bool SpeakerTabAdapter::IsEditable(NodePtr node, PropertyFieldId::FieldId field) {
  if (auto array = std::dynamic_pointer_cast<BeamSpeakerClusterNode>(node)) {
    // A locked array still accepts its lock field, so it can be unlocked again.
    return !array->locked() || field == PropertyFieldId::Entity_Lock;
  }
  // Surface nodes count as editable; nodes of every other class do not.
  return bool(std::dynamic_pointer_cast<QuadNode>(node));
}

bool SpeakerTabAdapter::IsPasteable(NodePtr node) {
  return bool(std::dynamic_pointer_cast<BeamSpeakerClusterNode>(node));
}

bool SpeakerTabAdapter::IsHorizontallyMoveableInView(EntityPtr entity, unsigned long long viewId) {
  if (!std::dynamic_pointer_cast<view::SpeakerEntity>(entity)) return false;
  // An array moves horizontally in every view but the side view; with no side view, every view
  // allows it.
  return !sideView() || viewId != sideView()->GetId();
}

math::Vec3 SpeakerTabAdapter::EntityWorldPosition(EntityPtr entity) {
  if (!std::dynamic_pointer_cast<view::SpeakerEntity>(entity)) return {};
  // The top of the column, as the panel's TOP shows it.
  auto const& nodes = NodesForId(entity->GetId());
  // An entity with no node uses 0, the array's reference point.
  const double top = nodes.empty() ? 0.0 : ColumnSpanOf(*nodes.begin()).top;
  // For example, a column top of 2.0 under an identity transform gives (0, 0, 2).
  return entity->transform().TransformPoint(math::Vec3(0, 0, top));
}

// --- selection ---

bool SpeakerTabAdapter::IsSelectionChangeAllowed(std::vector<unsigned long long> const& current,
                                                 std::vector<unsigned long long> const&, bool fromView) {
  // Changes made by code, or made in the plan view, always pass.
  if (!fromView || (planView() && currentView() == planView())) return true;
  // Only a single selection can carry the beam-shape handles, so any other count passes.
  if (current.size() != 1) return true;
  for (EntityPtr const& adorner : registry().allAdorners) {
    auto a = std::dynamic_pointer_cast<view::AdornerEntity>(adorner);
    // Only adorners of the one selected entity are looked at.
    if (!a || !a->adorned() || a->adorned()->GetId() != current.front()) continue;
    // In the side view the one selected array carries its beam-shape handles: clicks
    // there shape the beam and never change the selection.
    if (std::dynamic_pointer_cast<view::BeamSpeakerAdornerEntity>(adorner)) return false;
  }
  return true;
}

void SpeakerTabAdapter::SelectionChanged(std::vector<unsigned long long> const&,
                                         std::vector<unsigned long long> const&) {
  // The side camera is re-aimed first, for the new selection.
  SetSideCameraView();
  const auto ids = selectionManager().getSetSelected();
  if (ids.size() == 1) {
    auto const& entities = EntitiesForId(ids.front());
    auto beams = entities.empty() ? nullptr : std::dynamic_pointer_cast<view::BeamSpeakerEntity>(*entities.begin());
    if (beams) {
      // A newly single-selected array starts on beam 0, in the entity and in the panel alike.
      beams->selectedBeam = 0;
      beams->setDirty(true);
      auto const& nodes = NodesForId(beams->GetId());
      if (!nodes.empty()) SetPanelValue(*nodes.begin(), PropertyFieldId::Beam_BeamSelection, false);
    }
  }
  if (splAdapter_) {
    bool single = false;
    std::shared_ptr<LoudspeakerClusterNode> node;
    EntityPtr entity;
    GetSelectedState(single, node, entity);
    // The SPL maps get the array only when exactly one is selected; otherwise null clears their
    // selection.
    splAdapter_->ChangeSpeakerSelection(single ? node : nullptr);
  }
}

void SpeakerTabAdapter::GetSelectedState(bool& single, std::shared_ptr<LoudspeakerClusterNode>& node,
                                         EntityPtr& entity) const {
  const auto ids = selectionManager().getSetSelected();
  single = ids.size() == 1;
  // The outputs are reset first, so callers see nulls when nothing or several are selected.
  node = nullptr;
  entity = nullptr;
  if (!single) return;
  auto const& entities = EntitiesForId(ids.front());
  if (entities.empty()) return;
  entity = *entities.begin();
  auto const& nodes = NodesForId(entity->GetId());
  // The node stays null when it is not a cluster node, even though the entity is set.
  if (!nodes.empty()) node = std::dynamic_pointer_cast<LoudspeakerClusterNode>(*nodes.begin());
}

void SpeakerTabAdapter::ZoomToFitContents() {
  ModelAdapter::ZoomToFitContents();
  // With one array selected, the side view ends trained on it rather than on the fitted contents.
  if (selectionManager().countSelected() == 1) SetSideCameraView();
}

void SpeakerTabAdapter::PanToCenter(view::VenueView3D* view, math::Vec3 const& point) {
  // The side view stays trained on the one selected array.
  if (selectionManager().countSelected() == 1 && view != planView()) return;
  ModelAdapter::PanToCenter(view, point);
}

// --- loading and the mirrored surfaces ---

void SpeakerTabAdapter::LoadVenue() {
  ProjectSettings* settings = Settings();
  const bool throwLines = settings->throwLinesVisible();
  const bool splVisible = settings->splVisible();
  const bool autoCalculate = settings->splAutocalculate();
  // The switches are read before the base load and shown on the toolbar, so the controls match the
  // project being loaded.
  updateBoundProperty(PropertyFieldId::ItemString(PropertyFieldId::Toolbar_ThrowLines), throwLines);
  updateBoundProperty(PropertyFieldId::ItemString(PropertyFieldId::Spl_ShowSplMap), splVisible);
  updateBoundProperty(PropertyFieldId::ItemString(PropertyFieldId::Spl_AutoCalculate), autoCalculate);
  // The engine gets the auto-calculate switch before the venue is loaded.
  if (auto engine = Engine()) engine->SetAutocalc(autoCalculate);
  ModelAdapter::LoadVenue();
  if (splAdapter_) {
    splAdapter_->ReloadSplFromVenue(false);
    // The maps follow the loaded project's switches, not those of the project before.
    splAdapter_->SetAutoCalculate(autoCalculate);
    splAdapter_->ShowSPLMap(splVisible);
  }
}

void SpeakerTabAdapter::handleSurfacesChanged() { LoadSurfaces(); }

// Surfaces are mirrored again whenever the VENUE page reports a change, through
// handleSurfacesChanged.
void SpeakerTabAdapter::LoadSurfaces() {
  MirrorNodes([](NodePtr const& node) { return std::dynamic_pointer_cast<QuadNode>(node) != nullptr; },
              [this] { CleanSurfaces(); });
}

void SpeakerTabAdapter::CleanSurfaces() {
  // A copy is taken because RemoveNodeFromScene changes the registry while the loop runs.
  const std::vector<NodePtr> nodes(registry().allNodes.begin(), registry().allNodes.end());
  for (NodePtr const& node : nodes) {
    // Only surfaces are removed; arrays stay on the page.
    if (std::dynamic_pointer_cast<QuadNode>(node)) RemoveNodeFromScene(node, false, true, false, Only);
  }
}

void SpeakerTabAdapter::SplEntityUpdate(bool sideView, bool add, view::EntityPtr entity) {
  view::VenueView3D* view = sideView ? this->sideView() : planView();
  // With no such view, the SPL entity is neither added nor removed.
  if (!view) return;
  if (add) {
    view->addEntity(entity);
  } else {
    view->removeEntity(entity);
  }
}

// --- tool bars and SPL switches ---

void SpeakerTabAdapter::onBoundPropertyChanged(BoundPropertyEvent eventType, QString const& propName,
                                               QVariant const& value) {
  // Recalculate acts on the preview event, since the button carries no value to change.
  if (eventType == PropertyValuePreview &&
      propName == PropertyFieldId::ItemString(PropertyFieldId::Spl_RecalculateButton)) {
    handleRecalculateClicked();
  } else if (eventType == PropertyValueChanged) {
    if (propName == PropertyFieldId::ItemString(PropertyFieldId::Toolbar_ThrowLines)) {
      Settings()->setThrowLinesVisible(value.toBool());
    } else if (propName == PropertyFieldId::ItemString(PropertyFieldId::Spl_ShowSplMap)) {
      handleShowSPLMapClicked(value.toBool());
    } else if (propName == PropertyFieldId::ItemString(PropertyFieldId::Spl_AutoCalculate)) {
      handleAutoCalculateClicked(value.toBool());
    }
  }
  // The base sees every event afterwards, whichever branch ran.
  ModelAdapter::onBoundPropertyChanged(eventType, propName, value);
}

void SpeakerTabAdapter::handleShowSPLMapClicked(bool isOn) {
  // The setting is written under the guard, so the settingsChanged handler ignores it; the camera
  // and then the map follow directly.
  SetProjectSplSwitch([isOn] { Settings()->setSplVisible(isOn); });
  SetSideCameraView();
  if (splAdapter_) splAdapter_->ShowSPLMap(isOn);
}

void SpeakerTabAdapter::handleAutoCalculateClicked(bool isOn) {
  // The switch takes no focus: typing left in the panel is still there, and belongs in
  // the calculation the switch starts.
  CommandProcessor::Instance()->Settle();
  SetProjectSplSwitch([isOn] { Settings()->setSplAutocalculate(isOn); });
  if (splAdapter_) splAdapter_->SetAutoCalculate(isOn);
}

void SpeakerTabAdapter::SetProjectSplSwitch(std::function<void()> const& set) {
  // QScopedValueRollback puts the flag back when set returns or throws, so a nested call keeps the
  // outer call's value.
  const QScopedValueRollback<bool> setting(settingSplSwitch_, true);
  set();
}

void SpeakerTabAdapter::handleRecalculateClicked() {
  // The button takes no focus: typing left in the panel is still there, and is part of
  // what the user asks to have calculated.
  CommandProcessor::Instance()->Settle();
  if (splAdapter_) splAdapter_->RecalculateSPL();
}

// Key-based property changes change nothing on this page.
void SpeakerTabAdapter::onPropertyChanged(QString const&, PropertyValueType const&, QVariant const&) {}

// Focus changes by key change nothing on this page either.
void SpeakerTabAdapter::onFocusChanged(QString const&, bool) {}

}  // namespace vornsys
