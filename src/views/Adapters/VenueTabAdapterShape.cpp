// Shape properties and rotation of surfaces on the VENUE page.
#include <cmath>

#include "src/Utility/DuskwrenLogger.h"
#include "src/Utility/Math/FuzzyEqual.h"
#include "src/data/QuadNode.h"
#include "src/views/Adapters/VenueTabAdapter.h"
#include "src/views/Render/QuadEntity.h"

namespace vornsys {

namespace {

using Vec3 = math::Vec3;

// Returns a reference so a caller can write one axis chosen at run time; any axis other than 0 or
// 1 reaches z.
double& Component(Vec3& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

// A corner's change snapped to its dominant local axis, keeping its length and the sign
// of its component on that axis; ties go to x before y before z.
Vec3 SnapToAxis(Vec3 const& d) {
  // The dominant axis is found in two steps, x against y and then the winner against z, using
  // strict comparisons so ties keep the earlier axis. For d = (3, 4, 0) the axis is y, the length
  // 5 and the result (0, 5, 0); for d = (2, -2, 0) the tie goes to x and the result is (2.83, 0,
  // 0).
  int axis = std::fabs(d.y) > std::fabs(d.x) ? 1 : 0;
  const double chosen = axis == 1 ? std::fabs(d.y) : std::fabs(d.x);
  if (std::fabs(d.z) > chosen) axis = 2;
  Vec3 copy = d;
  const double component = Component(copy, axis);
  Vec3 snapped;
  Component(snapped, axis) = component < 0 ? -d.Length() : d.Length();
  // The dominant component is zero only when all three are, so a corner that does not move stays
  // at a zero change.
  if (component == 0) return {};
  return snapped;
}

}  // namespace

// Turns one typed panel value into a pivot translation and four snapped corner changes, and hands
// them to ModifyQuadPoints, always writing to the node.
void VenueTabAdapter::ModifyShapeProperty(QuadNodePtr const& node, PropertyFieldId::FieldId fieldId, double value,
                                          bool undoable) {
  if (!node) return;
  auto entity = QuadEntityOf(node);
  if (!entity) return;
  math::Mat4 inverse;
  // A surface whose transform has no inverse is not changed; refilling the panel puts its current
  // values back over the typed one.
  if (!LocalInverse(*entity, inverse)) {
    FillPanelFromEntity(entity);
    return;
  }
  const math::Mat4& t = entity->transform();
  const Vec3 p[4] = {entity->p1(), entity->p2(), entity->p3(), entity->p4()};
  Vec3 q[4] = {p[0], p[1], p[2], p[3]};
  // The pivot is the midpoint of corners 1 and 4; moved starts there, so only the pivot fields
  // produce a translation.
  const Vec3 m = (p[0] + p[3]) / 2.0;
  Vec3 moved = m;
  bool symmetric = false;
  const int field = fieldId;
  // Pivot fields set one world coordinate of the pivot, the axis taken from the id's offset from
  // Quad_P0X, and the result is taken back into local space.
  if (field >= PropertyFieldId::Quad_P0X && field <= PropertyFieldId::Quad_P0Z) {
    Vec3 world = t.TransformPoint(m);
    Component(world, field - PropertyFieldId::Quad_P0X) = value;
    moved = inverse.TransformPoint(world);
  } else if (field == PropertyFieldId::Quad_FrontWidth) {
    // Corners 1 and 4 are rebuilt at the pivot's x and z, value/2 either side of it in y: a value
    // of 6 with the pivot at (0, 0, 2) gives (0, 3, 2) and (0, -3, 2).
    q[0] = Vec3(m.x, m.y + value / 2, m.z);
    q[3] = Vec3(m.x, m.y - value / 2, m.z);
    symmetric = true;
  } else if (field == PropertyFieldId::Quad_BackWidth) {
    const Vec3 b = (p[1] + p[2]) / 2.0;
    q[1] = Vec3(b.x, b.y + value / 2, b.z);
    q[2] = Vec3(b.x, b.y - value / 2, b.z);
    symmetric = true;
  } else if (field == PropertyFieldId::Quad_BackDepth) {
    // Depth and height write the local x or z of corners 2 and 3 directly.
    q[1].x = q[2].x = value;
  } else if (field == PropertyFieldId::Quad_BackHeight) {
    q[1].z = q[2].z = value;
    symmetric = true;
  } else if (field >= PropertyFieldId::Quad_P1X && field <= PropertyFieldId::Quad_P4Z) {
    // The offset from Quad_P1X picks the corner by /3 and the axis by %3: offset 7 is corner 3,
    // axis y.
    const int k = (field - PropertyFieldId::Quad_P1X) / 3;
    Vec3 world = t.TransformPoint(p[k]);
    Component(world, (field - PropertyFieldId::Quad_P1X) % 3) = value;
    q[k] = inverse.TransformPoint(world);
  } else {
    DuskwrenLogger::instance()->log(LogLevel::Error, "Unknown id in Modify Shape");
    symmetric = true;
  }
  // The translation is the world-space move of the pivot, zero for every field but the pivot
  // fields.
  const Vec3 translation = t.TransformPoint(moved) - t.TransformPoint(m);
  ModifyQuadPoints(node, translation, SnapToAxis(q[0] - p[0]), SnapToAxis(q[1] - p[1]), SnapToAxis(q[2] - p[2]),
                   SnapToAxis(q[3] - p[3]), undoable, true, symmetric, Only);
}

void VenueTabAdapter::ModifyQuadRotation(QuadNodePtr const& node, double angle, bool undoable, bool applyToNode) {
  if (!node || math::FuzzyIsZero(angle)) return;
  auto entity = QuadEntityOf(node);
  if (entity) {
    Vec3 t, d1, d2, d3, d4;
    // With no corner changes only the world-box check of the turned corners can fail; it then sets
    // angle to 0 and the panel is refilled instead.
    EnforceQuadPointRules(entity, t, d1, d2, d3, d4, angle, false);
    if (angle == 0) {
      FillPanelFromEntity(entity);
      return;
    }
  }
  if (applyToNode) {
    if (!OnPage(node) || !IsEditable(node, PropertyFieldId::None)) return;
    if (undoable) {
      RecordEdit(QStringLiteral("Rotate %1"), node, Only,
                 [this, node, angle] { ModifyQuadRotation(node, angle, false, true); });
      return;
    }
    // The node turns as its entity does: about the vertical line through the pivot,
    // wherever a loaded surface keeps its pivot, in one locked write.
    const QuadNode::Geometry geometry = node->geometry();
    const Vec3 pivot = (geometry.corners[0] + geometry.corners[3]) / 2.0;
    // The turn is composed to the right of the existing transform, so it acts in local space about
    // the pivot before the surface's own placement.
    const math::Mat4 turned = geometry.transform * math::Mat4::Translation(pivot) * math::Mat4::RotationZ(angle) *
                              math::Mat4::Translation(-pivot);
    node->setGeometry(geometry.corners, turned);
    // The node's rotation and the entity's rotation below each add the angle, keeping a running
    // total.
    node->setRotationZ(node->rotationZ() + angle);
    emit entitiesChanged();
  }
  if (entity) {
    entity->setRotation(entity->rotation() + angle);
    FillPanelFromEntity(entity);
  }
  // The node is announced only when it was written.
  if (applyToNode) TellSpl(node);
}

}  // namespace vornsys
