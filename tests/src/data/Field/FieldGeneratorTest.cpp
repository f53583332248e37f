#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include "src/data/Field/FieldChunk.h"
#include "src/data/Field/FieldGenerator.h"
#include "tests/src/views/GridControl/LogCapture.h"

using namespace vornsys;
using namespace vornsys::field;
using math::Vec3;

namespace {

std::shared_ptr<FieldChunk> NewChunk() { return std::make_shared<FieldChunk>(FieldChunk::PlanView); }

Vec3 PointAt(const FieldChunk& chunk, std::size_t k) {
  const auto p = chunk.fieldPoints.getPoint(k);
  return {p.x, p.y, p.z};
}

Vec3 Bilinear(double u, double v, const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3) {
  return p0 * ((1 - u) * (1 - v)) + p1 * (u * (1 - v)) + p2 * (u * v) + p3 * ((1 - u) * v);
}

void ExpectNear(const Vec3& a, const Vec3& b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-9) << what;
  EXPECT_NEAR(a.y, b.y, 1e-9) << what;
  EXPECT_NEAR(a.z, b.z, 1e-9) << what;
}

// Every point k sits at row k / columns, column k % columns, and each triangle joins
// existing points.
void ExpectConsistentGrid(const FieldChunk& chunk) {
  const std::size_t n = chunk.fieldPoints.getNumPoints();
  ASSERT_EQ(n, static_cast<std::size_t>(chunk.rows * chunk.columns));
  ASSERT_EQ(chunk.rowIndices.size(), n);
  ASSERT_EQ(chunk.columnIndices.size(), n);
  for (std::size_t k = 0; k < n; ++k) {
    ASSERT_EQ(chunk.rowIndices[k], static_cast<int>(k) / chunk.columns) << k;
    ASSERT_EQ(chunk.columnIndices[k], static_cast<int>(k) % chunk.columns) << k;
  }
  for (const auto& t : chunk.triangles) {
    for (int index : t) ASSERT_TRUE(index >= 0 && static_cast<std::size_t>(index) < n);
  }
}

}  // namespace

TEST(FieldGeneratorTest, RectangleGivesRowByRowGridAtStepSpacing) {
  auto chunk = NewChunk();
  const std::uint64_t before = acoustics::FieldPoints::nowMilliseconds();
  FieldGenerator::TesselateQuad(chunk, 1.0, {0, 0, 0}, {10, 0, 0}, {10, 4, 0}, {0, 4, 0});
  ASSERT_EQ(chunk->fieldPoints.getNumPoints(), 55u);
  EXPECT_EQ(chunk->rows, 11);
  EXPECT_EQ(chunk->columns, 5);
  EXPECT_EQ(chunk->triangles.size(), 80u);
  ExpectConsistentGrid(*chunk);
  for (std::size_t k = 0; k < 55; ++k) {
    ExpectNear(PointAt(*chunk, k), Vec3(double(k / 5), double(k % 5), 0), "grid point");
  }
  // The first cell: the triangles share its diagonal 0-6, both wound the same way.
  EXPECT_EQ(chunk->triangles[0], (FieldChunk::Triangle{0, 6, 1}));
  EXPECT_EQ(chunk->triangles[1], (FieldChunk::Triangle{0, 5, 6}));
  // Each point has an id of its own and the set is stamped by this tessellation.
  EXPECT_NE(chunk->fieldPoints.getPoint(0).id, chunk->fieldPoints.getPoint(1).id);
  EXPECT_GE(chunk->fieldPoints.getTimeStamp(), before);
}

TEST(FieldGeneratorTest, RaisedTrapezoidPointsAreBilinearAndAtEarHeight) {
  // A sloped-free listening plane at 1.2 m, not aligned with the axes, edges of unequal
  // length: every point lies on the plane, inside the quad, where the grid lines cross.
  const Vec3 p0{3, 1, 1.2}, p1{13, 2, 1.2}, p2{12, 9, 1.2}, p3{4, 6, 1.2};
  auto chunk = NewChunk();
  FieldGenerator::TesselateQuad(chunk, 0.5, p0, p1, p2, p3);
  ExpectConsistentGrid(*chunk);
  // Longer edges: p0-p1 10.05 m -> 20 intervals; p1-p2 7.07 m -> 14 intervals.
  ASSERT_EQ(chunk->rows, 21);
  ASSERT_EQ(chunk->columns, 15);
  EXPECT_EQ(chunk->triangles.size(), 2u * 20 * 14);
  for (std::size_t k = 0; k < chunk->fieldPoints.getNumPoints(); ++k) {
    const double u = chunk->rowIndices[k] / 20.0, v = chunk->columnIndices[k] / 14.0;
    ExpectNear(PointAt(*chunk, k), Bilinear(u, v, p0, p1, p2, p3), "bilinear point");
  }
  ExpectNear(PointAt(*chunk, 20 * 15), p1, "first point of the last row");
  ExpectNear(PointAt(*chunk, 14), p3, "last point of the first row");
}

TEST(FieldGeneratorTest, VerticalSidePlaneOfAnArray) {
  // An array's side plane stands upright: rows along the floor line, columns up.
  auto chunk = NewChunk();
  FieldGenerator::TesselateQuad(chunk, 2.0, {0, 5, 0}, {20, 5, 0}, {20, 5, 8}, {0, 5, 8});
  ExpectConsistentGrid(*chunk);
  EXPECT_EQ(chunk->rows, 11);
  EXPECT_EQ(chunk->columns, 5);
  for (std::size_t k = 0; k < chunk->fieldPoints.getNumPoints(); ++k) {
    ExpectNear(PointAt(*chunk, k), Vec3(2.0 * (k / 5), 5, 2.0 * (k % 5)), "side plane point");
  }
}

TEST(FieldGeneratorTest, IntervalCountsRoundHalfUpAndAtLeastOne) {
  struct Case {
    double length, width, step;
    int rows, columns;
  } cases[] = {
      {0.4, 0.3, 1.0, 2, 2},     // every edge shorter than half a step: the four corners
      {10.5, 4.49, 1.0, 12, 5},  // 10.5 -> 11 intervals (half up), 4.49 -> 4
      {300, 300, 0.5, 601, 601},
  };
  for (const auto& c : cases) {
    auto chunk = NewChunk();
    FieldGenerator::TesselateQuad(chunk, c.step, {0, 0, 0}, {c.length, 0, 0}, {c.length, c.width, 0},
                                  {0, c.width, 0});
    EXPECT_EQ(chunk->rows, c.rows) << c.length;
    EXPECT_EQ(chunk->columns, c.columns) << c.width;
    EXPECT_EQ(chunk->triangles.size(), 2u * (c.rows - 1) * (c.columns - 1)) << c.length;
    ExpectConsistentGrid(*chunk);
  }
}

TEST(FieldGeneratorTest, BadInputLeavesTheChunkEmptyAndTheGridSizeAlone) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    double step;
    Vec3 p0, p1, p2, p3;
  } cases[] = {
      {"step below a millimetre", 0.0005, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
      {"negative step", -1.0, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
      {"area over step beyond a million", 1.0, {0, 0, 0}, {2000, 0, 0}, {2000, 1000, 0}, {0, 1000, 0}},
      {"collinear corners", 1.0, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}},
      {"one point", 1.0, {5, 5, 5}, {5, 5, 5}, {5, 5, 5}, {5, 5, 5}},
      {"NaN corner", 1.0, {0, 0, 0}, {nan, 0, 0}, {1, 1, 0}, {0, 1, 0}},
      {"infinite corner", 1.0, {0, 0, 0}, {inf, 0, 0}, {1, 1, 0}, {0, 1, 0}},
      {"infinite step", inf, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
      {"NaN step", nan, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
      // Small area, huge grids: a billion points for a thin strip at a millimetre step,
      // and a self-crossing quad whose halves cancel to a tiny area.
      {"thin strip at a millimetre", 0.001, {0, 0, 0}, {1000, 0, 0}, {1000, 1, 0}, {0, 1, 0}},
      {"crossed quad", 0.01, {0, 0, 0}, {1000, 1000, 0}, {1000, 0, 0}, {0, 1000.001, 0}},
  };
  for (const auto& c : cases) {
    auto chunk = NewChunk();
    FieldGenerator::TesselateQuad(chunk, 1.0, {0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0});
    FieldGenerator::TesselateQuad(chunk, c.step, c.p0, c.p1, c.p2, c.p3);
    EXPECT_EQ(chunk->fieldPoints.getNumPoints(), 0u) << c.what;
    EXPECT_TRUE(chunk->triangles.empty()) << c.what;
    EXPECT_TRUE(chunk->rowIndices.empty() && chunk->columnIndices.empty()) << c.what;
    EXPECT_EQ(chunk->rows, 3) << c.what;
    EXPECT_EQ(chunk->columns, 3) << c.what;
  }
}

TEST(FieldGeneratorTest, RefusalIsLoggedAndTheLargestAdmittedAreaPasses) {
  vornsys::testing::LogCapture log;
  auto chunk = NewChunk();
  FieldGenerator::TesselateQuad(chunk, 0.0005, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0});
  EXPECT_TRUE(log.waitFor("TesselateQuad passed bad parameters"));
  FieldGenerator::TesselateQuad(nullptr, 1.0, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0});
  EXPECT_TRUE(log.waitFor("TesselateQuad called with invalid parameters"));

  // Exactly a million square metres per metre of step is still admitted.
  FieldGenerator::TesselateQuad(chunk, 2.0, {0, 0, 0}, {2000, 0, 0}, {2000, 1000, 0}, {0, 1000, 0});
  EXPECT_EQ(chunk->rows, 1001);
  EXPECT_EQ(chunk->columns, 501);
  EXPECT_EQ(chunk->fieldPoints.getNumPoints(), 1001u * 501u);
}

TEST(FieldGeneratorTest, CollapsedEdgeGivesCoincidentColumnWithoutSlivers) {
  // p0 = p1 collapses the first column onto p0; p2 = p3 collapses the last column onto
  // p2. Either way the column's points coincide and the triangles on that side go.
  vornsys::testing::LogCapture log;
  struct Case {
    Vec3 p0, p1, p2, p3;
    bool lastColumn;
    Vec3 corner;
  } cases[] = {
      {{0, 0, 0}, {0, 0, 0}, {10, 4, 0}, {0, 4, 0}, false, {0, 0, 0}},
      {{0, 0, 0}, {10, 0, 0}, {0, 4, 0}, {0, 4, 0}, true, {0, 4, 0}},
  };
  for (const auto& c : cases) {
    auto chunk = NewChunk();
    FieldGenerator::TesselateQuad(chunk, 1.0, c.p0, c.p1, c.p2, c.p3);
    ExpectConsistentGrid(*chunk);
    // The longer edges set the counts: 10 m rows, the 10.77 m slanted edge 11 columns.
    ASSERT_EQ(chunk->rows, 11);
    ASSERT_EQ(chunk->columns, 12);
    const int column = c.lastColumn ? 11 : 0;
    for (int row = 0; row < 11; ++row) {
      ExpectNear(PointAt(*chunk, row * 12 + column), c.corner, "collapsed column");
    }
    EXPECT_EQ(chunk->triangles.size(), 2u * 10 * 11 - 10u);
  }
  log.settle();
  EXPECT_EQ(log.count("Hit distance too large"), 0);
}

TEST(FieldGeneratorTest, SphereSectionWithCollapsedPoles) {
  auto chunk = NewChunk();
  FieldGenerator::GenerateSphere(chunk, 2.0, 4, 8, 0.0, M_PI, 0.0, 2.0 * M_PI);
  ExpectConsistentGrid(*chunk);
  EXPECT_EQ(chunk->fieldPoints.getNumPoints(), 45u);
  EXPECT_EQ(chunk->columns, 5);
  EXPECT_EQ(chunk->rows, 9);
  ExpectNear(PointAt(*chunk, 0), Vec3(0, 0, 2), "north pole");
  // Row 2 (azimuth 90 degrees), column 2 (polar 90 degrees) lies on +Y.
  ExpectNear(PointAt(*chunk, 2 * 5 + 2), Vec3(0, 2, 0), "equator at +Y");
  EXPECT_EQ(chunk->triangles.size(), 48u);

  vornsys::testing::LogCapture log;
  auto untouched = NewChunk();
  FieldGenerator::GenerateSphere(untouched, 0.0, 4, 8, 0.0, M_PI, 0.0, 2.0 * M_PI);
  FieldGenerator::GenerateSphere(untouched, 1.0, 0, 8, 0.0, M_PI, 0.0, 2.0 * M_PI);
  FieldGenerator::GenerateSphere(untouched, 1.0, 100000, 100000, 0.0, M_PI, 0.0, 2.0 * M_PI);
  EXPECT_EQ(untouched->fieldPoints.getNumPoints(), 0u);
  EXPECT_TRUE(log.waitFor("GenerateSphere called with invalid parameters"));
}

TEST(FieldGeneratorTest, ReaderUnderTheChunkLockSeesOnlyWholeGrids) {
  auto chunk = NewChunk();
  std::atomic<bool> done{false};
  std::atomic<int> torn{0};
  std::thread reader([&] {
    while (!done) {
      std::lock_guard<std::recursive_timed_mutex> lock(chunk->mutex);
      const auto n = chunk->fieldPoints.getNumPoints();
      if (n != 0 && n != static_cast<std::size_t>(chunk->rows * chunk->columns)) ++torn;
      if (n != chunk->rowIndices.size()) ++torn;
    }
  });
  for (int i = 1; i <= 30; ++i) {
    FieldGenerator::TesselateQuad(chunk, 1.0, {0, 0, 0}, {double(i), 0, 0}, {double(i), 3, 0}, {0, 3, 0});
  }
  done = true;
  reader.join();
  EXPECT_EQ(torn, 0);
  EXPECT_EQ(chunk->rows, 31);
}
