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

math::BBox WorldCorners(view::QuadEntity const& quad, math::Mat4 const& transform) {
  math::BBox box(transform.TransformPoint(quad.p1()), transform.TransformPoint(quad.p2()));
  return box.Extend(transform.TransformPoint(quad.p3())).Extend(transform.TransformPoint(quad.p4()));
}

}  // namespace

SurfacePage::SurfacePage(EntitySelectionControl* list, QObject* parent) : ModelAdapter(list, parent) {}

ModelAdapter::EntityPtr SurfacePage::GetAdornerForEntity(view::Viewport& viewport, EntityPtr entity, double viewOffset,
                                                         bool sideView, AdornerReason reason) {
  if (reason == ListenerPlane) return std::make_shared<view::ListenerPlaneAdorner>(viewport, entity, viewOffset);
  return std::make_shared<view::QuadAdornerEntity>(viewport, entity, sideView, viewOffset);
}

int SurfacePage::GetAdornerPurpose(EntityPtr const& adorner) {
  if (std::dynamic_pointer_cast<view::ListenerPlaneAdorner>(adorner)) return ListenerPlane;
  if (std::dynamic_pointer_cast<view::QuadAdornerEntity>(adorner)) return Selection;
  return 0;
}

std::shared_ptr<view::MouseHandler> SurfacePage::CreateMouseHandler(view::VenueView3D*) {
  return std::make_shared<view::VenueMouseHandler>();
}

bool SurfacePage::IsSelectable(EntityPtr entity) {
  return std::dynamic_pointer_cast<view::QuadEntity>(entity) && entity->visible();
}

bool SurfacePage::IsAddable(NodePtr node) { return bool(std::dynamic_pointer_cast<QuadNode>(node)); }

bool SurfacePage::IsEditable(NodePtr node, PropertyFieldId::FieldId) {
  auto quad = std::dynamic_pointer_cast<QuadNode>(node);
  return quad && !quad->locked();
}

bool SurfacePage::IsLocked(NodePtr node) {
  auto quad = std::dynamic_pointer_cast<QuadNode>(node);
  return quad && quad->locked();
}

void SurfacePage::SetLock(NodePtr node, bool locked) {
  auto quad = std::dynamic_pointer_cast<QuadNode>(node);
  if (!quad) return;
  quad->setLocked(locked);
  if (auto entity = EntityOf(node->GetId())) entity->setLocked(locked);
}

math::Vec3 SurfacePage::EntityWorldPosition(EntityPtr entity) {
  return entity ? entity->transform().TransformPoint({0, 0, 0}) : math::Vec3();
}

void SurfacePage::MoveEntity(EntityPtr entity, math::Vec3 const& delta, bool undoable, bool applyToNode,
                             GroupPos pos) {
  auto quad = std::dynamic_pointer_cast<view::QuadEntity>(entity);
  if (!quad) return;
  moves.push_back({entity->GetId(), delta, undoable, applyToNode, pos});
  const math::Mat4 moved = math::Mat4::Translation(delta) * quad->transform();
  if (!BoundingBoxInRange(WorldCorners(*quad, moved))) return;
  NodePtr node = NodeOf(entity->GetId());
  if (undoable) {
    CommandProcessor::Instance()->Execute(GenericFunctorCommand(
        NodeText(QStringLiteral("Move %1"), node), [this, entity, delta, pos] { MoveEntity(entity, delta, false, true, pos); },
        [this, entity, delta, pos] { MoveEntity(entity, -delta, false, true, ReverseGroupPosition(pos)); }));
    return;
  }
  quad->setTransform(moved);
  if (!applyToNode) return;
  if (auto surface = std::dynamic_pointer_cast<QuadNode>(node)) {
    surface->setTransform(math::Mat4::Translation(delta) * surface->transform());
    if (splAdapter_) splAdapter_->VenueChanged(VenueChangeType::Changed, node);
  }
}

void SurfacePage::AddNodeToControl(NodePtr node) {
  auto quad = std::dynamic_pointer_cast<QuadNode>(node);
  if (!quad || !entityList()) return;
  entityList()->addEntity(node->GetId(), QString::fromStdString(node->name()), quad->transparent(), quad->visible(),
                          quad->locked(), quad->color(), false);
}

ModelAdapter::NodePtr SurfacePage::GetDefaultNode() {
  auto node = Node::Create<QuadNode>("", math::Vec3(0, 5, 0), math::Vec3(10, 5, 0), math::Vec3(10, -5, 0),
                                     math::Vec3(0, -5, 0), QColor(80, 120, 200, 255), 1.2, 0.0);
  node->setName(GetUniqueName(node));
  return node;
}

}  // namespace vornsys::testing
