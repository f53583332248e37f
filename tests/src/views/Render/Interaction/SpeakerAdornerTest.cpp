/*
 * Tests the frame and throw-line adorners drawn around a loudspeaker array in the fixtures' plan
 * and side views. Each test builds adorners over the one-module column, calls RebuildGeometry, and
 * then checks frame corners, vertices, visibility or pick results; HitTest gives nullptr until a
 * rebuild has made geometry. The throw-line switch lives in the project settings singleton, so it
 * is shared by every test and restored in TearDown. The static helpers DrawSpeakerLines and
 * ClipLineToViewBBox are also called directly, with a hand-made view box.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <algorithm>
#include <cmath>

#include "src/data/Project/ProjectDefinition.h"
#include "src/data/Project/ProjectSettings.h"
#include "src/views/Render/HitPoint.h"
#include "src/views/Render/SpeakerAdornerEntity.h"
#include "src/views/Render/SpeakerLinesAdornerEntity.h"
#include "tests/src/views/Render/Interaction/ViewFixtures.h"

namespace vornsys::view {
namespace {

using namespace testing;

// Axis-aligned box of the frame corners, seeded from the first corner so no sentinel extremes are
// needed.
math::BBox Bounds(const SpeakerAdornerEntity::Corners& corners) {
  math::BBox box{corners[0], corners[0]};
  for (const Vec3& c : corners) {
    box.min = {std::min(box.min.x, c.x), std::min(box.min.y, c.y), std::min(box.min.z, c.z)};
    box.max = {std::max(box.max.x, c.x), std::max(box.max.y, c.y), std::max(box.max.z, c.z)};
  }
  return box;
}

// Each bound is compared on its own so that a failure names the axis and side that is off.
void ExpectBox(const math::BBox& box, const Vec3& min, const Vec3& max) {
  EXPECT_NEAR(box.min.x, min.x, 1e-9);
  EXPECT_NEAR(box.min.y, min.y, 1e-9);
  EXPECT_NEAR(box.min.z, min.z, 1e-9);
  EXPECT_NEAR(box.max.x, max.x, 1e-9);
  EXPECT_NEAR(box.max.y, max.y, 1e-9);
  EXPECT_NEAR(box.max.z, max.z, 1e-9);
}

class SpeakerAdornerTest : public ::testing::Test {
 protected:
  // The settings object is a singleton, so a test that hides throw lines would otherwise leak that
  // state into later tests.
  void TearDown() override { ProjectDefinition::instance()->projectSettings()->setThrowLinesVisible(true); }

  std::unique_ptr<Viewport> plan = MakeViewport(false);
  std::unique_ptr<Viewport> side = MakeViewport(true);
  std::shared_ptr<BeamSpeakerEntity> column = Column();
};

TEST_F(SpeakerAdornerTest, FrameStandsTenPixelsClearOfTheCabinetAsTheViewSeesIt) {
  auto planFrame = std::make_shared<SpeakerAdornerEntity>(*plan, column, false, false, kViewOffset);
  auto sideFrame = std::make_shared<SpeakerAdornerEntity>(*side, column, true, true, kViewOffset);
  ASSERT_TRUE(planFrame->RebuildGeometry());
  ASSERT_TRUE(sideFrame->RebuildGeometry());
  // 0.2 m x 0.2 m x 1 m cabinet, 10 pixels = 0.2 m at 50 pixels per metre, drawn 1000 m
  // toward the camera.
  ExpectBox(Bounds(planFrame->frameCorners()), {-0.3, -0.3, 1000}, {0.3, 0.3, 1000});
  // In the side view the camera sits at y = -5000, so "toward the camera" is -y and the frame lies
  // at y = -1000; the 0 to 1 m height grows by 0.2 m each way to -0.2 and 1.2.
  ExpectBox(Bounds(sideFrame->frameCorners()), {-0.3, -1000, -0.2}, {0.3, -1000, 1.2});

  // At 100 pixels per metre the 10-pixel margin is 0.1 m, so the half-width becomes 0.1 + 0.1 =
  // 0.2; the dirty check shows the zoom change alone invalidates the frame.
  plan->setPixelsPerMeter(100);  // zooming in halves the margin in metres
  ASSERT_TRUE(planFrame->dirty());
  ASSERT_TRUE(planFrame->RebuildGeometry());
  ExpectBox(Bounds(planFrame->frameCorners()), {-0.2, -0.2, 1000}, {0.2, 0.2, 1000});
}

TEST_F(SpeakerAdornerTest, AClickInsideTheFramePicksTheArrayBody) {
  auto frame = std::make_shared<SpeakerAdornerEntity>(*plan, column, false, false, kViewOffset);
  // With no RebuildGeometry yet there is no geometry to pick, even inside the frame.
  EXPECT_EQ(frame->HitTest(RayThrough(*plan, {0.25, 0.25, 0}), frame, 50), nullptr);  // not built
  ASSERT_TRUE(frame->RebuildGeometry());
  auto hit = frame->HitTest(RayThrough(*plan, {0.25, 0.25, 0}), frame, 50);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->entity, column);
  EXPECT_EQ(hit->detail, AdornerDetail::Body);
  EXPECT_EQ(hit->geometry, frame->geometries().front());
  // 0.35 m lies past the frame edge at 0.3 m.
  EXPECT_EQ(frame->HitTest(RayThrough(*plan, {0.35, 0, 0}), frame, 50), nullptr);

  auto lines = std::make_shared<SpeakerLinesAdornerEntity>(*plan, column, false, false, kViewOffset);
  ASSERT_TRUE(lines->RebuildGeometry());
  // The footprint is the cabinet grown by three pixels (0.06 m).
  EXPECT_NE(lines->HitTest(RayThrough(*plan, {0.15, 0.15, 0}), lines, 50), nullptr);
  // At 50 pixels per metre the footprint reaches 0.1 + 0.06 = 0.16 m, so 0.15 is inside and 0.17
  // outside.
  EXPECT_EQ(lines->HitTest(RayThrough(*plan, {0.17, 0, 0}), lines, 50), nullptr);
}

TEST_F(SpeakerAdornerTest, SideViewsDrawNoThrowLines) {
  auto frame = std::make_shared<SpeakerAdornerEntity>(*side, column, true, true, kViewOffset);
  auto lines = std::make_shared<SpeakerLinesAdornerEntity>(*side, column, true, true, kViewOffset);
  ASSERT_TRUE(frame->RebuildGeometry());
  ASSERT_TRUE(lines->RebuildGeometry());
  EXPECT_EQ(GL(frame->geometries().front())->vertexCount(), 4 * 6);  // the four sides only
  // The lines adorner still holds its one geometry in a side view, just with no vertices.
  ASSERT_EQ(lines->geometries().size(), 1u);
  EXPECT_EQ(GL(lines->geometries().front())->vertexCount(), 0);
}

TEST_F(SpeakerAdornerTest, ThrowLinesEndOnAThirtyMetreArcAboutTheOrigin) {
  // This local view shadows the fixture's plan so the whole 30 m arc fits inside the view box and
  // nothing is clipped away.
  auto plan = MakeViewport(false, 4000, 4000, 50);  // sees 80 m x 80 m
  auto lines = std::make_shared<SpeakerLinesAdornerEntity>(*plan, column, false, false, kViewOffset);
  ASSERT_TRUE(lines->RebuildGeometry());
  const auto& geometry = *GL(lines->geometries().front());
  ASSERT_GT(geometry.vertexCount(), 0);
  double reach = 0.0;
  for (int k = 0; k < geometry.vertexCount(); ++k) {
    const Vec3 v = VertexAt(geometry, k);
    // The column stands at the origin, so the largest horizontal distance of any vertex is the
    // line reach.
    reach = std::max(reach, std::hypot(v.x, v.y));
    // Coverage lines run at half the cabinet's height, the aiming line down to its base.
    EXPECT_GE(v.z, 1000.0 - 1e-3);
    EXPECT_LE(v.z, 1000.5 + 1e-3);
  }
  // Within one dash period (six line widths) of 30 m.
  EXPECT_LE(reach, 30.0 + 0.03);
  EXPECT_GE(reach, 30.0 - 6 * 0.03);
}

TEST_F(SpeakerAdornerTest, ALineOutsideTheViewBoxIsLeftOutAndTheOthersStay) {
  // The same 1000 m push toward a plan camera that kViewOffset gives the adorners.
  const Vec3 offset(0, 0, 1000);
  math::BBox everything({-100, -100, -100}, {100, 100, 2000});
  math::BBox northOnly({-100, -0.05, -100}, {100, 100, 2000});  // misses the y < 0 coverage line
  auto all = std::make_shared<opengl::GeometryGL>();
  auto some = std::make_shared<opengl::GeometryGL>();
  SpeakerLinesAdornerEntity::DrawSpeakerLines(all, column, Qt::gray, offset, everything, 0.04, 0.06);
  SpeakerLinesAdornerEntity::DrawSpeakerLines(some, column, Qt::gray, offset, northOnly, 0.04, 0.06);
  // Clipping drops only the segment outside the box, so the partial drawing must be smaller but
  // not empty.
  EXPECT_LT(some->vertexCount(), all->vertexCount());
  double lowest = 1e9, highest = -1e9;
  for (int k = 0; k < some->vertexCount(); ++k) {
    lowest = std::min(lowest, VertexAt(*some, k).y);
    highest = std::max(highest, VertexAt(*some, k).y);
  }
  EXPECT_GT(lowest, -0.05 - 0.03);  // nothing south of the box but half a line width
  EXPECT_GT(highest, 19.0);         // the other coverage line is still drawn
}

TEST_F(SpeakerAdornerTest, LinesFollowTheThrowLineSwitchAndTheFrameOnlyTheArray) {
  auto frame = std::make_shared<SpeakerAdornerEntity>(*plan, column, false, false, kViewOffset);
  auto lines = std::make_shared<SpeakerLinesAdornerEntity>(*plan, column, false, false, kViewOffset);
  QSignalSpy linesVisible(lines.get(), &Entity::visibleChanged);
  // The switch is turned off before the first rebuild, so the spy sees exactly one visibility
  // change from the lines adorner.
  ProjectDefinition::instance()->projectSettings()->setThrowLinesVisible(false);
  ASSERT_TRUE(frame->RebuildGeometry());
  ASSERT_TRUE(lines->RebuildGeometry());
  EXPECT_TRUE(frame->visible());
  EXPECT_FALSE(lines->visible());
  EXPECT_EQ(linesVisible.count(), 1);

  ProjectDefinition::instance()->projectSettings()->setThrowLinesVisible(true);
  ASSERT_TRUE(lines->RebuildGeometry());
  EXPECT_TRUE(lines->visible());
  // Hiding the array hides both adorners at their next rebuild, whatever the throw-line switch
  // says.
  column->setVisible(false);
  ASSERT_TRUE(frame->RebuildGeometry());
  ASSERT_TRUE(lines->RebuildGeometry());
  EXPECT_FALSE(frame->visible());
  EXPECT_FALSE(lines->visible());
}

// The frame is given a surface instead of a loudspeaker and the lines a null entity; neither can
// build, so setDirty(false) leaves both dirty and no geometry exists to pick.
TEST_F(SpeakerAdornerTest, WithoutALoudspeakerNothingIsBuiltOrPicked) {
  auto surface = Floor();
  auto frame = std::make_shared<SpeakerAdornerEntity>(*plan, surface, false, false, kViewOffset);
  auto lines = std::make_shared<SpeakerLinesAdornerEntity>(*plan, nullptr, false, false, kViewOffset);
  EXPECT_EQ(frame->name(), "SpeakerAdornerEntity<Floor>");
  EXPECT_EQ(lines->name(), "SpeakerLinesAdornerEntity<nullptr>");
  frame->setDirty(false);
  lines->setDirty(false);
  EXPECT_TRUE(frame->dirty());
  EXPECT_TRUE(lines->dirty());
  EXPECT_TRUE(frame->geometries().empty());
  EXPECT_EQ(frame->HitTest(RayThrough(*plan, {0, 0, 0}), frame, 50), nullptr);
}

TEST_F(SpeakerAdornerTest, AdornersBecomeDirtyWithTheirArrayAndRebuildAfterIt) {
  auto frame = std::make_shared<SpeakerAdornerEntity>(*plan, column, false, false, kViewOffset);
  frame->setDirty(false);
  // Moving the array marks its adorner dirty; the array's own rebuild then rebuilds the frame,
  // shifting the box by 1 m in x to 0.7 to 1.3.
  column->translateCenterPt({1, 0, 0});
  EXPECT_TRUE(frame->dirty());
  column->setDirty(false);  // the array's rebuild rebuilds its adorner at once
  EXPECT_FALSE(frame->dirty());
  ExpectBox(Bounds(frame->frameCorners()), {0.7, -0.3, 1000}, {1.3, 0.3, 1000});
}

// kept is the expected return value; clipped0 and clipped1 are the endpoints expected afterwards,
// which for rejected segments are the unchanged inputs.
struct ClipCase {
  const char* what;
  Vec3 p0, p1;
  bool kept;
  Vec3 clipped0, clipped1;
};

// Worked case "leaving diagonally": from (5, 5, 5) toward (15, 25, 5) y reaches 10 at a quarter of
// the way, where x = 5 + 10 * 0.25 = 7.5. "Passing a corner" has slope 1.125, so at x = 0 it is
// already at y = 11.375 and never enters.
TEST(ClipLineToViewBBoxTest, CutsSegmentsToTheBox) {
  math::BBox box({0, 0, 0}, {10, 10, 10});
  const ClipCase cases[] = {
      {"inside", {1, 1, 1}, {9, 9, 9}, true, {1, 1, 1}, {9, 9, 9}},
      {"through along x", {-5, 5, 5}, {15, 5, 5}, true, {0, 5, 5}, {10, 5, 5}},
      {"backwards through", {15, 5, 5}, {-5, 5, 5}, true, {10, 5, 5}, {0, 5, 5}},
      {"leaving diagonally", {5, 5, 5}, {15, 25, 5}, true, {5, 5, 5}, {7.5, 10, 5}},
      {"in front of the box", {-5, 5, 5}, {-1, 5, 5}, false, {-5, 5, 5}, {-1, 5, 5}},
      {"beside the box", {-5, 12, 5}, {15, 12, 5}, false, {-5, 12, 5}, {15, 12, 5}},
      {"passing a corner", {-3, 8, 5}, {1, 12.5, 5}, false, {-3, 8, 5}, {1, 12.5, 5}},
      {"beyond in depth", {1, 1, 20}, {9, 9, 20}, false, {1, 1, 20}, {9, 9, 20}},
  };
  for (const ClipCase& c : cases) {
    // Copies are needed because the clip writes the cut endpoints back through its reference
    // parameters.
    Vec3 p0 = c.p0, p1 = c.p1;
    EXPECT_EQ(SpeakerLinesAdornerEntity::ClipLineToViewBBox(p0, p1, box), c.kept) << c.what;
    EXPECT_NEAR((p0 - c.clipped0).Length(), 0.0, 1e-12) << c.what;
    EXPECT_NEAR((p1 - c.clipped1).Length(), 0.0, 1e-12) << c.what;
  }
}

}  // namespace
}  // namespace vornsys::view
