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
  spiral->getPointsFromTopValues(spiral->getTopAngle(), spiral->getTopDistance(), p[0], p[1],
                                 p[2], p[3], p[4]);
  const Vec3 stored[5] = {spiral->getVertex5(), spiral->getVertex4(), spiral->getVertex1(),
                          spiral->getVertex2(), spiral->getVertex3()};
  for (int i = 0; i < 5; ++i) expectPoint(p[i], stored[i].x, stored[i].y, 1e-12, "p");
}

TEST_F(SpiralOneModule, NearestValidPoints) {
  struct Row { double angle, distance, expectedAngle, expectedDistance; };
  const Row rows[] = {
      {-10, 10, -10, 10},                  // inside: unchanged
      {-60, 10, -28.40009, 7.10604},       // below the lower edge
      {0, 20, 0, 14.94292},                // beyond the far edge
      {-10, 1, -7.07054, 1.41073},         // too close to the column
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

    // The setter moves the aim the same way, writes it back and reports the correction.
    Angle given = Deg(row.angle);
    double givenDistance = row.distance;
    ChangeCounter counter(*spiral);
    EXPECT_FALSE(spiral->setBottomValues(given, givenDistance));
    EXPECT_NEAR(given.Degrees(), row.expectedAngle, kTolerance);
    EXPECT_NEAR(givenDistance, row.expectedDistance, kTolerance);
    EXPECT_NEAR(spiral->getBottomAngle().Degrees(), row.expectedAngle, kTolerance);
    EXPECT_NEAR(spiral->getBottomDistance(), row.expectedDistance, kTolerance);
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

  // Dragged across the region: the new distance at the old angle lies outside, yet the
  // valid pair is stored as given.
  angle = Deg(-28);
  distance = 7.0;
  ASSERT_TRUE(spiral->setBottomValues(angle, distance));
  angle = Deg(0);
  distance = 14.9;
  EXPECT_TRUE(spiral->setBottomValues(angle, distance));
  EXPECT_NEAR(spiral->getBottomAngle().Degrees(), 0.0, 1e-12);
  EXPECT_EQ(spiral->getBottomDistance(), 14.9);
}

TEST_F(SpiralOneModule, SingleValueSettersCorrectTheirOwnValue) {
  spiral->loadValues(Deg(5), 15.0, Deg(-10), 10.0);
  Angle angle = Deg(-60);
  EXPECT_FALSE(spiral->setBottomAngle(angle));
  EXPECT_TRUE(spiral->isValid(spiral->getBottomAngle(), spiral->getBottomDistance()));
  EXPECT_GT(angle.Degrees(), -60.0);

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
                << modules << " modules, top " << topDeg << " deg at " << topDistance
                << " m, bottom " << angleDeg << " deg at " << distance << " m";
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
