#include <gtest/gtest.h>

#include "src/views/Render/ListenerPlaneAdorner.h"
#include "tests/src/views/Render/Interaction/ViewFixtures.h"

namespace vornsys::view {
namespace {

using namespace testing;

class ListenerPlaneAdornerTest : public ::testing::Test {
 protected:
  std::shared_ptr<ListenerPlaneAdorner> Adorner(bool sideView, const std::shared_ptr<QuadEntity>& surface) {
    return std::make_shared<ListenerPlaneAdorner>(sideView ? *side : *plan, surface, kViewOffset);
  }
  int LineVertices(const ListenerPlaneAdorner& adorner) {
    return adorner.geometries().empty() ? 0 : GL(adorner.geometries().front())->vertexCount();
  }

  std::unique_ptr<Viewport> plan = MakeViewport(false);
  std::unique_ptr<Viewport> side = MakeViewport(true);
  std::shared_ptr<QuadEntity> floor = Floor();  // listener height 1.2 m
};

TEST_F(ListenerPlaneAdornerTest, DrawnOnlyWhereTheSurfaceIsSeenEdgeOn) {
  auto above = Adorner(false, floor);
  EXPECT_EQ(above->name(), "ListenerPlaneAdorner<Floor>");
  EXPECT_EQ(above->lineColor(), QColor(255, 0, 255));
  ASSERT_TRUE(above->RebuildGeometry());
  EXPECT_TRUE(above->geometries().empty());
  EXPECT_EQ(above->lineStart(), Vec3());
  EXPECT_TRUE(above->boundingBox().IsEmpty());

  auto beside = Adorner(true, floor);
  ASSERT_TRUE(beside->RebuildGeometry());
  // From the leftmost corner (p1, the earlier of p1 and p4) to the rightmost (p3, the
  // later of p2 and p3), raised by the listener height.
  EXPECT_EQ(beside->lineStart(), Vec3(0, 1, 1.2));
  EXPECT_EQ(beside->lineEnd(), Vec3(4, -1, 1.2));
  EXPECT_EQ(beside->boundingBox(), math::BBox({0, -1, 1.2}, {4, 1, 1.2}));

  // The dashes lie at one depth, in front of the scene, one pixel wide.
  const auto& line = *GL(beside->geometries().front());
  ASSERT_GT(line.vertexCount(), 0);
  const double depth = VertexAt(line, 0).y;
  EXPECT_LT(depth, -999.0);
  for (int k = 0; k < line.vertexCount(); ++k) {
    const Vec3 v = VertexAt(line, k);
    EXPECT_NEAR(v.y, depth, 1e-3);
    EXPECT_NEAR(v.z, 1.2, 0.01 + 1e-4);
  }
}

TEST_F(ListenerPlaneAdornerTest, SwitchedOffOrHiddenSurfacesShowNoLine) {
  auto adorner = Adorner(true, floor);
  floor->setListenerHeightEnabled(false);
  ASSERT_TRUE(adorner->RebuildGeometry());
  EXPECT_TRUE(adorner->geometries().empty());
  floor->setListenerHeightEnabled(true);
  floor->setVisible(false);
  ASSERT_TRUE(adorner->RebuildGeometry());
  EXPECT_TRUE(adorner->geometries().empty());
  EXPECT_TRUE(adorner->boundingBox().IsEmpty());
}

TEST_F(ListenerPlaneAdornerTest, DegenerateSurfacesShowTheirLineEverywhere) {
  // Corners on one straight line have no normal, so every view counts as edge-on.
  auto line = std::make_shared<QuadEntity>("Line", Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(2, 0, 0), Vec3(3, 0, 0), 1.0,
                                           0.0, QColor(Qt::red));
  auto adorner = Adorner(false, line);
  ASSERT_TRUE(adorner->RebuildGeometry());
  EXPECT_GT(LineVertices(*adorner), 0);

  // All four corners in one place: a line of no length draws nothing.
  auto point = std::make_shared<QuadEntity>("Point", Vec3(1, 1, 0), Vec3(1, 1, 0), Vec3(1, 1, 0), Vec3(1, 1, 0), 1.0,
                                            0.0, QColor(Qt::red));
  auto nothing = Adorner(true, point);
  ASSERT_TRUE(nothing->RebuildGeometry());
  EXPECT_EQ(LineVertices(*nothing), 0);
}

TEST_F(ListenerPlaneAdornerTest, WithoutASurfaceTheRebuildFails) {
  auto adorner = std::make_shared<ListenerPlaneAdorner>(*side, Column(), kViewOffset);
  adorner->setDirty(false);
  EXPECT_TRUE(adorner->dirty());
  EXPECT_TRUE(adorner->boundingBox().IsEmpty());
}

}  // namespace
}  // namespace vornsys::view
