/*
 * Adapts quad surfaces to the model-adapter interface: it accepts only quad entities and QuadNode
 * nodes, builds adorners and a mouse handler, and supplies per-type tables of property accessors,
 * each closed by an empty end entry. MoveEntity records every request in moves before it checks
 * that the moved quad's four corners stay in range. An undoable move goes through the command
 * processor, whose do and undo call MoveEntity again as non-undoable node moves. Locking writes
 * both the node and its entity, and a locked node allows edits only to its lock field.
 */
#include "tests/src/views/Adapters/Model/SurfacePage.h"

#include "src/Utility/CommandProcessor.h"
#include "src/Utility/GenericFunctorCommand.h"
#include "src/data/QuadNode.h"
#include "src/views/Adapters/SplAdapter.h"
#include "src/views/Render/ListenerPlaneAdorner.h"
#include "src/views/Render/QuadAdornerEntity.h"
#include "src/views/Render/QuadEntity.h"
#include "src/views/Render/VenueMouseHandler.h"
#include "src/views/Tabs/BaseComponents/EntitySelectionControl.h"

namespace vornsys::testing {

namespace {

// Transforms all four corners of the quad and grows a box around them. The box starts from p1 and
// p2 and is extended by p3 and p4, so it covers every corner whatever their order.
math::BBox WorldCorners(view::QuadEntity const& quad, math::Mat4 const& transform) {
  math::BBox box(transform.TransformPoint(quad.p1()), transform.TransformPoint(quad.p2()));
  return box.Extend(transform.TransformPoint(quad.p3())).Extend(transform.TransformPoint(quad.p4()));
}

}  // namespace

SurfacePage::SurfacePage(EntitySelectionControl* list, QObject* parent) : ModelAdapter(list, parent) {}

ModelAdapter::EntityPtr SurfacePage::GetAdornerForEntity(view::Viewport& viewport, EntityPtr entity,
                                                         double viewOffset, bool sideView, AdornerReason reason) {
  // The ListenerPlane reason gets a listener-plane adorner. Every other reason gets a quad
  // adorner, which is the only one given sideView.
  if (reason == ListenerPlane) return std::make_shared<view::ListenerPlaneAdorner>(viewport, entity, viewOffset);
  return std::make_shared<view::QuadAdornerEntity>(viewport, entity, sideView, viewOffset);
}

// Reverses the choice made in GetAdornerPurpose's partner. The listener-plane test runs first, and
// an adorner of neither type reports 0.
int SurfacePage::GetAdornerPurpose(EntityPtr const& adorner) {
  if (std::dynamic_pointer_cast<view::ListenerPlaneAdorner>(adorner)) return ListenerPlane;
  if (std::dynamic_pointer_cast<view::QuadAdornerEntity>(adorner)) return Selection;
  return 0;
}

std::shared_ptr<view::MouseHandler> SurfacePage::CreateMouseHandler(view::VenueView3D*) {
  return std::make_shared<view::VenueMouseHandler>();
}

// A hidden quad is not selectable, and through IsHittable it cannot be hit either.
bool SurfacePage::IsSelectable(EntityPtr entity) {
  return std::dynamic_pointer_cast<view::QuadEntity>(entity) && entity->visible();
}

bool SurfacePage::IsAddable(NodePtr node) { return bool(std::dynamic_pointer_cast<QuadNode>(node)); }

// For example, locked true with Entity_Color gives false, while locked true with Entity_Lock gives
// true, so a locked surface can still be unlocked.
bool SurfacePage::FieldAllowed(bool locked, PropertyFieldId::FieldId field) {
  return !locked || field == PropertyFieldId::Entity_Lock;
}

// A null node or one that is not a QuadNode is never editable.
bool SurfacePage::IsEditable(NodePtr node, PropertyFieldId::FieldId field) {
  auto quad = std::dynamic_pointer_cast<QuadNode>(node);
  return quad && FieldAllowed(quad->locked(), field);
}

namespace {

using Quad = view::QuadEntity;

// Builds the terminating entry: field None with empty text and no functions. Each table below ends
// with one, so IntegerUpdateFunctions returns a table holding only this marker.
template <typename T>
ModelAdapter::FuncEntry<T> End() {
  return ModelAdapter::MakeEntry<T, Quad, QuadNode>(PropertyFieldId::None, QString(), {}, {}, {});
}

}  // namespace

ModelAdapter::FuncEntry<int> const* SurfacePage::IntegerUpdateFunctions() {
  // The function-local static tables are built once, on first call, so the returned pointer stays
  // valid for the life of the program.
  static const FuncEntry<int> table[] = {End<int>()};
  return table;
}

ModelAdapter::FuncEntry<double> const* SurfacePage::DoubleUpdateFunctions() {
  static const FuncEntry<double> table[] = {
      MakeEntry<double, Quad, QuadNode>(
          PropertyFieldId::Quad_ListenerHeight, QStringLiteral("Modify %1 listener height"),
          [](Quad* e) { return e->listenerHeight(); }, [](Quad* e, double v) { e->setListenerHeight(v); },
          [](QuadNode* n, double v) { n->setListenerHeight(v); }),
      End<double>()};
  return table;
}

ModelAdapter::FuncEntry<bool> const* SurfacePage::BoolUpdateFunctions() {
  static const FuncEntry<bool> table[] = {
      MakeEntry<bool, Quad, QuadNode>(
          PropertyFieldId::Entity_Lock, QStringLiteral("Lock %1"), [](Quad* e) { return e->locked(); },
          [](Quad* e, bool v) { e->setLocked(v); }, [](QuadNode* n, bool v) { n->setLocked(v); }),
      MakeEntry<bool, Quad, QuadNode>(
          PropertyFieldId::Entity_Visibility, QStringLiteral("Show %1"), [](Quad* e) { return e->visible(); },
          [](Quad* e, bool v) { e->setVisible(v); }, [](QuadNode* n, bool v) { n->setVisible(v); }),
      End<bool>()};
  return table;
}

ModelAdapter::FuncEntry<QColor> const* SurfacePage::QColorUpdateFunctions() {
  static const FuncEntry<QColor> table[] = {
      MakeEntry<QColor, Quad, QuadNode>(
          PropertyFieldId::Entity_Color, QStringLiteral("Modify %1 color"), [](Quad* e) { return e->color(); },
          [](Quad* e, QColor v) { e->setColor(v); }, [](QuadNode* n, QColor v) { n->setColor(v); }),
      End<QColor>()};
  return table;
}

ModelAdapter::FuncEntry<std::string> const* SurfacePage::StringUpdateFunctions() {
  static const FuncEntry<std::string> table[] = {
      MakeEntry<std::string, Quad, QuadNode>(
          PropertyFieldId::Entity_Name, QStringLiteral("Modify %1 name"), [](Quad* e) { return e->name(); },
          [](Quad* e, std::string v) { e->setName(v); }, [](QuadNode* n, std::string v) { n->setName(v); }),
      End<std::string>()};
  return table;
}

// A null node or one that is not a QuadNode counts as unlocked.
bool SurfacePage::IsLocked(NodePtr node) {
  auto quad = std::dynamic_pointer_cast<QuadNode>(node);
  return quad && quad->locked();
}

void SurfacePage::SetLock(NodePtr node, bool locked) {
  auto quad = std::dynamic_pointer_cast<QuadNode>(node);
  if (!quad) return;
  quad->setLocked(locked);
  // The entity is updated too when the page has one with the node's id, so the view's lock flag
  // stays in step with the node.
  if (auto entity = EntityOf(node->GetId())) entity->setLocked(locked);
}

math::Vec3 SurfacePage::EntityWorldPosition(EntityPtr entity) {
  // Returns the image of the origin under the entity's transform, and the zero vector for a null
  // entity.
  return entity ? entity->transform().TransformPoint({0, 0, 0}) : math::Vec3();
}

void SurfacePage::MoveEntity(EntityPtr entity, math::Vec3 const& delta, bool undoable, bool applyToNode,
                             GroupPos pos) {
  auto quad = std::dynamic_pointer_cast<view::QuadEntity>(entity);
  if (!quad) return;
  // The move is recorded before the range check, so refused moves still appear in moves.
  moves.push_back({entity->GetId(), delta, undoable, applyToNode, pos});
  // The translation is applied on the left, so delta is taken in world coordinates, not in the
  // quad's local frame.
  const math::Mat4 moved = math::Mat4::Translation(delta) * quad->transform();
  // A move that would take any corner out of range changes nothing and issues no command.
  if (!BoundingBoxInRange(WorldCorners(*quad, moved))) return;
  NodePtr node = NodeOf(entity->GetId());
  if (undoable) {
    // The command's do action calls MoveEntity with undoable false and applyToNode true, so the
    // change happens there and records a second Move. Undo moves back by -delta with the group
    // position reversed.
    CommandProcessor::Instance()->Execute(GenericFunctorCommand(
        NodeText(QStringLiteral("Move %1"), node),
        [this, entity, delta, pos] { MoveEntity(entity, delta, false, true, pos); },
        [this, entity, delta, pos] { MoveEntity(entity, -delta, false, true, ReverseGroupPosition(pos)); }));
    return;
  }
  quad->setTransform(moved);
  // When applyToNode is false, only the drawn entity moves and the node keeps its transform.
  if (!applyToNode) return;
  if (auto surface = std::dynamic_pointer_cast<QuadNode>(node)) {
    // The node receives the same world-space translation as the entity, and the SPL adapter, if
    // one is set, is told that the venue changed.
    surface->setTransform(math::Mat4::Translation(delta) * surface->transform());
    if (splAdapter_) splAdapter_->VenueChanged(VenueChangeType::Changed, node);
  }
}

void SurfacePage::AddNodeToControl(NodePtr node) {
  auto quad = std::dynamic_pointer_cast<QuadNode>(node);
  // Requires both a QuadNode and an entity list. Otherwise nothing is added.
  if (!quad || !entityList()) return;
  entityList()->addEntity(node->GetId(), QString::fromStdString(node->name()), quad->transparent(), quad->visible(),
                          quad->locked(), quad->color(), false);
}

ModelAdapter::NodePtr SurfacePage::GetDefaultNode() {
  // The default surface is a 10 by 10 quad spanning x 0 to 10 and y -5 to 5 at z 0. It is given a
  // name no other node uses.
  auto node = Node::Create<QuadNode>("", math::Vec3(0, 5, 0), math::Vec3(10, 5, 0), math::Vec3(10, -5, 0),
                                     math::Vec3(0, -5, 0), QColor(80, 120, 200, 255), 1.2, 0.0);
  node->setName(GetUniqueName(node));
  return node;
}

}  // namespace vornsys::testing
