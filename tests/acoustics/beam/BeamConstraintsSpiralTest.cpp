#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "acoustics/beam/BeamConstraintsFactory.h"
#include "acoustics/beam/BeamConstraintsSpiralImpl.h"
#include "tests/acoustics/beam/BeamTestSupport.h"

namespace vornsys::acoustics {
namespace {

using math::Angle;
using testing::ChangeCounter;
using testing::Deg;
using Vec3 = BeamConstraints::Vec3;

constexpr double kTolerance = 5e-6;  // the worked numbers carry 5 decimals

std::shared_ptr<BeamConstraintsSpiralImpl> makeSpiral() {
  return std::dynamic_pointer_cast<BeamConstraintsSpiralImpl>(
      BeamConstraintsFactory::instance().getBeamConstraints(BeamSteer::AsymmetricSpiral));
}

void expectPoint(const Vec3& actual, double x, double y, double tolerance, const char* name) {
  EXPECT_NEAR(actual.x, x, tolerance) << name;
  EXPECT_NEAR(actual.y, y, tolerance) << name;
}

TEST(BeamConstraintsSpiralTest, RegionOfTheDefaultAim) {
  auto spiral = makeSpiral();
  ASSERT_NE(spiral, nullptr);
  expectPoint(spiral->getVertex0(), 0.0, 0.0, 0.0, "v0");
  expectPoint(spiral->getVertex1(), 15.0, 0.0, 1e-12, "v1");
  expectPoint(spiral->getVertex2(), 15.0, -5.459553513993035, 1e-12, "v2");
  expectPoint(spiral->getVertex3(), 5.25, -3.75, 1e-12, "v3");
  expectPoint(spiral->getVertex4(), 1.4, 0.0, 1e-12, "v4");
  expectPoint(spiral->getVertex5(), 1.4, -1.0, 1e-12, "v5");
  // The default bottom aim is the top aim point's corner and counts as valid.
  EXPECT_TRUE(spiral->isValid(spiral->getBottomAngle(), spiral->getBottomDistance()));
  EXPECT_FALSE(spiral->canSteer());
  EXPECT_FALSE(spiral->canSpread());
  EXPECT_FALSE(spiral->canSmooth());
}

// One module, top aim 5 degrees at 15 m.
class SpiralOneModule : public ::testing::Test {
 protected:
  void SetUp() override {
    spiral = makeSpiral();
    spiral->setModuleCount(1);
    Angle top = Deg(5);
    double distance = 15.0;
    ASSERT_TRUE(spiral->setTopValues(top, distance));
  }
  std::shared_ptr<BeamConstraintsSpiralImpl> spiral;
};

TEST_F(SpiralOneModule, VerticesFollowTheTopAim) {
  expectPoint(spiral->getVertex1(), 14.94292, 2.29134, kTolerance, "v1");
  expectPoint(spiral->getVertex2(), 14.94292, -5.43878, kTolerance, "v2");
  expectPoint(spiral->getVertex3(), 5.23002, -3.13801, kTolerance, "v3");
  expectPoint(spiral->getVertex4(), 1.4, 0.21467, kTolerance, "v4");
  expectPoint(spiral->getVertex5(), 1.4, -0.84, kTolerance, "v5");

  // Drawing the region for the current top aim gives the same corners in order.
  Vec3 p[5];
  spiral->getPointsFromTopValues(spiral->getTopAngle(), spiral->getTopDistance(), p[0], p[1], p[2], p[3], p[4]);
  const Vec3 stored[5] = {spiral->getVertex5(), spiral->getVertex4(), spiral->getVertex1(), spiral->getVertex2(),
                          spiral->getVertex3()};
  for (int i = 0; i < 5; ++i) expectPoint(p[i], stored[i].x, stored[i].y, 1e-12, "p");
}

TEST_F(SpiralOneModule, NearestValidPoints) {
  // The pair setter stores the distance first, against the angle stored by the row
  // before: beyond the far edge, the corrected 14.94292 m at the stored -28.4 degrees
  // lies below the lower edge and is moved onto it (14.16716 m) before 0 degrees is stored.
  struct Row {
    double angle, distance, expectedAngle, expectedDistance, storedDistance;
  };
  const Row rows[] = {
      {-10, 10, -10, 10, 10},                  // inside: unchanged
      {-60, 10, -28.40009, 7.10604, 7.10604},  // below the lower edge
      {0, 20, 0, 14.94292, 14.16716},          // beyond the far edge
      {-10, 1, -7.07054, 1.41073, 1.41073},    // too close to the column
  };
  for (const Row& row : rows) {
    const bool inside = row.angle == row.expectedAngle && row.distance == row.expectedDistance;
    EXPECT_EQ(spiral->isValid(Deg(row.angle), row.distance), inside) << row.angle;
    if (inside) continue;
    Angle angle = Deg(row.angle);
    double distance = row.distance;
    spiral->closestValidPoint(angle, distance);
    EXPECT_NEAR(angle.Degrees(), row.expectedAngle, kTolerance) << row.angle;
    EXPECT_NEAR(distance, row.expectedDistance, kTolerance) << row.angle;

    // The setter moves the aim the same way, reports the correction and writes back what
    // it stored.
    Angle given = Deg(row.angle);
    double givenDistance = row.distance;
    ChangeCounter counter(*spiral);
    EXPECT_FALSE(spiral->setBottomValues(given, givenDistance));
    EXPECT_NEAR(given.Degrees(), row.expectedAngle, kTolerance);
    EXPECT_NEAR(givenDistance, row.storedDistance, kTolerance);
    EXPECT_NEAR(spiral->getBottomAngle().Degrees(), row.expectedAngle, kTolerance);
    EXPECT_NEAR(spiral->getBottomDistance(), row.storedDistance, kTolerance);
    EXPECT_GE(counter.take(), 1);
  }
}

TEST_F(SpiralOneModule, ValidBottomAimIsStoredAsGiven) {
  Angle angle = Deg(-10);
  double distance = 10.0;
  ChangeCounter counter(*spiral);
  EXPECT_TRUE(spiral->setBottomValues(angle, distance));
  EXPECT_NEAR(spiral->getBottomAngle().Degrees(), -10.0, 1e-12);
  EXPECT_EQ(spiral->getBottomDistance(), 10.0);
  EXPECT_EQ(counter.take(), 2);  // distance, then angle
  EXPECT_TRUE(spiral->setBottomValues(angle, distance));
  EXPECT_EQ(counter.take(), 0);

  // Dragged across the region: the distance goes first, and the new distance at the old
  // angle lies below the lower edge, so it is moved onto the edge (14.17899 m from the
  // column) before the new angle is stored. The pair given was valid; the caller is
  // given back what was stored.
  angle = Deg(-28);
  distance = 7.0;
  ASSERT_TRUE(spiral->setBottomValues(angle, distance));
  angle = Deg(0);
  distance = 14.9;
  EXPECT_TRUE(spiral->setBottomValues(angle, distance));
  EXPECT_NEAR(spiral->getBottomAngle().Degrees(), 0.0, 1e-12);
  EXPECT_NEAR(spiral->getBottomDistance(), 14.1789935266763, 1e-9);
  EXPECT_EQ(angle.Radians(), spiral->getBottomAngle().Radians());
  EXPECT_EQ(distance, spiral->getBottomDistance());
}

// Bottom aims dragged with the pair setter, the stored values worked out step by step from
// the region's corners: first the pair is moved into the region when it lies outside, then
// the distance is stored against the angle stored before (and moved onto the boundary if
// that point lies outside), then the angle against the distance now stored.
TEST(BeamConstraintsSpiralTest, BottomDragsStoreTheDistanceFirstAndReportWhatWasStored) {
  struct Row {
    const char* what;
    unsigned modules;
    double topDeg, topDistance;        // asked for
    bool fromStart;                    // bottom first set to -30 degrees at 4 m
    double bottomDeg, bottomDistance;  // dragged to
    bool valid;
    double storedTopDeg, storedTopDistance, storedBottomDeg, storedBottomDistance;
  };
  const Row rows[] = {
      // 20 m at the old -30 degrees lies below the lower edge: the distance of the nearest
      // edge point is kept for the new angle.
      {"far drag", 3, 5, 30.0, true, -20, 20.0, true, 5, 30.0, -20, 19.2222505316054},
      {"farther drag", 3, 5, 30.0, true, -10, 25.0, true, 5, 30.0, -10, 23.3385679106781},
      {"beyond the far edge", 3, 5, 30.0, true, 0, 40.0, false, 5, 30.0, 0, 27.449797382916},
      // The corrected pair (-20 degrees at 8.32738 m) lies on the far edge; its distance
      // at the stored angle (0 degrees) lies beyond it and is moved onto it first.
      {"onto the far edge", 2, 12, 8.0, false, -20, 12.0, false, 12, 8.0, -20, 7.82518080587045},
      // The top aim is clamped to 20 degrees at 1.4 m; the bottom aim ends mirrored below
      // it, both aim points at the same horizontal distance.
      {"short top aim", 3, 30, 0.5, false, -70, 100.0, false, 20, 1.4, -20, 1.4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    auto spiral = makeSpiral();
    spiral->setModuleCount(row.modules);
    Angle top = Deg(row.topDeg);
    double topDistance = row.topDistance;
    spiral->setTopValues(top, topDistance);
    if (row.fromStart) {
      Angle start = Deg(-30);
      double startDistance = 4.0;
      ASSERT_TRUE(spiral->setBottomValues(start, startDistance));
    }
    Angle bottom = Deg(row.bottomDeg);
    double bottomDistance = row.bottomDistance;
    Angle steer = Deg(3);
    Angle spread = Deg(3);
    EXPECT_EQ(spiral->setBottomValues(bottom, bottomDistance, steer, spread), row.valid);
    EXPECT_NEAR(spiral->getTopAngle().Degrees(), row.storedTopDeg, 1e-12);
    EXPECT_NEAR(spiral->getTopDistance(), row.storedTopDistance, 1e-12);
    EXPECT_NEAR(spiral->getBottomAngle().Degrees(), row.storedBottomDeg, 1e-9);
    EXPECT_NEAR(spiral->getBottomDistance(), row.storedBottomDistance, 1e-9);
    // What the caller (the view, undo) is told is exactly what was stored.
    EXPECT_EQ(bottom.Radians(), spiral->getBottomAngle().Radians());
    EXPECT_EQ(bottomDistance, spiral->getBottomDistance());
    EXPECT_EQ(steer.Radians(), 0.0);
    EXPECT_EQ(spread.Radians(), 0.0);
    EXPECT_TRUE(spiral->isValid(spiral->getBottomAngle(), spiral->getBottomDistance()));
  }
}

TEST_F(SpiralOneModule, SingleValueSettersCorrectTheirOwnValue) {
  spiral->loadValues(Deg(5), 15.0, Deg(-10), 10.0);
  Angle angle = Deg(-60);
  EXPECT_FALSE(spiral->setBottomAngle(angle));
  EXPECT_TRUE(spiral->isValid(spiral->getBottomAngle(), spiral->getBottomDistance()));
  EXPECT_GT(angle.Degrees(), -60.0);
  // The corrected angle at the stored 10 m lies below the lower edge, so the check after
  // storing moves the point once more: the caller is given what was stored.
  EXPECT_EQ(angle.Radians(), spiral->getBottomAngle().Radians());

  spiral->loadValues(Deg(5), 15.0, Deg(0), 10.0);
  EXPECT_FALSE(spiral->setBottomDistance(20.0));
  EXPECT_NEAR(spiral->getBottomDistance(), 14.94292, kTolerance);
  EXPECT_TRUE(spiral->isValid(spiral->getBottomAngle(), spiral->getBottomDistance()));
}

TEST(BeamConstraintsSpiralTest, TopAngleLimitAndLowerCornersByModuleCount) {
  auto spiral = makeSpiral();
  spiral->setModuleCount(1);
  EXPECT_NEAR(spiral->getMaxTopAngle().Degrees(), 15.0, 1e-12);
  EXPECT_NEAR(spiral->getMinTopAngle().Degrees(), -20.0, 1e-12);
  EXPECT_NEAR(spiral->getMinBottomAngle().Degrees(), -50.0, 1e-12);
  spiral->setModuleCount(3);
  EXPECT_NEAR(spiral->getMaxTopAngle().Degrees(), 20.0, 1e-12);

  spiral->setModuleCount(2);
  Angle top = Deg(0);
  double distance = 10.0;
  spiral->setTopValues(top, distance);
  expectPoint(spiral->getVertex1(), 10.0, 1.968000054359436, 1e-12, "v1");
  expectPoint(spiral->getVertex3(), 3.75, -2.6, 1e-12, "v3");
  expectPoint(spiral->getVertex5(), 1.4, -0.9706666666666666, 1e-12, "v5");
  // The direction of the top aim point seen from the bottom of the column.
  EXPECT_NEAR(spiral->getMaxBottomAngle().Radians(), std::atan(1.968000054359436 / 10.0), 1e-15);
}

TEST(BeamConstraintsSpiralTest, ModuleCountRefreshesTheRegionEvenWhenUnchanged) {
  auto spiral = makeSpiral();
  ChangeCounter counter(*spiral);
  EXPECT_TRUE(spiral->setModuleCount(3));
  EXPECT_EQ(counter.take(), 1);
  EXPECT_NEAR(spiral->getVertex1().y, 2.952000081539154, 1e-12);
  EXPECT_TRUE(spiral->setModuleCount(3));
  EXPECT_EQ(counter.take(), 0);
}

// Whatever the top aim and wherever the bottom aim is dragged, the point the region
// offers as nearest valid one is itself valid, and the stored bottom aim ends inside.
TEST(BeamConstraintsSpiralTest, NearestValidPointIsAlwaysValid) {
  auto spiral = makeSpiral();
  int corrected = 0;
  for (unsigned modules = 1; modules <= 3; ++modules) {
    spiral->setModuleCount(modules);
    for (double topDeg : {-20.0, -7.5, 0.0, 5.0, 12.0}) {
      for (double topDistance : {1.5, 3.0, 8.0, 15.0, 40.0}) {
        spiral->loadValues(Deg(topDeg), topDistance, Deg(0), 1.5);
        for (double angleDeg = -85.0; angleDeg <= 85.0; angleDeg += 8.5) {
          for (double distance : {0.3, 1.2, 2.0, 4.5, 9.0, 14.0, 30.0, 60.0}) {
            Angle angle = Deg(angleDeg);
            double d = distance;
            if (spiral->isValid(angle, d)) continue;
            spiral->closestValidPoint(angle, d);
            ++corrected;
            EXPECT_TRUE(spiral->isValid(angle, d))
                << modules << " modules, top " << topDeg << " deg at " << topDistance << " m, bottom " << angleDeg
                << " deg at " << distance << " m";
            Angle stored = Deg(angleDeg);
            double storedDistance = distance;
            spiral->setBottomValues(stored, storedDistance);
            EXPECT_TRUE(spiral->isValid(spiral->getBottomAngle(), spiral->getBottomDistance()));
          }
        }
      }
    }
  }
  EXPECT_GT(corrected, 1000);
}

TEST(BeamConstraintsSpiralTest, RaisingTheTopAimKeepsTheStoredBottomAimInside) {
  auto spiral = makeSpiral();
  spiral->setModuleCount(1);
  Angle bottom = Deg(-30);
  double distance = 6.0;
  spiral->setBottomValues(bottom, distance);
  ASSERT_TRUE(spiral->isValid(spiral->getBottomAngle(), spiral->getBottomDistance()));
  Angle top = Deg(-15);
  double topDistance = 3.0;
  spiral->setTopValues(top, topDistance);
  EXPECT_TRUE(spiral->isValid(spiral->getBottomAngle(), spiral->getBottomDistance()));
  EXPECT_LE(spiral->getBottomDistance(), 6.0);
}

}  // namespace
}  // namespace vornsys::acoustics
