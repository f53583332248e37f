/*
 * Holds a loudspeaker's faces and placement. The module's faces and their bounding box are
 * gathered once at construction. Each rebuild turns them into one GL geometry, coloured by
 * selection and alpha-set by transparency. Angle setters pass the current and new angles, with
 * roll zero, to LoudspeakerClusterNode::UpdateRollPitchYaw to get the new transform.
 * translateCenterPt undoes both angles, translates, and reapplies them. Picking takes the ray into
 * the entity's frame and tests it against the six faces of the local box, not the drawn quads.
 */
#include "src/views/Render/SpeakerEntity.h"

#include <stdexcept>

#include "src/Utility/ApiChecker.h"
#include "src/Utility/Math/FuzzyEqual.h"
#include "src/data/LoudspeakerClusterNode.h"
#include "src/views/Render/GeometryGL.h"
#include "src/views/Render/HitPoint.h"
#include "src/views/Render/PickMath.h"

namespace vornsys::view {

namespace {
constexpr double kTransparentAlpha = 0.5;
}  // namespace

SpeakerEntity::EdgedQuads::EdgedQuads(int quadCount, const CornerFunction& cornerOf) {
  std::vector<math::Vec3> corners;
  for (int quad = 0; quad < quadCount; ++quad) {
    EdgedQuad face;
    for (int corner = 0; corner < 4; ++corner) {
      // Reset for each corner, so a CornerFunction that never writes the flag leaves that edge
      // false.
      bool edge = false;
      face.corners[corner] = cornerOf(quad, corner, edge);
      face.edges[corner] = edge;
      corners.push_back(face.corners[corner]);
    }
    quads.push_back(face);
  }
  // The bounds cover every corner, whether or not it starts an edge; localBox returns them.
  bounds = pick::BoxAround(corners);
}

SpeakerEntity::SpeakerEntity(const std::string& name, const math::Vec3& centre, double rotation, double pitch,
                             int quadCount, const CornerFunction& cornerOf)
    : Entity(name), moduleQuads_(quadCount, cornerOf) {
  // Placement is built from the starting transform: first the centre as a delta, then the two
  // angles.
  translateCenterPt(centre);
  setRotation(rotation);
  setPitch(pitch);
  // Loudspeakers are opaque unless the user asks otherwise.
  setTransparent(false);
  // Marked dirty even when every setter above returned early (zero centre, zero angles), so the
  // first frame still builds the faces.
  setDirty(true);
}

math::Vec3 SpeakerEntity::centerPt() const {
  const math::Mat4& m = transform();
  // This is the translation column. Rotation and pitch act about the origin, so they leave it at
  // the centre.
  return {m(0, 3), m(1, 3), m(2, 3)};
}

void SpeakerEntity::setRotation(double newRotation) {
  // Fuzzy-equal angles return without touching the transform or the dirty flag.
  if (math::FuzzyEqual(newRotation, rotation_)) return;
  double roll = 0.0;
  setTransform(
      LoudspeakerClusterNode::UpdateRollPitchYaw(roll, pitch_, rotation_, roll, pitch_, newRotation, transform()));
  setDirty(true);
}

void SpeakerEntity::setPitch(double newPitch) {
  if (math::FuzzyEqual(newPitch, pitch_)) return;
  double roll = 0.0;
  setTransform(
      LoudspeakerClusterNode::UpdateRollPitchYaw(roll, pitch_, rotation_, roll, newPitch, rotation_, transform()));
  setDirty(true);
}

void SpeakerEntity::translateCenterPt(math::Vec3 delta) {
  if (math::FuzzyIsZero(delta.Length())) return;
  // The angles are kept so they can be reapplied after the move.
  const double rotation = rotation_, pitch = pitch_;
  // Unturned, the transform is a pure translation and the move is along world axes.
  setRotation(0.0);
  setPitch(0.0);
  // Left-multiplied, so the delta is in world axes: delta (1, 0, 0) adds 1 to the x translation.
  setTransform(math::Mat4::Translation(delta) * transform());
  // Pitch is restored before rotation, the reverse of the unwinding order.
  setPitch(pitch);
  setRotation(rotation);
  setDirty(true);
}

void SpeakerEntity::setSelectedColor(QColor color) {
  // Equal colours return early and leave the entity clean.
  if (color == selectedColor_) return;
  selectedColor_ = color;
  setDirty(true);
}

void SpeakerEntity::setUnselectedColor(QColor color) {
  if (color == unselectedColor_) return;
  unselectedColor_ = color;
  setDirty(true);
}

void SpeakerEntity::AddEdgedQuads(const EdgedQuads& quads, math::Vec3 offset) {
  auto geometry = std::make_shared<opengl::GeometryGL>();
  CheckAlloc(geometry);
  addGeometry(geometry);

  // Selection and transparency are read here, at build time.
  QColor color = selected() ? selectedColor_ : unselectedColor_;
  // The alpha is replaced: 0.5 when transparent, 1 otherwise, whatever alpha the chosen colour
  // had.
  color.setAlphaF(transparent() ? kTransparentAlpha : 1.0);
  geometry->setTransparent(transparent());
  for (const EdgedQuad& face : quads.quads) {
    const auto& c = face.corners;
    geometry->addQuad(c[0] + offset, c[1] + offset, c[2] + offset, c[3] + offset, color, false);
  }
}

bool SpeakerEntity::RebuildGeometry() {
  // Clearing first keeps repeated rebuilds from stacking geometries. The module is added with no
  // offset.
  geometries_.clear();
  AddEdgedQuads(moduleQuads_, {});
  return true;
}

std::shared_ptr<HitPoint> SpeakerEntity::HitTest(const math::Ray& ray, std::shared_ptr<Entity> self,
                                                 double /*pixelsPerMeter*/) {
  // Before the first rebuild there is no hit, even though localBox is already known.
  if (geometries_.empty()) return {};
  math::Mat4 inverse;
  try {
    inverse = transform().Inverse();
  } catch (const std::domain_error&) {
    return {};  // no frame to pick in (a transform from a file may be singular)
  }
  // In the entity's frame the box is axis-aligned, so its faces can be built straight from min and
  // max.
  const math::Ray local = ray.Transform(inverse);
  const math::BBox box = localBox();
  const math::Vec3& lo = box.min;
  const math::Vec3& hi = box.max;
  using V = math::Vec3;
  // Bottom, top, min-x, max-x, max-y, min-y; the first face hit wins, not the nearest.
  const V faces[6][4] = {{{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z}},
                         {{lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}},
                         {{lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {lo.x, lo.y, hi.z}},
                         {{hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z}},
                         {{lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}},
                         {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}}};
  for (const auto& f : faces) {
    double t = 0.0;
    // Each face is split into triangles 0-1-2 and 2-3-0.
    if (pick::IntersectTriangle(local, f[0], f[1], f[2], t) || pick::IntersectTriangle(local, f[2], f[3], f[0], t)) {
      return std::make_shared<HitPoint>(self, geometries_.front(), ray, AdornerDetail::Body, t);
    }
  }
  return {};
}

math::BBox SpeakerEntity::boundingBox() const {
  // All eight corners are transformed and boxed, so a turned speaker's world box encloses its
  // rotated box. At 45 degrees of rotation, that box is wider than the cabinet.
  const math::BBox box = localBox();
  const math::Vec3& lo = box.min;
  const math::Vec3& hi = box.max;
  std::vector<math::Vec3> corners;
  for (double x : {lo.x, hi.x}) {
    for (double y : {lo.y, hi.y}) {
      for (double z : {lo.z, hi.z}) corners.push_back(transform().TransformPoint({x, y, z}));
    }
  }
  return pick::BoxAround(corners);
}

}  // namespace vornsys::view
