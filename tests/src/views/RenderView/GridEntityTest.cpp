// The background grid's spacing, numbers and layout for a viewport; CPU only.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <cmath>

#include "src/views/Render/GeometryGL.h"
#include "src/views/Render/GridEntity.h"
#include "src/views/Render/TextQP.h"
#include "src/views/Render/Viewport.h"

namespace vornsys::view {
namespace {

using math::Vec3;

// An extent equal to an entry returns that entry (0.1, 1000); anything past one takes the next, so
// 0.15 gives 0.2 and 1500 gives 2000, while 5000 gives 8000.
TEST(GridEntityTest, SpacingIsTheFirstTableStepThatHoldsALabel) {
  const struct {
    double extent, step;
  } cases[] = {
      {0.05, 0.1}, {0.1, 0.1}, {0.15, 0.2},  {0.288, 0.5}, {0.9, 1},
      {2.95, 5},   {11, 20},   {1000, 1000}, {1500, 2000}, {5000, 8000},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(GridEntity::StepFor(c.extent), c.step) << c.extent;
}

// A whole step rounds to an integer, so -0.3 at step 1 becomes "0" without a sign; a half step
// keeps one decimal, so -0.04 shows as "-0.0". In feet, 3.048 m is 10 ft, and 1.524 m is a whole 5
// ft step.
TEST(GridEntityTest, NumbersShowDecimalsOnlyForFractionalSteps) {
  const struct {
    double metres, step;
    bool metric;
    const char* text;
  } cases[] = {
      {3.0, 1.0, true, "3"},
      {2.5, 0.5, true, "2.5"},
      {-0.3, 1.0, true, "0"},       // never "-0"
      {-0.04, 0.5, true, "-0.0"},   // one decimal keeps its sign
      {3.048, 1.524, false, "10"},  // 5 ft steps are whole feet
      {0.3048 * 0.5, 0.3048 * 0.5, false, "0.5"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GridEntity::FormatLabel(c.metres, c.step, c.metric).toStdString(), c.text) << c.metres;
  }
}

// A count outside 0 to 10000 yields nothing. A count n yields n + 1 points from start + offset,
// spaced by step: offset 0.5, step 1 and count 2 give x = 0.5, 1.5 and 2.5.
TEST(GridEntityTest, LinePositionsAreBoundedToTenThousandAndOneLines) {
  const Vec3 s(0, 0, 0), e(10, 0, 0);
  EXPECT_TRUE(GridEntity::LinePositions(s, e, 0.5, 1.0, -1).empty());
  EXPECT_TRUE(GridEntity::LinePositions(s, e, 0.5, 1.0, 10001).empty());
  EXPECT_EQ(GridEntity::LinePositions(s, e, 0.5, 1.0, 10000).size(), 10001u);
  const auto p = GridEntity::LinePositions(s, e, 0.5, 1.0, 2);
  ASSERT_EQ(p.size(), 3u);
  EXPECT_DOUBLE_EQ(p[0].x, 0.5);
  EXPECT_DOUBLE_EQ(p[2].x, 2.5);
}

// Camera at z = 1 looking at the origin with a 5000 depth, at 50 pixels per metre in a 400 x 300
// viewport.
class GridRefreshTest : public ::testing::Test {
 protected:
  GridRefreshTest() : grid_("Background grid", "Arial", 9.0) {
    viewport_.camera().lookFrom({0, 0, 1}, {0, 0, 0}, {0, 1, 0}, 5000.0);
    viewport_.setPixelsPerMeter(50.0);
    viewport_.Resize(400, 300);
    grid_.SetLabels("X", "Y", "PLAN VIEW");
    grid_.SetColors(Qt::gray, Qt::gray, Qt::black);
  }
  // The widest number the grid should expect; steps are sized so that it fits between lines.
  QSize Number() const { return qpainter::TextQP::GetTextSize("Arial", 9.0, "-10000.0", false); }

  Viewport viewport_;
  GridEntity grid_;
};

// Before the first Refresh, setDirty(false) leaves the grid dirty; only after a Refresh does
// clearing it hold.
TEST_F(GridRefreshTest, NothingIsBuiltBeforeTheFirstRefresh) {
  EXPECT_FALSE(grid_.RebuildGeometry());
  grid_.setDirty(false);
  EXPECT_TRUE(grid_.dirty());
  grid_.Refresh(viewport_);
  grid_.setDirty(false);
  EXPECT_FALSE(grid_.dirty());
  // Lines, fills, then the labels.
  ASSERT_EQ(grid_.geometries().size(), 3u);
  EXPECT_EQ(grid_.geometries()[2], grid_.labels());
  EXPECT_EQ(grid_.labels()->paintLayer(), 1);
}

TEST_F(GridRefreshTest, LinesFallOnWholeStepsInsideTheAreaEachWithItsNumber) {
  grid_.Refresh(viewport_);
  // The step is the smallest table entry at least one number wide.
  EXPECT_GE(grid_.xStep() * 50.0, Number().width() - 1e-9);
  double previous = 0.0;
  for (double step : {0.1, 0.2, 0.5, 1.0, 2.0, 5.0, 10.0, 20.0, 50.0}) {
    if (step < grid_.xStep()) previous = step;
  }
  EXPECT_LT(previous * 50.0, Number().width());
  // Horizontal spacing leaves 1.2 number heights.
  EXPECT_GE(grid_.yStep() * 50.0, 1.2 * Number().height() - 1e-9);

  const math::BBox area = grid_.boundingBox();
  // Vertical lines are laid along the top edge, from area.min.x shifted by the x offset.
  const auto vertical = GridEntity::LinePositions({area.min.x, area.max.y, 0}, {area.max.x, area.max.y, 0},
                                                  grid_.xOffset(), grid_.xStep(), grid_.xCount());
  ASSERT_FALSE(vertical.empty());
  // The first line lies strictly inside the area and the last one no further than its edge.
  EXPECT_GT(vertical.front().x, area.min.x);
  EXPECT_LE(vertical.back().x, area.max.x + 1e-9);
  for (const Vec3& p : vertical) {
    // Each line lies at a whole multiple of the step, so the numbers stay round.
    const double steps = p.x / grid_.xStep();
    EXPECT_NEAR(steps, std::round(steps), 1e-9);
  }
  // Axis names and title, then one number per vertical and per horizontal line.
  EXPECT_EQ(grid_.labels()->items().size(), 3u + (grid_.xCount() + 1) + (grid_.yCount() + 1));
  EXPECT_EQ(grid_.labels()->items()[3].text, GridEntity::FormatLabel(vertical.front().x, grid_.xStep(), true));
  // The origin dot lies one metre in front of the grid plane, behind the scene.
  EXPECT_DOUBLE_EQ(grid_.originMarkerCentre().z, -2499.0);
  EXPECT_DOUBLE_EQ(area.min.z, -2500.0);
}

TEST_F(GridRefreshTest, FeetUseTheTableInFeet) {
  grid_.SetMetric(false);
  grid_.Refresh(viewport_);
  // The step in metres, turned into feet, must itself be an entry of the table.
  const double feet = grid_.xStep() / 0.3048;
  EXPECT_DOUBLE_EQ(GridEntity::StepFor(feet), feet);
  EXPECT_GE(grid_.xStep() * 50.0, Number().width() - 1e-9);
}

TEST_F(GridRefreshTest, TinyViewsKeepAOnePixelAreaAndDropTheNumbers) {
  // A 20 x 10 view is smaller than the margins, so the area is kept at 1/50 m, one pixel, on each
  // side.
  viewport_.Resize(20, 10);
  grid_.Refresh(viewport_);
  const math::BBox area = grid_.boundingBox();
  EXPECT_NEAR(area.max.x - area.min.x, 1.0 / 50.0, 1e-9);
  EXPECT_NEAR(area.max.y - area.min.y, 1.0 / 50.0, 1e-9);
  EXPECT_EQ(grid_.labels()->items().size(), 3u);
}

TEST_F(GridRefreshTest, PlotRectangleIsTheAreaTheLinesCoverInPixels) {
  // Before the first refresh: no margins and the empty rectangle.
  EXPECT_EQ(grid_.plotMargins(), QMargins(0, 0, 0, 0));
  // The rectangle from (0, 0) to (-1, -1) is Qt's empty default.
  EXPECT_EQ(grid_.plotRect(), QRect(QPoint(0, 0), QPoint(-1, -1)));
  EXPECT_TRUE(grid_.plotRect().isEmpty());

  grid_.Refresh(viewport_);
  const QMargins m = grid_.plotMargins();
  EXPECT_EQ(m, QMargins(grid_.marginLeft(), grid_.marginTop(), grid_.marginRight(), grid_.marginBottom()));
  // Numbers on the left and bottom, the title on top, the axis name on the right.
  EXPECT_GT(m.left(), Number().width());
  EXPECT_GT(m.bottom(), Number().height());
  EXPECT_GT(m.top(), 0);
  EXPECT_GT(m.right(), 0);
  const QRect rect = grid_.plotRect();
  // The plot rectangle is the whole viewport less the four margins, so each corner of the world
  // area maps onto it within one pixel.
  EXPECT_EQ(rect, QRect(0, 0, 400, 300).marginsRemoved(m));
  // The world corners of the grid area land on the rectangle's corners.
  const math::BBox area = grid_.boundingBox();
  const auto topLeft = viewport_.WorldToScreen({area.min.x, area.max.y, 0});
  const auto bottomRight = viewport_.WorldToScreen({area.max.x, area.min.y, 0});
  EXPECT_NEAR(topLeft.first, rect.left(), 1);
  EXPECT_NEAR(topLeft.second, rect.top(), 1);
  EXPECT_NEAR(bottomRight.first, rect.right(), 1);
  EXPECT_NEAR(bottomRight.second, rect.bottom(), 1);

  // A view smaller than its margins keeps the one-pixel area.
  viewport_.Resize(20, 10);
  grid_.Refresh(viewport_);
  EXPECT_EQ(grid_.plotRect().topLeft(), QPoint(grid_.marginLeft(), grid_.marginTop()));
  EXPECT_EQ(grid_.plotRect().size(), QSize(2, 2));
}

TEST_F(GridRefreshTest, SettersMarkDirtyOnlyOnChangeExceptLabels) {
  grid_.Refresh(viewport_);
  grid_.setDirty(false);
  // Both calls repeat the values already set, so neither marks the grid dirty.
  grid_.SetColors(Qt::gray, Qt::gray, Qt::black);
  grid_.SetMetric(true);
  EXPECT_FALSE(grid_.dirty());
  // SetLabels marks the grid dirty even when the text is the same.
  grid_.SetLabels("X", "Y", "PLAN VIEW");
  EXPECT_TRUE(grid_.dirty());
}

TEST_F(GridRefreshTest, AnEmptyViewportLeavesTheGridAsItWas) {
  // With zero width the Refresh returns early: no build happens and no label geometry exists.
  viewport_.Resize(0, 300);
  grid_.Refresh(viewport_);
  EXPECT_FALSE(grid_.refreshed());
  EXPECT_FALSE(grid_.labels());
}

}  // namespace
}  // namespace vornsys::view
