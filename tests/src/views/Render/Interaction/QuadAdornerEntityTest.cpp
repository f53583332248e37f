#include <gtest/gtest.h>

#include <QSignalSpy>
#include <vector>

#include "src/views/Render/HitPoint.h"
#include "src/views/Render/QuadAdornerEntity.h"
#include "src/views/Render/TooltipQP.h"
#include "tests/src/views/Render/Interaction/ViewFixtures.h"

namespace vornsys::view {
namespace {

using namespace testing;
using Detail = AdornerDetail;

// Plan view of the 4 m x 2 m floor: p1 (0, 1), p2 (4, 1), p3 (4, -1), p4 (0, -1), so on
// screen p1 is at pixel (200, 100) and p3 at (400, 200).
class QuadAdornerEntityTest : public ::testing::Test {
 protected:
  std::shared_ptr<QuadAdornerEntity> Adorner(const std::shared_ptr<Entity>& adorned, bool sideView = false) {
    return std::make_shared<QuadAdornerEntity>(sideView ? *side : *plan, adorned, sideView, kViewOffset);
  }
  std::shared_ptr<HitPoint> PickAt(const std::shared_ptr<QuadAdornerEntity>& adorner, double x, double y) {
    return adorner->HitTest(RayThrough(*plan, {x, y, 0}), adorner, plan->pixelsPerMeter());
  }
  std::vector<Detail> Details(const QuadAdornerEntity& adorner) {
    std::vector<Detail> details;
    for (const auto& handle : adorner.handles()) details.push_back(handle.detail);
    return details;
  }
  // Vertices of the handle geometry lying on a ring 1.3 to 1.5 handle radii around centre.
  int RingVertices(const QuadAdornerEntity& adorner, const Vec3& centre, double radius) {
    const auto& handles = *GL(adorner.geometries()[1]);
    int count = 0;
    for (int k = 0; k < handles.vertexCount(); ++k) {
      const double d = (VertexAt(handles, k) - centre).Length();
      if (d > 1.29 * radius && d < 1.51 * radius) ++count;
    }
    return count;
  }

  std::unique_ptr<Viewport> plan = MakeViewport(false);
  std::unique_ptr<Viewport> side = MakeViewport(true);
  std::shared_ptr<QuadEntity> floor = Floor();
};

TEST_F(QuadAdornerEntityTest, HandlesArePlacedAndSizedInPixels) {
  auto adorner = Adorner(floor);
  EXPECT_EQ(adorner->name(), "QuadAdornerEntity<Floor>");
  ASSERT_TRUE(adorner->RebuildGeometry());
  EXPECT_EQ(Details(*adorner),
            (std::vector<Detail>{Detail::Corner1, Detail::Corner2, Detail::Corner3, Detail::Corner4, Detail::Edge1,
                                 Detail::Edge2, Detail::Edge3, Detail::Edge4, Detail::Rotation}));
  const auto& h = adorner->handles();
  // At 50 pixels per metre: corners and P0 5 pixels (pick 10), the rest 3 (pick 6).
  const double radii[9] = {0.2, 0.2, 0.2, 0.2, 0.12, 0.12, 0.12, 0.2, 0.12};
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(h[i].radius, radii[i], 1e-12) << i;
  // Handles lie 2.01 view offsets in front of the surface.
  EXPECT_NEAR((h[1].centre - Vec3(4, 1, 2010)).Length(), 0.0, 1e-9);
  EXPECT_NEAR((h[7].centre - Vec3(0, 0, 2010)).Length(), 0.0, 1e-9);
  // The rotation handle: 9 pixels beyond the back-edge midpoint along the rotation.
  EXPECT_NEAR((h[8].centre - Vec3(4.18, 0, 2010)).Length(), 0.0, 1e-9);
  EXPECT_NEAR((adorner->corners()[0] - Vec3(0, 1, 1000)).Length(), 0.0, 1e-9);

  plan->setPixelsPerMeter(0.05);  // the scale stops at 0.1 pixels per metre
  ASSERT_TRUE(adorner->RebuildGeometry());
  EXPECT_DOUBLE_EQ(adorner->scale(), 0.1);
  EXPECT_NEAR(adorner->handles()[0].radius, 100.0, 1e-9);  // a 50 m disc
}

TEST_F(QuadAdornerEntityTest, PicksFindHandlesInTheOrderAddedThenTheBody) {
  auto adorner = Adorner(floor);
  ASSERT_TRUE(adorner->RebuildGeometry());
  EXPECT_EQ(PickAt(adorner, 4.18, 0)->detail, Detail::Rotation);
  EXPECT_EQ(PickAt(adorner, 4.0, 0.1)->detail, Detail::Edge2);
  EXPECT_EQ(PickAt(adorner, 0.15, 0.95)->detail, Detail::Corner1);
  EXPECT_EQ(PickAt(adorner, 4.18, 0)->entity, adorner);
  auto body = PickAt(adorner, 1, 0.5);
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->entity, floor);
  EXPECT_EQ(body->detail, Detail::Body);
  EXPECT_EQ(body->geometry, adorner->geometries().front());
  EXPECT_EQ(PickAt(adorner, 5, 0), nullptr);

  // On a tiny surface the corner handles cover the edge handles: the first added wins,
  // not the nearest.
  auto tiny = Adorner(Floor(0.1, 0.1));
  ASSERT_TRUE(tiny->RebuildGeometry());
  EXPECT_EQ(PickAt(tiny, 0.05, 0.05)->detail, Detail::Corner1);
}

TEST_F(QuadAdornerEntityTest, LockedSurfacesHaveAnOutlineButNoHandles) {
  floor->setLocked(true);
  auto adorner = Adorner(floor);
  ASSERT_TRUE(adorner->RebuildGeometry());
  EXPECT_TRUE(adorner->handles().empty());
  EXPECT_EQ(adorner->geometries().size(), 1u);
  auto hit = PickAt(adorner, 0.05, 0.95);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->entity, floor);
  EXPECT_EQ(hit->detail, Detail::Body);
}

TEST_F(QuadAdornerEntityTest, SideViewsOfferOnlyTheCorners) {
  auto wall = std::make_shared<QuadEntity>("Wall", Vec3(0, 0, 0), Vec3(0, 0, 2), Vec3(4, 0, 2), Vec3(4, 0, 0), 1.2,
                                           0.0, QColor(Qt::red));
  auto adorner = Adorner(wall, true);
  ASSERT_TRUE(adorner->RebuildGeometry());
  EXPECT_EQ(Details(*adorner),
            (std::vector<Detail>{Detail::Corner1, Detail::Corner2, Detail::Corner3, Detail::Corner4}));
  const auto pick = [&](double x, double z) { return adorner->HitTest(RayThrough(*side, {x, 0, z}), adorner, 50); };
  EXPECT_EQ(pick(0.05, 1)->detail, Detail::Body);  // beside the first edge's midpoint
  EXPECT_EQ(pick(0.05, 1)->entity, wall);
  EXPECT_EQ(pick(-0.05, 1), nullptr);
  EXPECT_EQ(pick(0.1, 0.1)->detail, Detail::Corner1);
}

TEST_F(QuadAdornerEntityTest, TheFocusedFieldRingsItsHandles) {
  auto adorner = Adorner(floor);
  ASSERT_TRUE(adorner->RebuildGeometry());
  const int plain = GL(adorner->geometries()[1])->vertexCount();
  struct Case {
    PropertyFieldId::FieldId field;
    std::vector<int> ringed;  // indices into the handle list
  };
  const Case cases[] = {
      {PropertyFieldId::Quad_BackDepth, {1, 2, 5}},  // p2, p3 and the back-edge midpoint
      {PropertyFieldId::Quad_Rotation, {8}},
      {PropertyFieldId::Quad_FrontWidth, {0, 3}},
      {PropertyFieldId::Quad_P0Y, {7}},
      {PropertyFieldId::Entity_Name, {}},
  };
  for (const Case& c : cases) {
    adorner->setDirty(false);
    adorner->setHighlight(c.field);
    EXPECT_TRUE(adorner->dirty()) << c.field;
    ASSERT_TRUE(adorner->RebuildGeometry());
    EXPECT_EQ(GL(adorner->geometries()[1])->vertexCount(), plain + 192 * int(c.ringed.size())) << c.field;
    const auto& handles = adorner->handles();
    for (int i = 0; i < 9; ++i) {
      const bool ringed = std::count(c.ringed.begin(), c.ringed.end(), i) > 0;
      const double radius = handles[i].radius / 2.0;
      // A ring is 16 two-sided quads; a neighbour's ring may touch a few of the places.
      EXPECT_EQ(RingVertices(*adorner, handles[i].centre, radius) >= 192, ringed)
          << "field " << c.field << " handle " << i;
    }
  }
}

TEST_F(QuadAdornerEntityTest, TooltipShowsTheDraggedCornerInsideTheView) {
  auto adorner = Adorner(floor);
  adorner->setDirty(false);
  adorner->ShowTooltip(true, false, 7);  // no such corner: only the units are taken
  EXPECT_FALSE(adorner->dirty());
  EXPECT_EQ(adorner->tooltipCorner(), -1);
  EXPECT_FALSE(adorner->metric());

  adorner->ShowTooltip(true, false, 2);  // p2 at pixel (400, 100), on the right edge
  EXPECT_TRUE(adorner->dirty());
  ASSERT_TRUE(adorner->RebuildGeometry());
  const auto tooltip = adorner->tooltip();
  ASSERT_EQ(adorner->geometries().back(), tooltip);
  EXPECT_EQ(tooltip->text(), "X: 13.12\nY: 3.28\nZ: 0.00");
  const QSize size = tooltip->size();
  EXPECT_EQ(tooltip->pos().x() + size.width(), 400 - 5);  // pulled back inside
  EXPECT_EQ(tooltip->pos().y(), 100 + 20);

  adorner->ShowTooltip(true, true, 4);  // p4 at pixel (200, 200)
  ASSERT_TRUE(adorner->RebuildGeometry());
  EXPECT_EQ(tooltip->text(), "X: 0.00\nY: -1.00\nZ: 0.00");
  EXPECT_EQ(tooltip->pos(), QPoint(220, 220));

  plan->MoveCamera({4.8, 0, 0});  // p1 now at pixel (-40, 100)
  adorner->ShowTooltip(true, true, 1);
  ASSERT_TRUE(adorner->RebuildGeometry());
  EXPECT_EQ(tooltip->pos().x(), 5);

  adorner->ShowTooltip(false, true, 3);
  EXPECT_EQ(adorner->tooltipCorner(), -1);
  ASSERT_TRUE(adorner->RebuildGeometry());
  EXPECT_NE(adorner->geometries().back(), tooltip);
}

TEST_F(QuadAdornerEntityTest, FollowsItsSurface) {
  auto adorner = Adorner(floor);
  floor->setDirty(false);
  adorner->setDirty(false);
  floor->setVisible(false);
  EXPECT_TRUE(adorner->dirty());
  QSignalSpy visible(adorner.get(), &Entity::visibleChanged);
  floor->setDirty(false);  // rebuilding the surface rebuilds its adorner
  EXPECT_FALSE(adorner->dirty());
  EXPECT_FALSE(adorner->visible());
  EXPECT_EQ(visible.count(), 1);

  auto orphan = Adorner(nullptr);
  EXPECT_EQ(orphan->name(), "QuadAdornerEntity<nullptr>");
  orphan->setDirty(false);
  EXPECT_TRUE(orphan->dirty());
  EXPECT_EQ(PickAt(orphan, 1, 0.5), nullptr);
}

TEST(TooltipFormatTest, GivesMetresOrFeetWithTwoDecimals) {
  EXPECT_EQ(TooltipFormat({1, 2.5, -3}, true), "X: 1.00\nY: 2.50\nZ: -3.00");
  EXPECT_EQ(TooltipFormat({0.3048, 3.048, -0.1524}, false), "X: 1.00\nY: 10.00\nZ: -0.50");
}

}  // namespace
}  // namespace vornsys::view
