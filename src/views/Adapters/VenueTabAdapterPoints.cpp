// Surface corners and bounds on the VENUE page: the point rules, the extent and world-box
// checks, the one road by which corners and position change, undo by recorded states,
// and the default surface.
#include <cmath>
#include <stdexcept>

#include "src/Utility/CommandProcessor.h"
#include "src/Utility/DuskwrenLogger.h"
#include "src/Utility/GenericFunctorCommand.h"
#include "src/Utility/Math/FuzzyEqual.h"
#include "src/data/Project/ProjectDefinition.h"
#include "src/data/Project/ProjectSettings.h"
#include "src/data/QuadNode.h"
#include "src/views/Adapters/ItemPlacement.h"
#include "src/views/Adapters/VenueTabAdapter.h"
#include "src/views/Render/QuadEntity.h"

namespace vornsys {

namespace {

using Vec3 = math::Vec3;

constexpr double kLargestExtent = 300.01;
constexpr double kLargestHeight = 100.01;
constexpr double kAllowedGrowth = 0.01;

void LogError(QString const& text) { DuskwrenLogger::instance()->log(LogLevel::Error, text); }

double Component(Vec3 const& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

bool IsZero(Vec3 const& v) { return math::FuzzyIsZero(v.SquaredLength()); }

// Along an axis: that component outweighs each of the other two more than a hundredfold.
bool Along(Vec3 const& v, int axis) {
  const double a = std::fabs(Component(v, axis));
  for (int other = 0; other < 3; ++other) {
    if (other != axis && !(a > 100.0 * std::fabs(Component(v, other)))) return false;
  }
  return true;
}

// A corner moved along the axis takes its still partner along (or mirrored).
void FollowAxisMove(Vec3& a, Vec3& b, int axis, bool mirror) {
  if (Along(a, axis) && IsZero(b)) {
    b = mirror ? -a : a;
  } else if (Along(b, axis) && IsZero(a)) {
    a = mirror ? -b : b;
  }
}

// An edge from a (on the +y side) to b that would turn inside out stops at zero width,
// halfway when mirrored, else where its moving corner meets the still one; the other
// edge's corners oa and ob, where they move inward, stop at the same width.
void StopAtZeroWidth(Vec3 const& a, Vec3 const& b, Vec3& da, Vec3& db, Vec3& oa, Vec3& ob, bool symmetric) {
  if (symmetric) {
    da.y = (b.y - a.y) / 2;
    db.y = -da.y;
  } else if (da.y < 0) {
    da.y = b.y - a.y;
  } else if (db.y > 0) {
    db.y = a.y - b.y;
  }
  if (oa.y < 0) oa.y = da.y;
  if (ob.y > 0) ob.y = db.y;
}

math::BBox LocalBox(Vec3 const& a, Vec3 const& b, Vec3 const& c, Vec3 const& d) {
  return math::BBox(a, b).Extend(c).Extend(d);
}

bool TooLarge(double newSize, double oldSize, double limit) {
  return newSize > limit && newSize - oldSize > kAllowedGrowth;
}

}  // namespace

void VenueTabAdapter::EnforceQuadPointRules(QuadEntityPtr const& entity, Vec3& t, Vec3& d1, Vec3& d2, Vec3& d3,
                                            Vec3& d4, double& r, bool symmetric) {
  if (!entity) return;
  const Vec3 p1 = entity->p1(), p2 = entity->p2(), p3 = entity->p3(), p4 = entity->p4();
  // 1. Edges move as units along x and z; symmetric mode mirrors width and depth moves.
  FollowAxisMove(d1, d4, 0, false);
  FollowAxisMove(d2, d3, 0, false);
  FollowAxisMove(d1, d4, 2, false);
  FollowAxisMove(d2, d3, 2, false);
  if (symmetric) {
    FollowAxisMove(d1, d4, 1, true);
    FollowAxisMove(d2, d3, 1, true);
    FollowAxisMove(d1, d2, 0, true);
    FollowAxisMove(d4, d3, 0, true);
  }
  // 2. The front never passes the back.
  if (p1.x + d1.x > p2.x + d2.x) {
    if (d1.x > 0) d1.x = d4.x = p2.x - p1.x;
    if (d2.x < 0) d2.x = d3.x = p1.x - p2.x;
  }
  // 3. An edge that would turn inside out stops at zero width.
  const double f = (p4.y + d4.y) - (p1.y + d1.y);
  const double b = (p3.y + d3.y) - (p2.y + d2.y);
  if (f > 0 && !(f < b)) {
    StopAtZeroWidth(p1, p4, d1, d4, d2, d3, symmetric);
  } else if (b > 0) {
    StopAtZeroWidth(p2, p3, d2, d3, d1, d4, symmetric);
  }
  // 4. The pivot keeps its local place; a move of the front edge's centre moves the transform.
  if (IsZero(t)) {
    const Vec3 m = (p1 + p4) / 2.0;
    const Vec3 moved = (p1 + d1 + p4 + d4) / 2.0;
    if (moved != m) {
      t = moved - m;
      d1 -= t;
      d2 -= t;
      d3 -= t;
      d4 -= t;
    }
  }
  if (!CheckQuadWidthDepth(entity, d1, d2, d3, d4) || !CheckQuadBounds(entity, t, d1, d2, d3, d4, r)) {
    t = d1 = d2 = d3 = d4 = Vec3();
    r = 0;
  }
}

bool VenueTabAdapter::CheckQuadWidthDepth(QuadEntityPtr const& entity, Vec3 const& d1, Vec3 const& d2, Vec3 const& d3,
                                          Vec3 const& d4) {
  if (!entity) return true;
  const Vec3 p1 = entity->p1(), p2 = entity->p2(), p3 = entity->p3(), p4 = entity->p4();
  const math::BBox before = LocalBox(p1, p2, p3, p4);
  const math::BBox after = LocalBox(p1 + d1, p2 + d2, p3 + d3, p4 + d4);
  const Vec3 oldSize = before.max - before.min, newSize = after.max - after.min;
  return !TooLarge(newSize.x, oldSize.x, kLargestExtent) && !TooLarge(newSize.y, oldSize.y, kLargestExtent) &&
         !TooLarge(newSize.z, oldSize.z, kLargestHeight);
}

bool VenueTabAdapter::CheckQuadBounds(QuadEntityPtr const& entity, Vec3 const& t, Vec3 const& d1, Vec3 const& d2,
                                      Vec3 const& d3, Vec3 const& d4, double rotation) {
  if (!entity) return true;
  const Vec3 p[4] = {entity->p1(), entity->p2(), entity->p3(), entity->p4()};
  const Vec3 d[4] = {d1, d2, d3, d4};
  const Vec3 m = (p[0] + p[3]) / 2.0;
  const math::Mat4 w = entity->transform() * math::Mat4::Translation(m) * math::Mat4::RotationZ(rotation) *
                       math::Mat4::Translation(-m);
  const bool inside = BoundingBoxInRange(entity->boundingBox());
  for (int k = 0; k < 4; ++k) {
    const Vec3 corner = w.TransformPoint(p[k] + t + d[k]);
    if (VectorInRange(corner)) continue;
    if (inside) return false;
    if (corner.Length() > w.TransformPoint(p[k]).Length()) return false;
  }
  return true;
}

bool VenueTabAdapter::LocalInverse(view::QuadEntity const& entity, math::Mat4& inverse) {
  try {
    inverse = entity.transform().Inverse();
    return true;
  } catch (std::domain_error const&) {
    // A damaged file can hold a transform without inverse; its surface cannot be edited.
    if (singularLogged_.insert(entity.GetId()).second) {
      LogError(QStringLiteral("Surface %1 has a singular transform and cannot be edited")
                   .arg(QString::fromUtf8(entity.name().c_str())));
    }
    return false;
  }
}

VenueTabAdapter::SurfaceState VenueTabAdapter::StateOf(view::QuadEntity const& entity) {
  return {{entity.p1(), entity.p2(), entity.p3(), entity.p4()}, entity.transform(), entity.rotation()};
}

void VenueTabAdapter::RecordEdit(QString const& text, QuadNodePtr const& node, GroupPos pos,
                                 std::function<void()> apply) {
  struct Recorded {
    bool applied = false;
    SurfaceState nodeBefore, entityBefore, nodeAfter, entityAfter;
  };
  if (!QuadEntityOf(node)) return;
  auto recorded = std::make_shared<Recorded>();
  auto doFunction = [this, node, pos, recorded, apply] {
    if (recorded->applied) {
      RestoreState(node, recorded->nodeAfter, recorded->entityAfter, pos);
      return;
    }
    // The state before is read as the edit is recorded, not when it was asked for: what the
    // processor records first on its way (a drag it ends) is part of it.
    const QuadNode::Geometry before = node->geometry();
    recorded->nodeBefore = {before.corners, before.transform, node->rotationZ()};
    if (auto e = QuadEntityOf(node)) recorded->entityBefore = StateOf(*e);
    apply();
    recorded->applied = true;
    const QuadNode::Geometry now = node->geometry();
    recorded->nodeAfter = {now.corners, now.transform, node->rotationZ()};
    if (auto e = QuadEntityOf(node)) recorded->entityAfter = StateOf(*e);
  };
  auto undoFunction = [this, node, pos, recorded] {
    RestoreState(node, recorded->nodeBefore, recorded->entityBefore, ReverseGroupPosition(pos));
  };
  CommandProcessor::Instance()->Execute(GenericFunctorCommand(NodeText(text, node), doFunction, undoFunction));
}

void VenueTabAdapter::RestoreState(QuadNodePtr const& node, SurfaceState const& nodeState,
                                   SurfaceState const& entityState, GroupPos pos) {
  if (!OnPage(node)) return;
  node->setGeometry(nodeState.corners, nodeState.transform);
  node->setRotationZ(nodeState.rotation);
  AnnounceEntitiesChanged(pos);
  if (auto entity = QuadEntityOf(node)) {
    entity->setP1(entityState.corners[0]);
    entity->setP2(entityState.corners[1]);
    entity->setP3(entityState.corners[2]);
    entity->setP4(entityState.corners[3]);
    entity->setRotation(entityState.rotation);
    entity->setTransform(entityState.transform);
    entity->setDirty(true);
    FillPanelFromEntity(entity);
  }
  TellSpl(node);
}

void VenueTabAdapter::ModifyQuadPoints(QuadNodePtr const& node, Vec3 const& translation, Vec3 const& deltaP1,
                                       Vec3 const& deltaP2, Vec3 const& deltaP3, Vec3 const& deltaP4, bool undoable,
                                       bool applyToNode, bool symmetric, GroupPos groupPos) {
  if (!node) return;
  auto entity = QuadEntityOf(node);
  Vec3 t = translation, d1 = deltaP1, d2 = deltaP2, d3 = deltaP3, d4 = deltaP4;
  if (entity) {
    math::Mat4 inverse;
    if (!LocalInverse(*entity, inverse)) {
      FillPanelFromEntity(entity);
      return;
    }
    const math::Mat4& transform = entity->transform();
    Vec3 local = inverse.TransformPoint(t) - inverse.TransformPoint(Vec3());
    double rotation = 0;
    EnforceQuadPointRules(entity, local, d1, d2, d3, d4, rotation, symmetric);
    t = transform.TransformPoint(local) - transform.TransformPoint(Vec3());
    if (t.Length() + d1.Length() + d2.Length() + d3.Length() + d4.Length() == 0) {
      FillPanelFromEntity(entity);
      return;
    }
  }
  if (applyToNode) {
    if (!OnPage(node) || !IsEditable(node, PropertyFieldId::None)) return;
    if (undoable) {
      RecordEdit(QStringLiteral("Move points %1"), node, groupPos,
                 [this, node, t, d1, d2, d3, d4, symmetric, groupPos] {
                   ModifyQuadPoints(node, t, d1, d2, d3, d4, false, true, symmetric, groupPos);
                 });
      return;
    }
    // The node follows the entity's formulas (corners plus deltas, the world move in
    // front of the transform), written in one piece under the node's geometry lock.
    QuadNode::Geometry geometry = node->geometry();
    geometry.corners[0] += d1;
    geometry.corners[1] += d2;
    geometry.corners[2] += d3;
    geometry.corners[3] += d4;
    node->setGeometry(geometry.corners, math::Mat4::Translation(t) * geometry.transform);
    AnnounceEntitiesChanged(groupPos);
  }
  if (entity) {
    entity->setP1(entity->p1() + d1);
    entity->setP2(entity->p2() + d2);
    entity->setP3(entity->p3() + d3);
    entity->setP4(entity->p4() + d4);
    entity->setTransform(math::Mat4::Translation(t) * entity->transform());
    entity->setDirty(true);
    FillPanelFromEntity(entity);
  }
  if (applyToNode) TellSpl(node);
}

ModelAdapter::NodePtr VenueTabAdapter::GetDefaultNode() {
  if (!planView()) {
    LogError(QStringLiteral("No plan view"));
    return nullptr;
  }
  const double earHeight = ProjectDefinition::instance()->projectSettings()->earHeight();
  auto node = Node::Create<QuadNode>("unnamed quad", Vec3(), Vec3(), Vec3(), Vec3(), defaultColor, earHeight, 0.0);
  if (!node) {
    LogError(QStringLiteral("Could not allocate quad"));
    return nullptr;
  }
  Vec3 size, spacing, offset;
  ItemPlacement::GetDefaultSizingAndSpacing(node, IsMetric(), size, spacing, offset);
  const double l = size.x, w = size.y, h = size.z;
  node->setPoints({Vec3(0, w / 2, h), Vec3(l, w / 2, h), Vec3(l, -w / 2, h), Vec3(0, -w / 2, h)});
  node->setTransparent(true);
  node->setName(GetUniqueName(node));
  return node;
}

}  // namespace vornsys
