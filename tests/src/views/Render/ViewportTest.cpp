/*
 * Checks Camera, the orthographic Viewport that maps widget pixels to world metres and back, and
 * Compute2DUnalignedBoundingBox. The helpers aim a plan view (down -Z from 5000 m, Y up) or a side
 * view (along +Y from y = -5000, Z up) and then call UpdateScaling. AnchorOrigin also sizes the
 * view to 400 x 200 and anchors the world origin. The cases cover the projection, pick rays,
 * truncating world-to-screen, clamped zoom and its signal, how the anchor holds across Resize
 * until a move clears it, the view box, and panning by half the view.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "src/views/Render/Compute2DUnalignedBoundingBox.h"
#include "src/views/Render/Viewport.h"
#include "tests/src/Utility/Logging/LogCollector.h"

namespace vornsys::view {
namespace {

using math::Vec3;

bool Near(const Vec3& a, const Vec3& b, double tolerance = 1e-9) {
  // Compares each axis on its own rather than the distance between the points.
  return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

void AimPlan(Viewport& viewport) {
  viewport.camera().lookAt({0, 0, 5000}, {0, 0, 0}, {0, 1, 0});
  viewport.UpdateScaling();
}

void AimSide(Viewport& viewport) {
  viewport.camera().lookAt({0, -5000, 0}, {0, 0, 0}, {0, 0, 1});
  viewport.UpdateScaling();
}

// How the editing pages set up a view: aimed, sized 400 x 200, the world origin anchored
// 15 % from the left, at mid-height (plan) or 20 % up (side).
void AnchorOrigin(Viewport& viewport, bool side) {
  side ? AimSide(viewport) : AimPlan(viewport);
  viewport.Resize(400, 200);
  viewport.setInitialCameraPosition({0, 0, 0}, {0.15, 0.5, 0.2});
}

TEST(CameraTest, LookAtGivesTheViewAxesOfBothViewKinds) {
  Camera plan, side;
  plan.lookAt({0, 0, 5000}, {0, 0, 0}, {0, 1, 0});
  side.lookAt({0, -5000, 0}, {0, 0, 0}, {0, 0, 1});
  EXPECT_TRUE(Near(plan.worldForward(), {0, 0, -1}));
  EXPECT_TRUE(Near(plan.worldRight(), {1, 0, 0}));
  EXPECT_TRUE(Near(plan.worldUp(), {0, 1, 0}));
  EXPECT_TRUE(Near(side.worldForward(), {0, 1, 0}, 1e-12));
  EXPECT_TRUE(Near(side.worldRight(), {1, 0, 0}, 1e-12));
  EXPECT_TRUE(Near(side.worldUp(), {0, 0, 1}, 1e-12));
  // The view matrix takes the eye to the camera origin and the target in front of it.
  EXPECT_TRUE(Near(side.matrix().TransformPoint({0, -5000, 0}), {0, 0, 0}, 1e-9));
  EXPECT_TRUE(Near(side.matrix().TransformPoint({2, 0, 3}), {2, 3, -5000}, 1e-9));

  Camera from;
  // The position comes out as the second point plus the first vector scaled to length 10: (1,1,0)
  // + 10·(0,0,1) = (1,1,10).
  from.lookFrom({0, 0, 2}, {1, 1, 0}, {0, 1, 0}, 10);
  EXPECT_TRUE(Near(from.position(), {1, 1, 10}));
  EXPECT_TRUE(from.changed());
}

TEST(ViewportTest, NewViewportProjectsOrthographically) {
  Viewport viewport;
  // The defaults are 50 pixels per metre and a width of 100 pixels, so the view is 2 m across.
  EXPECT_EQ(viewport.pixelsPerMeter(), 50.0);
  EXPECT_EQ(viewport.width(), 100);
  const math::Mat4& p = viewport.projectionMatrix();
  // 100 pixels at 50 per metre: a 2 m wide, 2 m high view, depth 0.001 to 10000 m.
  EXPECT_DOUBLE_EQ(p(0, 0), 1.0);
  EXPECT_DOUBLE_EQ(p(1, 1), 1.0);
  EXPECT_DOUBLE_EQ(p(2, 2), -0.00020000002000000202);
  EXPECT_DOUBLE_EQ(p(2, 3), -1.00000020000002);
  EXPECT_EQ(p(0, 3), 0.0);
  EXPECT_EQ(p(3, 3), 1.0);

  // A zero width would divide by zero, and the projection falls back to the identity instead.
  viewport.Resize(0, 80);
  EXPECT_EQ(viewport.projectionMatrix().Elements(), math::Mat4().Elements())
      << "a widget without width has the identity projection";
}

TEST(ViewportTest, PixelsMapToParallelPickRaysBehindTheCamera) {
  Viewport viewport;
  AimPlan(viewport);
  const struct {
    int x, y;
    Vec3 origin;
  } cases[] = {
      {50, 50, {0, 0, 10000}}, {100, 0, {1, 1, 10000}}, {0, 100, {-1, -1, 10000}}, {75, 50, {0.5, 0, 10000}}};
  for (const auto& c : cases) {
    const math::Ray ray = viewport.ScreenCoordToRay(c.x, c.y);
    EXPECT_TRUE(Near(ray.origin, c.origin, 1e-9)) << c.x << "," << c.y;
    EXPECT_TRUE(Near(ray.direction, {0, 0, -1}));
  }
}

TEST(ViewportTest, WorldToScreenTruncatesAndIgnoresDepth) {
  Viewport viewport;
  AimPlan(viewport);
  const struct {
    Vec3 world;
    std::pair<int, int> pixel;
  } cases[] = {{{1, -1, 0}, {100, 100}},
               {{0.019, 0, 0}, {50, 50}},  // 50.95 truncated
               {{1, -1, -300}, {100, 100}},
               {{-0.5, 0.5, 12}, {25, 25}}};
  for (const auto& c : cases) {
    EXPECT_EQ(viewport.WorldToScreen(c.world), c.pixel) << c.world.x << "," << c.world.y;
  }
}

TEST(ViewportTest, ZoomIsClampedAndAlwaysAnnounced) {
  Viewport viewport;
  QSignalSpy spy(&viewport, &Viewport::pixelsPerMeterChanged);
  // Values below 0.001 and negative values are clamped to 0.001. Zero is ignored with no signal,
  // and an equal value is still announced.
  viewport.setPixelsPerMeter(0.0001);
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy.at(0).at(0).toDouble(), 0.001);
  EXPECT_EQ(viewport.pixelsPerMeter(), 0.001);
  viewport.setPixelsPerMeter(-5);
  EXPECT_EQ(viewport.pixelsPerMeter(), 0.001);
  viewport.setPixelsPerMeter(0);
  EXPECT_EQ(spy.count(), 2) << "zero is ignored";
  viewport.setPixelsPerMeter(0.001);
  EXPECT_EQ(spy.count(), 3) << "announced also when unchanged";
}

TEST(ViewportTest, AnchoredOriginKeepsItsPlaceOnResizeUntilTheUserPans) {
  Viewport viewport;
  AnchorOrigin(viewport, false);
  // 400 px at 50 px/m is 8 m across. With the origin at 60 px (15 %) and the view centre at 200
  // px, the camera sits at (200 - 60) / 50 = 2.8 m.
  EXPECT_NEAR(viewport.camera().position().x, 2.8, 1e-9);
  EXPECT_NEAR(viewport.camera().position().y, 0.0, 1e-9);
  EXPECT_EQ(viewport.WorldToScreen({0, 0, 0}), std::make_pair(60, 100));

  viewport.Resize(800, 200);
  // At 800 px wide the origin stays at 15 %, i.e. 120 px, so the camera moves to (400 - 120) / 50
  // = 5.6 m.
  EXPECT_NEAR(viewport.camera().position().x, 5.6, 1e-9);
  EXPECT_EQ(viewport.WorldToScreen({0, 0, 0}), std::make_pair(120, 100));

  // Any move clears the anchor (x goes negative). After that, resizing leaves the camera where the
  // move put it: 5.6 + 1 = 6.6.
  viewport.MoveCamera({1, 0, 0});
  EXPECT_LT(viewport.relativeAnchor().x, 0.0);
  viewport.Resize(400, 200);
  EXPECT_NEAR(viewport.camera().position().x, 6.6, 1e-9);
}

TEST(ViewportTest, SideViewAnchorCountsFromTheBottom) {
  Viewport viewport;
  AnchorOrigin(viewport, true);
  // 8 m by 4 m: the origin 15 % in from the left and 20 % up from the bottom.
  EXPECT_EQ(viewport.WorldToScreen({0, 0, 0}), std::make_pair(60, 160));
  EXPECT_NEAR(viewport.camera().position().y, -5000, 1e-6) << "depth stays untouched";
}

TEST(ViewportTest, ZeroMoveClearsTheAnchorButMovesNothing) {
  Viewport viewport;
  AnchorOrigin(viewport, false);
  QSignalSpy boxes(&viewport, &Viewport::boundingBoxChanged);
  // A zero move still clears the anchor but emits no boundingBoxChanged. The later resize then
  // keeps x at 2.8 instead of re-anchoring it.
  viewport.MoveCamera({0, 0, 0});
  EXPECT_LT(viewport.relativeAnchor().x, 0.0);
  EXPECT_EQ(boxes.count(), 0);
  viewport.Resize(800, 200);
  EXPECT_NEAR(viewport.camera().position().x, 2.8, 1e-9);
}

TEST(ViewportTest, ViewBoxSpansTheWidgetAndTheDepthRange) {
  Viewport side;
  AimSide(side);
  side.Resize(400, 200);
  // 5000 m behind the camera plane (at y = -5000) to 15000 m beyond it.
  EXPECT_NEAR(side.viewBox().min.y, -10000, 1e-6);
  EXPECT_NEAR(side.viewBox().max.y, 10000, 1e-6);
  EXPECT_NEAR(side.viewBox().min.x, -4, 1e-9);
  EXPECT_NEAR(side.viewBox().max.z, 2, 1e-9);

  Viewport plan;
  AimPlan(plan);
  QSignalSpy boxes(&plan, &Viewport::boundingBoxChanged);
  // Each call emits boundingBoxChanged, even when the box is unchanged.
  plan.UpdateBoundingBox();
  plan.UpdateBoundingBox();
  EXPECT_EQ(boxes.count(), 2) << "announced every time";
  EXPECT_NEAR(plan.viewBox().min.z, -10000, 1e-6);
  EXPECT_NEAR(plan.viewBox().max.z, 10000, 1e-6);
}

TEST(ViewportTest, RelativePanStepsByHalfTheViewInItsPlane) {
  struct Case {
    bool side;
    double dx, dy;
    Vec3 move;
  };
  // A plan step is half of the 8 x 4 m diagonal: sqrt(80) / 2 = sqrt(20). A side step takes half
  // of each extent on its own, which is 4 m or 2 m. Every pan clears the anchor.
  const Case cases[] = {
      {false, 1, 0, {std::sqrt(20.0), 0, 0}},  // half diagonal of 8 m x 4 m in XY
      {false, 0, 1, {0, 0, 0}},                // a plan view has no extent along Z
      {true, 1, 0, {4, 0, 0}},
      {true, 0, -1, {0, 0, -2}},
  };
  for (const Case& c : cases) {
    Viewport viewport;
    AnchorOrigin(viewport, c.side);
    const Vec3 before = viewport.camera().position();
    viewport.relativePan(c.dx, c.dy);
    EXPECT_TRUE(Near(viewport.camera().position() - before, c.move, 1e-9)) << c.side << c.dx << c.dy;
    EXPECT_LT(viewport.relativeAnchor().x, 0.0);
  }
}

TEST(UnalignedBoundingBoxTest, FramesAlongTheLongestProjectedEdge) {
  const struct {
    Vec3 min, max;
    std::array<Vec3, 4> corners;
  } cases[] = {
      {{0, 0, 0}, {2, 1, 1}, {{{2.5, 1.5, 0}, {-0.5, 1.5, 0}, {-0.5, -0.5, 0}, {2.5, -0.5, 0}}}},
      {{0, 0, 0}, {1, 1, 1}, {{{-0.5, 1.5, 0}, {-0.5, -0.5, 0}, {1.5, -0.5, 0}, {1.5, 1.5, 0}}}},
  };
  for (const auto& c : cases) {
    // With the identity and a margin of 0.5, the 2 x 1 footprint grows to x -0.5..2.5 and y
    // -0.5..1.5 at z = 0. The expected corner order starts at a different corner for the square
    // box.
    const auto corners = Compute2DUnalignedBoundingBox(math::Mat4(), math::BBox(c.min, c.max), 0.5);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(Near(corners[i], c.corners[i], 1e-12)) << i;
  }
}

TEST(UnalignedBoundingBoxTest, TurnedBoxIsFramedTightly) {
  const double angle = 0.3;
  // With no margin the frame matches the turned 3 x 1 footprint. The corners are matched in any
  // order.
  const auto corners =
      Compute2DUnalignedBoundingBox(math::Mat4::RotationZ(angle), math::BBox({0, 0, 0}, {3, 1, 2}), 0.0);
  // The frame is the turned footprint itself.
  const math::Mat4 turn = math::Mat4::RotationZ(angle);
  const Vec3 footprint[4] = {turn.TransformPoint({3, 1, 0}), turn.TransformPoint({0, 1, 0}),
                             turn.TransformPoint({0, 0, 0}), turn.TransformPoint({3, 0, 0})};
  for (const Vec3& expected : footprint) {
    bool found = false;
    for (const Vec3& corner : corners) found = found || Near(corner, expected, 1e-12);
    EXPECT_TRUE(found) << expected.x << "," << expected.y;
  }
}

TEST(UnalignedBoundingBoxTest, BoxSeenEndOnGivesZeroPointsAndALogLine) {
  testing::LogCollector log;
  // A box with no x or y extent projects to a single point with no edge to align to. It yields
  // four zero points and exactly one logged error.
  const auto corners = Compute2DUnalignedBoundingBox(math::Mat4(), math::BBox({0, 0, 0}, {0, 0, 5}), 0.5);
  for (const Vec3& corner : corners) EXPECT_EQ(corner, Vec3());
  const auto lines = log.Flush();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("(E): All segments zero length in Compute2DUnalignedBoundingBox"), std::string::npos);
}

}  // namespace
}  // namespace vornsys::view
