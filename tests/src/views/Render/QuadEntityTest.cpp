/*
 * Unit tests of QuadEntity, a four-corner surface with listener height, rotation and colour. They
 * cover which property writes signal or mark the entity dirty, rotation about the middle of the
 * front edge, the fill and outline geometry a rebuild makes, ray picking with an edge tolerance
 * set in pixels, the world bounding box, and the redraw a selection requests. Most tests call
 * setDirty(false) first, which builds the geometry that HitTest needs; an unbuilt surface is never
 * picked.
 */
#include <gtest/gtest.h>

#include <QMetaProperty>
#include <QSignalSpy>
#include <cmath>
#include <memory>

#include "src/views/Render/GeometryGL.h"
#include "src/views/Render/HitPoint.h"
#include "src/views/Render/QuadEntity.h"

namespace vornsys::view {
namespace {

using math::Vec3;
constexpr double kPi = 3.141592653589793;

// The editing page's default surface: front edge p1-p4 through the local origin.
std::shared_ptr<QuadEntity> DefaultSurface(double width = 4, double depth = 2, double z = 0) {
  // Corners run p1 (0, d/2), p2 (w, d/2), p3 (w, -d/2), p4 (0, -d/2) at height z, with listener
  // height 1.2 and no rotation.
  return std::make_shared<QuadEntity>("Floor", Vec3(0, depth / 2, z), Vec3(width, depth / 2, z),
                                      Vec3(width, -depth / 2, z), Vec3(0, -depth / 2, z), 1.2, 0.0, QColor(Qt::cyan));
}

// A ray from 100 m straight down, so on a z = 0 surface the hit distance t is 100.
math::Ray Down(double x, double y) { return math::Ray({x, y, 100}, {0, 0, -1}); }

TEST(QuadEntityTest, CornerWritesIgnoreMovesBelowTheTolerance) {
  auto quad = DefaultSurface();
  quad->setDirty(false);
  QSignalSpy p1(quad.get(), &QuadEntity::p1Changed);
  // A 3e-15 move is under the tolerance: no signal and the entity stays clean.
  quad->setP1(quad->p1() + Vec3(3e-15, 0, 0));
  EXPECT_EQ(p1.count(), 0);
  EXPECT_FALSE(quad->dirty());

  // Writing through the Qt property system reaches the same setter, which needs Vec3 registered as
  // a meta-type under the name checked below.
  quad->setProperty("p1", QVariant::fromValue(Vec3(0, 2, 0)));
  EXPECT_EQ(p1.count(), 1);
  EXPECT_TRUE(quad->dirty());
  EXPECT_EQ(quad->p1(), Vec3(0, 2, 0));
  EXPECT_STREQ(QuadEntity::staticMetaObject.property(QuadEntity::staticMetaObject.indexOfProperty("p1")).typeName(),
               "vornsys::math::Vec3");
}

TEST(QuadEntityTest, ColourSignalsOnlyOnChange) {
  auto quad = DefaultSurface();
  QSignalSpy colour(quad.get(), &QuadEntity::colorChanged);
  // The colour is already cyan, so the write is a no-op.
  quad->setColor(QColor(Qt::cyan));
  EXPECT_EQ(colour.count(), 0);
  quad->setColor(QColor(Qt::magenta));
  ASSERT_EQ(colour.count(), 1);
  EXPECT_EQ(colour.at(0).at(0).value<QColor>(), QColor(Qt::magenta));
}

TEST(QuadEntityTest, ListenerSettingsMarkDirtyWithoutSignals) {
  auto quad = DefaultSurface();
  EXPECT_EQ(quad->listenerHeight(), 1.2);
  EXPECT_TRUE(quad->listenerHeightEnabled());
  quad->setDirty(false);
  QSignalSpy dirty(quad.get(), &Entity::dirtyChanged);
  // A 1e-16 change is under the tolerance and leaves the entity clean.
  quad->setListenerHeight(1.2 + 1e-16);
  EXPECT_FALSE(quad->dirty());
  quad->setListenerHeight(1.7);
  EXPECT_TRUE(quad->dirty());
  quad->setDirty(false);
  quad->setListenerHeightEnabled(false);
  EXPECT_TRUE(quad->dirty());
  EXPECT_FALSE(quad->listenerHeightEnabled());
  // After the spy starts the flag goes true, false, true: three changes, with no other signal from
  // the listener writes.
  EXPECT_EQ(dirty.count(), 3) << "only the dirty flag itself signals";
}

TEST(QuadEntityTest, RotationTurnsAboutTheFrontEdgeMiddle) {
  auto quad = DefaultSurface(4, 2, 0.5);
  // The pivot is the front edge middle (0, 0, 0.5); turning p2 (4, 1) by 90 degrees about it gives
  // (-1, 4) at the same height.
  quad->setRotation(kPi / 2);
  EXPECT_EQ(quad->rotation(), kPi / 2);
  const Vec3 p2 = quad->transform().TransformPoint(quad->p2());
  EXPECT_NEAR(p2.x, -1, 1e-12);
  EXPECT_NEAR(p2.y, 4, 1e-12);
  EXPECT_NEAR(p2.z, 0.5, 1e-12);

  quad->setDirty(false);
  QSignalSpy transform(quad.get(), &Entity::transformChanged);
  // Writing the same angle emits no transform change but still marks the entity dirty.
  quad->setRotation(kPi / 2);
  EXPECT_EQ(transform.count(), 0);
  EXPECT_TRUE(quad->dirty()) << "a rotation write always asks for a redraw";
}

TEST(QuadEntityTest, RebuildDrawsFillByTransparencyAndAnOpaqueOutline) {
  for (bool transparent : {true, false}) {
    auto quad = DefaultSurface();
    quad->setTransparent(transparent);
    quad->setDirty(false);
    ASSERT_EQ(quad->geometries().size(), 2u);
    auto fill = std::dynamic_pointer_cast<opengl::GeometryGL>(quad->geometries()[0]);
    auto outline = std::dynamic_pointer_cast<opengl::GeometryGL>(quad->geometries()[1]);
    ASSERT_TRUE(fill && outline);
    // Twelve vertices are two triangles drawn once for each face.
    EXPECT_EQ(fill->vertexCount(), 12) << "two-sided fill";
    EXPECT_EQ(fill->transparent(), transparent);
    EXPECT_NEAR(fill->vertices()[9], transparent ? 0.5 : 1.0, 1e-4);  // 16-bit colour channels
    EXPECT_EQ(outline->mode(), opengl::GeometryGL::kLines);
    EXPECT_EQ(outline->vertexCount(), 24);
    EXPECT_EQ(outline->lineWidth(), 0.9);
    EXPECT_FALSE(outline->transparent());
  }
}

TEST(QuadEntityTest, PickNeedsABuiltEntity) {
  auto quad = DefaultSurface();
  // No rebuild yet, so there is no geometry and the pick fails.
  EXPECT_EQ(quad->HitTest(Down(1, 0), quad, 50), nullptr);
  quad->setDirty(false);
  auto hit = quad->HitTest(Down(1, 0), quad, 50);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->entity, quad);
  EXPECT_EQ(hit->geometry, quad->geometries().front());
  EXPECT_EQ(hit->detail, AdornerDetail::Body);
  EXPECT_NEAR(hit->t, 100, 1e-9);
  EXPECT_TRUE((hit->point - Vec3(1, 0, 0)).Length() < 1e-9);
}

// The edge tolerance is five pixels: 0.1 m at 50 pixels per metre, 0.5 m at 10, and 0.125 m when
// the scale is zero.
TEST(QuadEntityTest, EdgesArePickedWithinFivePixels) {
  auto quad = DefaultSurface();  // x from 0 to 4, y from -1 to 1
  quad->setDirty(false);
  const struct {
    double pixelsPerMeter, beside;
    bool hit;
  } cases[] = {
      {50, 0.09, true},                    // 4.5 pixels
      {50, 0.11, false},                   // 5.5 pixels
      {10, 0.45, true},                    // 4.5 pixels at a lower zoom
      {10, 0.55, false}, {0, 0.12, true},  // no zoom yet: 0.125 m
      {0, 0.13, false},
  };
  for (const auto& c : cases) {
    // Beside the far edge p2-p3 (x = 4) and beside the side edge p1-p2 (y = 1).
    auto right = quad->HitTest(Down(4 + c.beside, 0), quad, c.pixelsPerMeter);
    auto above = quad->HitTest(Down(2, 1 + c.beside), quad, c.pixelsPerMeter);
    EXPECT_EQ(right != nullptr, c.hit) << c.pixelsPerMeter << " " << c.beside;
    EXPECT_EQ(above != nullptr, c.hit) << c.pixelsPerMeter << " " << c.beside;
    if (right) {
      EXPECT_EQ(right->detail, AdornerDetail::Body);
      // t is the distance from the ray origin 100 m up to the edge point beside it, so it is the
      // hypotenuse of 100 and the offset.
      EXPECT_NEAR(right->t, std::hypot(100.0, c.beside), 1e-6) << "distance to the edge point";
    }
  }
}

TEST(QuadEntityTest, PickUsesTheEntityPlacement) {
  auto quad = DefaultSurface();
  // The translation moves the surface to x from 10 to 14, so the ray at x = 1 misses and x = 11
  // hits.
  quad->setTransform(math::Mat4::Translation({10, 0, 0}));
  quad->setDirty(false);
  EXPECT_EQ(quad->HitTest(Down(1, 0), quad, 50), nullptr);
  auto hit = quad->HitTest(Down(11, 0), quad, 50);
  ASSERT_NE(hit, nullptr);
  EXPECT_TRUE((hit->point - Vec3(11, 0, 0)).Length() < 1e-9) << "reported on the world ray";
}

TEST(QuadEntityTest, CollinearSurfaceHasNoBodyButKeepsItsEdges) {
  // All four corners lie on the x axis, so the surface has no area.
  auto line = std::make_shared<QuadEntity>("Line", Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(2, 0, 0), Vec3(3, 0, 0), 1.0,
                                           0.0, QColor(Qt::white));
  line->setDirty(false);
  // A ray along the surface's own line crosses no body; one beside it finds the edge.
  EXPECT_NE(line->HitTest(Down(1.5, 0.05), line, 50), nullptr);
  // 0.5 m is well past the 0.1 m edge tolerance at 50 pixels per metre.
  EXPECT_EQ(line->HitTest(Down(1.5, 0.5), line, 50), nullptr);
}

TEST(QuadEntityTest, BoundingBoxHoldsEveryCornerInTheWorld) {
  // A corner at the world origin must count like any other.
  QuadEntity quad("Corner", Vec3(0, 0, 0), Vec3(2, 0, 0), Vec3(2, 3, 1), Vec3(0, 3, 1), 1.0, 0.0, QColor(Qt::white));
  EXPECT_EQ(quad.boundingBox(), math::BBox({0, 0, 0}, {2, 3, 1}));
  quad.setTransform(math::Mat4::Translation({1, 1, 1}));
  // The box follows the entity transform, shifting every bound by one.
  EXPECT_EQ(quad.boundingBox(), math::BBox({1, 1, 1}, {3, 4, 2}));
}

TEST(QuadEntityTest, SelectionAsksForARedraw) {
  auto quad = DefaultSurface();
  quad->setDirty(false);
  // View 4 is the view whose redraw request the selection must raise.
  quad->redrawOnView(4);
  quad->setSelected(true);
  EXPECT_TRUE(quad->dirty());
  EXPECT_TRUE(quad->needsRedraw(4));
}

}  // namespace
}  // namespace vornsys::view
