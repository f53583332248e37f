// The VENUE page's adapter: the value tables, the rules of the page, edits from the
// entity list and the panel, the panel's values and the mirrored loudspeaker arrays.
#include "src/views/Adapters/VenueTabAdapter.h"

#include <vector>

#include "src/Utility/CommandProcessor.h"
#include "src/Utility/DuskwrenLogger.h"
#include "src/Utility/GenericFunctorCommand.h"
#include "src/Utility/Math/FuzzyEqual.h"
#include "src/data/BeamSpeakerClusterNode.h"
#include "src/data/Project/ProjectDefinition.h"
#include "src/data/QuadNode.h"
#include "src/data/Venue.h"
#include "src/views/Adapters/SpeakerEntityHelper.h"
#include "src/views/Adapters/SplAdapter.h"
#include "src/views/Render/ListenerPlaneAdorner.h"
#include "src/views/Render/QuadAdornerEntity.h"
#include "src/views/Render/QuadEntity.h"
#include "src/views/Render/SpeakerEntity.h"
#include "src/views/Render/VenueMouseHandler.h"
#include "src/views/Tabs/BaseComponents/EntitySelectionControl.h"

namespace vornsys {

const QColor VenueTabAdapter::defaultColor = QColor(QStringLiteral("#ff8632"));

namespace {

// BaseName returns this text for surfaces; every other node gets a fixed fallback text.
const QString kBaseName = QStringLiteral("Surface");

using Quad = view::QuadEntity;

// Logs at error level through the shared logger instance.
void LogError(QString const& text) { DuskwrenLogger::instance()->log(LogLevel::Error, text); }

// A row with field None, empty text and no functions. Every table below ends with this row, and
// the integer table holds nothing else, so the page has no integer fields.
template <typename T>
ModelAdapter::FuncEntry<T> EndRow() {
  return ModelAdapter::MakeEntry<T, Quad, QuadNode>(PropertyFieldId::None, QString(), {}, {}, {});
}

}  // namespace

VenueTabAdapter::VenueTabAdapter(EntitySelectionControl* entityList, QObject* parent)
    : ModelAdapter(entityList, parent) {
  // Runs the paired-zoom handler once with this page's tab id, so the page starts out in step with
  // that setting.
  onZoomPairedChanged(TabId());
}

// --- value tables ---

ModelAdapter::FuncEntry<int> const* VenueTabAdapter::IntegerUpdateFunctions() {
  // Each table is a function-local static: it is built on the first call and returned by pointer,
  // so the address stays valid for the program's life.
  static const FuncEntry<int> table[] = {EndRow<int>()};
  return table;
}

ModelAdapter::FuncEntry<double> const* VenueTabAdapter::DoubleUpdateFunctions() {
  // Each row gives the field id, the undo text with %1 for the node, a getter and a setter on the
  // entity, and a setter on the node.
  static const FuncEntry<double> table[] = {
      MakeEntry<double, Quad, QuadNode>(
          PropertyFieldId::Quad_ListenerHeight, QStringLiteral("Modify %1 listener"),
          [](Quad* e) { return e->listenerHeight(); }, [](Quad* e, double v) { e->setListenerHeight(v); },
          [](QuadNode* n, double v) { n->setListenerHeight(v); }),
      EndRow<double>()};
  return table;
}

ModelAdapter::FuncEntry<bool> const* VenueTabAdapter::BoolUpdateFunctions() {
  // The four on/off fields of a surface: listener height enabled, lock, visibility and
  // transparency.
  static const FuncEntry<bool> table[] = {
      MakeEntry<bool, Quad, QuadNode>(
          PropertyFieldId::Quad_ListenerHeightEnabled, QStringLiteral("Modify %1 listener height enabled"),
          [](Quad* e) { return e->listenerHeightEnabled(); }, [](Quad* e, bool v) { e->setListenerHeightEnabled(v); },
          [](QuadNode* n, bool v) { n->setListenerHeightEnabled(v); }),
      MakeEntry<bool, Quad, QuadNode>(
          PropertyFieldId::Entity_Lock, QStringLiteral("Modify %1 lock"), [](Quad* e) { return e->locked(); },
          [](Quad* e, bool v) { e->setLocked(v); }, [](QuadNode* n, bool v) { n->setLocked(v); }),
      MakeEntry<bool, Quad, QuadNode>(
          PropertyFieldId::Entity_Visibility, QStringLiteral("Modify %1 visible"),
          [](Quad* e) { return e->visible(); }, [](Quad* e, bool v) { e->setVisible(v); },
          [](QuadNode* n, bool v) { n->setVisible(v); }),
      MakeEntry<bool, Quad, QuadNode>(
          PropertyFieldId::Entity_Transparency, QStringLiteral("Modify %1 transparent"),
          [](Quad* e) { return e->transparent(); }, [](Quad* e, bool v) { e->setTransparent(v); },
          [](QuadNode* n, bool v) { n->setTransparent(v); }),
      EndRow<bool>()};
  return table;
}

ModelAdapter::FuncEntry<QColor> const* VenueTabAdapter::QColorUpdateFunctions() {
  static const FuncEntry<QColor> table[] = {
      MakeEntry<QColor, Quad, QuadNode>(
          PropertyFieldId::Entity_Color, QStringLiteral("Modify %1 color"), [](Quad* e) { return e->color(); },
          [](Quad* e, QColor v) { e->setColor(v); }, [](QuadNode* n, QColor v) { n->setColor(v); }),
      EndRow<QColor>()};
  return table;
}

ModelAdapter::FuncEntry<std::string> const* VenueTabAdapter::StringUpdateFunctions() {
  static const FuncEntry<std::string> table[] = {
      MakeEntry<std::string, Quad, QuadNode>(
          PropertyFieldId::Entity_Name, QStringLiteral("Modify %1 name"), [](Quad* e) { return e->name(); },
          [](Quad* e, std::string v) { e->setName(v); }, [](QuadNode* n, std::string v) { n->setName(v); }),
      EndRow<std::string>()};
  return table;
}

// --- helpers ---

VenueTabAdapter::QuadEntityPtr VenueTabAdapter::QuadEntityOf(NodePtr const& node) const {
  // A null node yields null instead of a lookup.
  if (!node) return nullptr;
  auto const& entities = EntitiesForId(node->GetId());
  // Takes the first entity registered for the node's id; the result is null when there is none or
  // when it is not a surface.
  return entities.empty() ? nullptr : std::dynamic_pointer_cast<view::QuadEntity>(*entities.begin());
}

VenueTabAdapter::QuadNodePtr VenueTabAdapter::QuadNodeOf(unsigned long long id) const {
  // Takes the first node for the id; the result is null when there is none or when it is not a
  // surface.
  auto const& nodes = NodesForId(id);
  return nodes.empty() ? nullptr : std::dynamic_pointer_cast<QuadNode>(*nodes.begin());
}

bool VenueTabAdapter::OnPage(NodePtr const& node) const { return node && registry().allNodes.count(node) != 0; }

void VenueTabAdapter::TellSpl(NodePtr const& node) {
  // Changes are reported only when an SPL adapter is set and the node is still on this page, and
  // always as Changed.
  if (splAdapter_ && OnPage(node)) splAdapter_->VenueChanged(VenueChangeType::Changed, node);
}

// --- edits from the list and the panel ---

void VenueTabAdapter::onSelectedPropertyChanged(unsigned long long id, QString const& fieldName,
                                                PropertyValueType const& type, QVariant const& value) {
  // Ids with no node, and nodes that are not surfaces, are ignored without a log.
  auto const& nodes = NodesForId(id);
  if (nodes.empty()) return;
  NodePtr node = *nodes.begin();
  auto quad = std::dynamic_pointer_cast<QuadNode>(node);
  if (!quad) return;
  const PropertyFieldId::FieldId field = PropertyFieldId::ItemId(fieldName);
  const PropertyValue v = PropertyValueFromVariant(type, value);
  const int f = static_cast<int>(field);
  // These checks rely on the pivot-to-BackHeight fields and the P1X-to-P4Z fields each forming an
  // unbroken run in FieldId. Every field in either run is handled as a double shape edit.
  if ((f >= PropertyFieldId::Quad_P0X && f <= PropertyFieldId::Quad_BackHeight) ||
      (f >= PropertyFieldId::Quad_P1X && f <= PropertyFieldId::Quad_P4Z)) {
    ModifyShapeProperty(quad, field, v.doubleValue, true);
    return;
  }
  switch (field) {
    case PropertyFieldId::Entity_Name: {
      // The name is compared as a UTF-8 std::string, so an unchanged name records no command.
      const std::string text = v.stringValue.toUtf8().toStdString();
      if (text != node->name()) SetString(node, field, text, true);
      return;
    }
    case PropertyFieldId::Entity_Color:
      // The colour picker commits after every run of its dialog, a cancelled one too (with
      // the colour it had): an unchanged colour records nothing and leaves the project
      // unmodified.
      if (v.colorValue.isValid() && v.colorValue.rgba() != quad->color().rgba()) {
        SetColor(node, field, v.colorValue, true);
      }
      return;
    // These three fields need nothing beyond the generic undoable bool setter.
    case PropertyFieldId::Entity_Transparency:
    case PropertyFieldId::Entity_Lock:
    case PropertyFieldId::Quad_ListenerHeightEnabled:
      SetBool(node, field, v.boolValue, true);
      return;
    case PropertyFieldId::Entity_Visibility:
      ModifyVisibility(node, field, v.boolValue, true);
      return;
    case PropertyFieldId::Quad_ListenerHeight:
      SetListenerHeight(quad, v.doubleValue, true);
      return;
    // The panel sends an absolute angle, but ModifyQuadRotation takes a change. For example, a
    // rotation of 0.5 with 0.8 entered gives a change of 0.3.
    case PropertyFieldId::Quad_Rotation:
      ModifyQuadRotation(quad, v.doubleValue - quad->rotationZ(), true, true);
      return;
    default:
      // Unknown fields are logged with their numeric id and change nothing.
      LogError(QStringLiteral("Unknown property %1 in quad adapter").arg(f));
      return;
  }
}

// The value table sets the height; every apply of it, the first and each undo and redo,
// tells the SPL adapter when the height really changed, so the map never stays at a
// height the surface no longer has.
void VenueTabAdapter::SetListenerHeight(QuadNodePtr const& node, double height, bool undoable) {
  // The old height is taken before anything changes, so the final comparison sees the real effect
  // of this call.
  const double old = node->listenerHeight();
  if (undoable) {
    // A locked surface refuses the edit, since IsEditable passes only the lock field for locked
    // surfaces.
    if (!IsEditable(node, PropertyFieldId::Quad_ListenerHeight)) return;
    // The do and undo steps come from a getter, a setter that re-enters this method with undoable
    // false, and the target height. The command then runs that non-undoable branch on each apply.
    auto steps = ValueSteps<double>([node] { return node->listenerHeight(); },
                                    [this, node](double value) { SetListenerHeight(node, value, false); }, height);
    RecordValueCommand(node, NodeText(QStringLiteral("Modify %1 listener"), node), steps.first, steps.second);
    return;
  }
  // A surface removed in the meantime is left untouched.
  if (!OnPage(node)) return;
  SetValue(node, PropertyFieldId::Quad_ListenerHeight, height, false);
  // The panel shows the height read back from the entity, not the value requested.
  if (auto entity = QuadEntityOf(node))
    SetPanelValue(node, PropertyFieldId::Quad_ListenerHeight, entity->listenerHeight());
  // FuzzyEqual keeps rounding noise from triggering an SPL update.
  if (!math::FuzzyEqual(old, node->listenerHeight())) TellSpl(node);
}

void VenueTabAdapter::onSelectedPropertyFocusChanged(unsigned long long id, QString const& fieldName, bool hasFocus) {
  auto node = QuadNodeOf(id);
  auto entity = QuadEntityOf(node);
  if (!entity) return;
  // Losing focus passes None, which clears the highlight.
  const PropertyFieldId::FieldId field = hasFocus ? PropertyFieldId::ItemId(fieldName) : PropertyFieldId::None;
  // Only adorners whose adorned entity is this surface are highlighted.
  for (EntityPtr const& adorner : registry().allAdorners) {
    auto quadAdorner = std::dynamic_pointer_cast<view::QuadAdornerEntity>(adorner);
    if (quadAdorner && quadAdorner->adorned() == entity) quadAdorner->setHighlight(field);
  }
}

void VenueTabAdapter::FillPanelFromEntity(EntityPtr entity) {
  auto quad = std::dynamic_pointer_cast<view::QuadEntity>(entity);
  if (!quad) return;
  auto const& nodes = NodesForId(entity->GetId());
  if (nodes.empty()) return;
  NodePtr node = *nodes.begin();
  // Corners are shown in world coordinates, through the entity's transform.
  const math::Mat4& t = quad->transform();
  const Vec3 corners[4] = {t.TransformPoint(quad->p1()), t.TransformPoint(quad->p2()), t.TransformPoint(quad->p3()),
                           t.TransformPoint(quad->p4())};
  // The loop writes twelve consecutive field ids starting at P1X, which relies on X, Y and Z of P1
  // through P4 following each other in FieldId.
  int field = PropertyFieldId::Quad_P1X;
  for (Vec3 const& c : corners) {
    SetPanelValue(node, PropertyFieldId::FieldId(field++), c.x);
    SetPanelValue(node, PropertyFieldId::FieldId(field++), c.y);
    SetPanelValue(node, PropertyFieldId::FieldId(field++), c.z);
  }
  SetPanelValue(node, PropertyFieldId::Entity_Name, quad->name());
  SetPanelValue(node, PropertyFieldId::Quad_Rotation, quad->rotation());
  SetPanelValue(node, PropertyFieldId::Quad_ListenerHeight, quad->listenerHeight());
  SetPanelValue(node, PropertyFieldId::Quad_ListenerHeightEnabled, quad->listenerHeightEnabled());
  // The pivot is the world midpoint of p1 and p4, the front edge. For example, local p1 (0,-2,0)
  // and p4 (0,2,0) give the local pivot (0,0,0) and a front width of 4.
  const Vec3 pivot = t.TransformPoint((quad->p1() + quad->p4()) / 2.0);
  SetPanelValue(node, PropertyFieldId::Quad_P0X, pivot.x);
  SetPanelValue(node, PropertyFieldId::Quad_P0Y, pivot.y);
  SetPanelValue(node, PropertyFieldId::Quad_P0Z, pivot.z);
  // Widths, back height and back depth are measured in local coordinates, so they ignore the
  // transform.
  SetPanelValue(node, PropertyFieldId::Quad_FrontWidth, (quad->p1() - quad->p4()).Length());
  SetPanelValue(node, PropertyFieldId::Quad_BackWidth, (quad->p2() - quad->p3()).Length());
  SetPanelValue(node, PropertyFieldId::Quad_BackHeight, quad->p3().z);
  SetPanelValue(node, PropertyFieldId::Quad_BackDepth, quad->p2().x - quad->p1().x);
}

void VenueTabAdapter::MoveEntity(EntityPtr entity, math::Vec3 const& delta, bool undoable, bool applyToNode,
                                 GroupPos pos) {
  if (!entity) return;
  // A move is a pure translation: every corner delta is zero, and the symmetric flag is passed as
  // true.
  ModifyQuadPoints(QuadNodeOf(entity->GetId()), delta, {}, {}, {}, {}, undoable, applyToNode, true, pos);
}

math::Vec3 VenueTabAdapter::EntityWorldPosition(EntityPtr entity) {
  auto quad = std::dynamic_pointer_cast<view::QuadEntity>(entity);
  if (!quad) return {};
  // Returns the world pivot; an entity that is not a surface gets a zero vector.
  return quad->transform().TransformPoint((quad->p1() + quad->p4()) / 2.0);
}

// --- page rules and hooks ---

ModelAdapter::EntityPtr VenueTabAdapter::CreateEntityFromNode(NodePtr node) {
  // Surfaces get their own entity. Any other node goes to the speaker helper and is themed only if
  // an entity comes back.
  if (std::dynamic_pointer_cast<QuadNode>(node)) return CreateQuadEntityFromNode(node);
  EntityPtr entity = SpeakerEntityHelper::CreateSpeakerEntityFromNode(node);
  if (entity) RefreshEntityTheme(entity);
  return entity;
}

void VenueTabAdapter::LoadSpeakers() {
  // Mirrors the loudspeaker-array nodes onto this page, passing CleanSpeakers as the clean-up
  // step.
  MirrorNodes([](NodePtr const& node) { return std::dynamic_pointer_cast<BeamSpeakerClusterNode>(node) != nullptr; },
              [this] { CleanSpeakers(); });
}

void VenueTabAdapter::CleanSpeakers() {
  // Walks a copy of the node set, because removing nodes may change registry().allNodes, and
  // erasing from a set while iterating it would break the loop.
  const std::set<NodePtr> nodes = registry().allNodes;
  for (NodePtr const& node : nodes) {
    if (std::dynamic_pointer_cast<BeamSpeakerClusterNode>(node)) RemoveNodeFromScene(node, false, true, false, Only);
  }
}

// Any speaker change reloads every array at once.
void VenueTabAdapter::handleSpeakersChanged() { LoadSpeakers(); }

ModelAdapter::EntityPtr VenueTabAdapter::GetAdornerForEntity(view::Viewport& viewport, EntityPtr entity,
                                                             double viewOffset, bool sideView, AdornerReason reason) {
  // Only surfaces get adorners. Selection gives the handle adorner, ListenerPlane gives the plane
  // adorner, and any other reason gives null.
  if (!std::dynamic_pointer_cast<view::QuadEntity>(entity)) return nullptr;
  EntityPtr adorner;
  if (reason == Selection) {
    adorner = std::make_shared<view::QuadAdornerEntity>(viewport, entity, sideView, viewOffset);
  } else if (reason == ListenerPlane) {
    adorner = std::make_shared<view::ListenerPlaneAdorner>(viewport, entity, viewOffset);
  }
  if (adorner) RefreshEntityTheme(adorner);
  return adorner;
}

int VenueTabAdapter::GetAdornerPurpose(EntityPtr const& adorner) {
  // The purpose codes are 2 for a listener plane, 1 for a selection adorner and 0 for anything
  // else.
  if (std::dynamic_pointer_cast<view::ListenerPlaneAdorner>(adorner)) return 2;
  if (std::dynamic_pointer_cast<view::QuadAdornerEntity>(adorner)) return 1;
  return 0;
}

void VenueTabAdapter::RefreshEntityTheme(EntityPtr entity) {
  // The base theme is applied first, then the speaker colours for the day or night theme.
  ModelAdapter::RefreshEntityTheme(entity);
  SpeakerEntityHelper::RefreshEntityTheme(entity, dayTheme());
}

std::shared_ptr<view::MouseHandler> VenueTabAdapter::CreateMouseHandler(view::VenueView3D*) {
  // Each call builds a new handler.
  return std::make_shared<view::VenueMouseHandler>();
}

bool VenueTabAdapter::IsSelectable(EntityPtr entity) {
  // Only surfaces that are visible and unlocked can be selected; loudspeaker arrays never can.
  return std::dynamic_pointer_cast<view::QuadEntity>(entity) && entity->visible() && !entity->locked();
}

bool VenueTabAdapter::IsAddable(NodePtr node) {
  return std::dynamic_pointer_cast<QuadNode>(node) || std::dynamic_pointer_cast<BeamSpeakerClusterNode>(node);
}

bool VenueTabAdapter::IsZoomable(EntityPtr entity) {
  // Zoom-to-fit takes in surfaces, speakers and listener planes, but only visible ones.
  if (std::dynamic_pointer_cast<view::QuadEntity>(entity) || std::dynamic_pointer_cast<view::SpeakerEntity>(entity) ||
      std::dynamic_pointer_cast<view::ListenerPlaneAdorner>(entity)) {
    return entity->visible();
  }
  return false;
}

bool VenueTabAdapter::IsHittable(EntityPtr entity) {
  // Every surface can be hit, including hidden or locked ones, which IsSelectable rejects.
  return bool(std::dynamic_pointer_cast<view::QuadEntity>(entity));
}

bool VenueTabAdapter::IsEditable(NodePtr node, PropertyFieldId::FieldId field) {
  // A locked surface allows only its lock field to change, so it can still be unlocked.
  if (auto quad = std::dynamic_pointer_cast<QuadNode>(node))
    return field == PropertyFieldId::Entity_Lock || !quad->locked();
  // Loudspeaker arrays pass for every field; any other node fails.
  return bool(std::dynamic_pointer_cast<BeamSpeakerClusterNode>(node));
}

bool VenueTabAdapter::IsPasteable(NodePtr node) { return bool(std::dynamic_pointer_cast<QuadNode>(node)); }

bool VenueTabAdapter::IsLocked(NodePtr node) {
  auto quad = std::dynamic_pointer_cast<QuadNode>(node);
  return quad && quad->locked();
}

void VenueTabAdapter::SetLock(NodePtr node, bool locked) {
  // Nodes that are not surfaces are ignored.
  if (auto quad = std::dynamic_pointer_cast<QuadNode>(node)) quad->setLocked(locked);
}

void VenueTabAdapter::AddNodeToControl(NodePtr node) {
  auto quad = std::dynamic_pointer_cast<QuadNode>(node);
  // Only surfaces are listed in the entity list, and only when a list exists.
  if (!quad || !entityList()) return;
  entityList()->addEntity(node->GetId(), QString::fromUtf8(node->name().c_str()), quad->transparent(),
                          quad->visible(), quad->locked(), quad->color(), false);
}

std::string VenueTabAdapter::BaseName(NodePtr const& node) const {
  if (std::dynamic_pointer_cast<QuadNode>(node)) return kBaseName.toStdString();
  return "unspecified item name";
}

}  // namespace vornsys
