#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "acoustics/beam/BeamConstraintsAsymImpl.h"
#include "acoustics/beam/BeamConstraintsFactory.h"
#include "acoustics/beam/BeamConstraintsSpiralImpl.h"
#include "acoustics/beam/BeamConstraintsSymImpl.h"
#include "tests/acoustics/beam/BeamTestSupport.h"

namespace vornsys::acoustics {
namespace {

using math::Angle;
using testing::ChangeCounter;
using testing::Deg;

constexpr double kDegreeTolerance = 5e-6;  // the worked numbers carry 5 decimals
constexpr double kModuleLength = 0.984000027179718;

std::shared_ptr<BeamConstraintsImpl> make(int algorithm) {
  return BeamConstraintsFactory::instance().getBeamConstraints(static_cast<BeamSteer::BeamAlgorithm>(algorithm));
}

TEST(BeamConstraintsFactoryTest, MakesTheAlgorithmsConstraintsInitialised) {
  EXPECT_EQ(make(0), nullptr);
  EXPECT_EQ(make(4), nullptr);
  auto sym = make(1);
  auto asym = make(2);
  auto spiral = make(3);
  ASSERT_NE(std::dynamic_pointer_cast<BeamConstraintsSymImpl>(sym), nullptr);
  ASSERT_NE(std::dynamic_pointer_cast<BeamConstraintsAsymImpl>(asym), nullptr);
  ASSERT_NE(std::dynamic_pointer_cast<BeamConstraintsSpiralImpl>(spiral), nullptr);

  // Defaults: both aims horizontal at 15 m, no module count yet; the steering and
  // spreading follow from the aims (top aim point seen from half a module below).
  struct Row {
    std::shared_ptr<BeamConstraintsImpl> c;
    double steerDeg;
    double spreadDeg;
    bool smoothing;
  };
  const Row rows[] = {{sym, 0.9393140559908607, 1.8786281119817214, false},
                      {asym, 1.8786281119817214, 0.0, true},
                      {spiral, 0.0, 0.0, false}};
  for (const Row& row : rows) {
    EXPECT_NEAR(row.c->getSteering().Degrees(), row.steerDeg, 1e-12);
    EXPECT_NEAR(row.c->getSpreading().Degrees(), row.spreadDeg, 1e-12);
    EXPECT_EQ(row.c->getSmoothing(), row.smoothing);
    EXPECT_EQ(row.c->getModuleCount(), 0u);
    EXPECT_EQ(row.c->getArrayLength(), 0.0);
    EXPECT_EQ(row.c->getTopDistance(), 15.0);
    EXPECT_EQ(row.c->getBottomDistance(), 15.0);
    EXPECT_EQ(row.c->getTopAngle().Radians(), 0.0);
  }
  // Closed form of the symmetric default: half of atan(c / 15) with c half a module.
  EXPECT_NEAR(sym->getSteering().Radians(), std::atan(kModuleLength / 2 / 15.0) / 2, 1e-15);
}

TEST(BeamConstraintsTest, StaticLimitsAndSpreadLimitPerModuleCount) {
  EXPECT_NEAR(BeamConstraints::steerMinimum().Degrees(), -20.0, 1e-12);
  EXPECT_NEAR(BeamConstraints::steerMaximum().Degrees(), 20.0, 1e-12);
  EXPECT_EQ(BeamConstraints::spreadMinimum().Radians(), 0.0);
  auto sym = make(1);
  EXPECT_NEAR(sym->spreadMaximum().Degrees(), 30.0, 1e-12);  // no count yet
  const double expected[] = {30.0, 30.0, 40.0, 40.0, 40.0};
  for (unsigned modules = 0; modules <= 4; ++modules) {
    sym->setModuleCount(modules);
    EXPECT_NEAR(sym->spreadMaximum().Degrees(), expected[modules], 1e-12) << modules;
  }
  EXPECT_TRUE(sym->isValidSteering(Deg(20).Radians()));
  EXPECT_FALSE(sym->isValidSteering(Deg(20.001).Radians()));
  EXPECT_TRUE(sym->isValidSpreading(Deg(40).Radians()));
  EXPECT_FALSE(sym->isValidSpreading(-1e-9));
}

// Accepted, clamped and unchanged values: what is stored, written back and announced.
TEST(BeamConstraintsTest, SteeringSettersClampWriteBackAndAnnounceRealChangesOnly) {
  auto sym = make(1);
  auto spiral = make(3);
  struct Row {
    BeamConstraintsImpl* c;
    double given;
    double stored;
    bool accepted;
    int notifications;
  };
  const double max = 0.3490658503988659;
  const Row rows[] = {
      {sym.get(), 0.5, max, false, 1},        // clamped to +20 degrees
      {sym.get(), 0.5, max, false, 0},        // clamped to the value already stored
      {sym.get(), 0.1, 0.1, true, 1},         // accepted
      {sym.get(), 0.1, 0.1, true, 0},         // unchanged
      {sym.get(), -0.5, -max, false, 1},      // clamped to -20 degrees
      {spiral.get(), 0.5, 0.0, false, 0},     // the spiral can't steer: 0, already stored
      {spiral.get(), 1e-16, 1e-16, true, 0},  // approximately 0: accepted, stored 0 stays
  };
  for (const Row& row : rows) {
    ChangeCounter counter(*row.c);
    Angle steer(row.given);
    EXPECT_EQ(row.c->setSteering(steer), row.accepted) << row.given;
    EXPECT_EQ(steer.Radians(), row.stored) << row.given;
    EXPECT_EQ(counter.take(), row.notifications) << row.given;
  }
  EXPECT_EQ(spiral->getSteering().Radians(), 0.0);
  Angle spread(0.2);
  EXPECT_FALSE(spiral->setSpreading(spread));
  EXPECT_EQ(spread.Radians(), 0.0);
}

TEST(BeamConstraintsTest, SpreadingFollowsTheModuleCountsLimit) {
  auto sym = make(1);
  ChangeCounter counter(*sym);
  EXPECT_TRUE(sym->setModuleCount(1));
  EXPECT_EQ(counter.take(), 1);

  Angle spread = Deg(35);
  EXPECT_FALSE(sym->setSpreading(spread));
  EXPECT_NEAR(spread.Degrees(), 30.0, 1e-12);
  EXPECT_EQ(counter.take(), 1);

  sym->setModuleCount(2);
  counter.take();
  spread = Deg(35);
  EXPECT_TRUE(sym->setSpreading(spread));
  EXPECT_EQ(counter.take(), 1);

  // Back to one module: the stored spreading is clamped and announced once.
  EXPECT_TRUE(sym->setModuleCount(1));
  EXPECT_NEAR(sym->getSpreading().Degrees(), 30.0, 1e-12);
  EXPECT_EQ(counter.take(), 1);
}

TEST(BeamConstraintsTest, ModuleCountIsClampedToOneToThree) {
  auto sym = make(1);
  ChangeCounter counter(*sym);
  EXPECT_FALSE(sym->setModuleCount(0));
  EXPECT_EQ(sym->getModuleCount(), 1u);
  EXPECT_EQ(counter.take(), 1);
  EXPECT_FALSE(sym->setModuleCount(7));
  EXPECT_EQ(sym->getModuleCount(), 3u);
  EXPECT_NEAR(sym->getArrayLength(), 2.952000081539154, 1e-15);
  EXPECT_EQ(counter.take(), 1);
  EXPECT_TRUE(sym->setModuleCount(3));
  EXPECT_EQ(counter.take(), 0);
}

TEST(BeamConstraintsTest, DistancesKeepTheAimPointInFrontOfTheColumn) {
  auto sym = make(1);
  sym->loadValues(Deg(60), 15.0, Deg(0), 15.0);
  ChangeCounter counter(*sym);
  EXPECT_FALSE(sym->setTopDistance(2.0));
  EXPECT_NEAR(sym->getTopDistance(), 2.8, 1e-12);  // 1.4 / cos 60 degrees
  EXPECT_EQ(counter.take(), 1);
  EXPECT_FALSE(sym->setTopDistance(2.0));  // clamped to what is stored
  EXPECT_EQ(counter.take(), 0);
  EXPECT_TRUE(sym->setBottomDistance(1.4));
  EXPECT_NEAR(sym->getBottomDistance(), 1.4, 1e-15);
  EXPECT_FALSE(sym->setBottomDistance(1.0));
  EXPECT_EQ(counter.take(), 1);
}

TEST(BeamConstraintsTest, LoadValuesRestoresExactlyAndAlwaysAnnounces) {
  auto sym = make(1);
  ChangeCounter counter(*sym);
  sym->loadValues(Deg(80), 20.0, Deg(-10), 12.0);
  EXPECT_NEAR(sym->getTopAngle().Degrees(), 80.0, 1e-12);
  EXPECT_EQ(sym->getTopDistance(), 20.0);
  EXPECT_EQ(sym->getBottomDistance(), 12.0);
  sym->loadValues(Deg(80), 20.0, Deg(-10), 12.0);
  EXPECT_EQ(counter.take(), 2);
}

// Saved distances: 0 is restored as it is and means no aim point (no steering or spreading
// can be derived from it, and the saved angles stay through every later update); a value
// with no meaning (negative, NaN, infinite) becomes the smallest distance for its angle.
TEST(BeamConstraintsTest, LoadedDistancesZeroKeptOthersWithoutMeaningReplaced) {
  const double minimum = 1.4 / std::cos(Deg(5).Radians());
  struct Row {
    double loaded;
    double stored;
  };
  const Row rows[] = {
      {0.0, 0.0}, {-10.0, minimum}, {std::nan(""), minimum}, {HUGE_VAL, minimum}, {-HUGE_VAL, minimum}};
  for (int algorithm = 1; algorithm <= 3; ++algorithm) {
    for (const Row& row : rows) {
      SCOPED_TRACE(::testing::Message() << "algorithm " << algorithm << ", distance " << row.loaded);
      auto c = make(algorithm);
      c->setModuleCount(2);
      const double steerBefore = c->getSteering().Radians();
      c->loadValues(Deg(5), row.loaded, Deg(-5), row.loaded);
      EXPECT_EQ(c->getTopDistance(), row.stored);
      if (algorithm != 3) {
        EXPECT_EQ(c->getBottomDistance(), row.stored);  // the spiral's region moves it
      }
      EXPECT_NEAR(c->getTopAngle().Degrees(), 5.0, 1e-12);

      // Steering and spreading: the top aim point seen from c below the top of the column.
      const double cValue = algorithm == 2 ? 0.85 : kModuleLength / 2;  // smoothing on, 2 modules
      const double d = row.stored;
      const double direction =
          std::atan((d * std::sin(Deg(5).Radians()) + cValue) / (d * std::cos(Deg(5).Radians())));
      switch (algorithm) {
        case 1:
          EXPECT_NEAR(c->getSteering().Radians(), d == 0 ? 0.0 : (direction + Deg(-5).Radians()) / 2, 1e-15);
          EXPECT_NEAR(c->getSpreading().Radians(), d == 0 ? 0.0 : direction - Deg(-5).Radians(), 1e-15);
          break;
        case 2:
          // No direction without a distance: the steering stays as it was.
          EXPECT_NEAR(c->getSteering().Radians(), d == 0 ? steerBefore : direction, 1e-15);
          EXPECT_EQ(c->getSpreading().Radians(), 0.0);
          break;
        default:
          EXPECT_EQ(c->getSteering().Radians(), 0.0);
          EXPECT_EQ(c->getSpreading().Radians(), 0.0);
      }

      // Later updates convert the steering back into angles through the distance.
      c->setSmoothing(!c->getSmoothing());
      c->setModuleCount(3);
      Angle steer = Deg(3);
      c->setSteering(steer);
      for (double value : {c->getTopAngle().Radians(), c->getBottomAngle().Radians(), c->getSteering().Radians(),
                           c->getSpreading().Radians(), c->getBottomDistance()}) {
        EXPECT_TRUE(std::isfinite(value));
      }
      if (d == 0 && algorithm != 3) {
        EXPECT_NEAR(c->getTopAngle().Degrees(), 5.0, 1e-12) << "no top aim for a steering without a distance";
        EXPECT_NEAR(c->getBottomAngle().Degrees(), -5.0, 1e-12);
      }
    }
  }
}

// A loaded top distance shorter than the viewpoint offset below the top ray has no exact
// aim for a steering angle; the nearest one keeps the angles finite.
TEST(BeamConstraintsTest, LoadedDistanceShorterThanTheOffsetKeepsAnglesFinite) {
  for (int algorithm = 1; algorithm <= 2; ++algorithm) {
    auto c = make(algorithm);
    c->setModuleCount(2);
    c->loadValues(Deg(0), 0.2, Deg(-5), 10.0);
    EXPECT_EQ(c->getTopDistance(), 0.2);  // positive: restored as saved
    Angle steer = Deg(10);
    c->setSteering(steer);
    EXPECT_TRUE(std::isfinite(c->getTopAngle().Radians())) << algorithm;
    EXPECT_TRUE(std::isfinite(c->getSteering().Radians())) << algorithm;
  }
}

TEST(BeamConstraintsTest, AimPointsAndSmoothing) {
  auto sym = make(1);
  sym->setModuleCount(3);
  sym->loadValues(Deg(0), 15.0, Deg(-10), 10.0);
  const auto point = sym->getTopPoint();
  EXPECT_NEAR(point.x, 15.0, 1e-12);
  EXPECT_EQ(point.y, 0.0);
  EXPECT_NEAR(point.z, 2.952000081539154, 1e-12);
  const auto bottom = sym->getBottomPoint();
  EXPECT_NEAR(bottom.x, 10 * std::cos(Deg(10).Radians()), 1e-12);
  EXPECT_NEAR(bottom.z, -10 * std::sin(Deg(10).Radians()), 1e-12);

  ChangeCounter counter(*sym);
  sym->setSmoothing(true);
  sym->setSmoothing(true);
  EXPECT_EQ(counter.take(), 1);
}

TEST(BeamConstraintsSymTest, ConversionsBothWays) {
  auto sym = std::dynamic_pointer_cast<BeamConstraintsSymImpl>(make(1));
  sym->setModuleCount(1);
  sym->loadValues(Deg(10), 20.0, Deg(-10), 15.0);
  EXPECT_NEAR(sym->getSteering().Degrees(), 0.69095, kDegreeTolerance);
  EXPECT_NEAR(sym->getSpreading().Degrees(), 21.38189, kDegreeTolerance);

  Angle top(0.0);
  Angle bottom(0.0);
  sym->calcAnglesFromSteerSpread(sym->getSteering(), sym->getSpreading(), 20.0, top, bottom);
  EXPECT_NEAR(top.Degrees(), 10.0, 1e-9);
  EXPECT_NEAR(bottom.Degrees(), -10.0, 1e-9);

  // The same through the stored values: setting the steering again rebuilds the angles.
  Angle steer = sym->getSteering();
  Angle spread(sym->getSpreading().Radians() + 1e-3);
  sym->setSpreading(spread);
  spread = Angle(spread.Radians() - 1e-3);
  Angle topOut(0.0);
  Angle bottomOut(0.0);
  sym->setSpreading(spread, topOut, bottomOut);
  EXPECT_NEAR(topOut.Degrees(), 10.0, 1e-9);
  EXPECT_NEAR(bottomOut.Degrees(), -10.0, 1e-9);
  EXPECT_NEAR(sym->getSteering().Radians(), steer.Radians(), 1e-15);

  // A top distance of 0 can't be converted: the outputs stay as they were.
  Angle keptSteer(0.123);
  Angle keptSpread(0.456);
  sym->getSteerSpreadFromAngles(Deg(10), 0.0, Deg(-10), 15.0, keptSteer, keptSpread);
  EXPECT_EQ(keptSteer.Radians(), 0.123);
  EXPECT_EQ(keptSpread.Radians(), 0.456);
  sym->getSteerSpreadFromAngles(Deg(10), 20.0, Deg(-10), 99.0, keptSteer, keptSpread);
  EXPECT_NEAR(keptSteer.Degrees(), 0.69095, kDegreeTolerance);
}

TEST(BeamConstraintsSymTest, AngleLimits) {
  auto sym = make(1);
  sym->setModuleCount(1);
  sym->loadValues(Deg(10), 20.0, Deg(-10), 15.0);
  EXPECT_NEAR(sym->getMaxTopAngle().Degrees(), 20.0, kDegreeTolerance);
  EXPECT_NEAR(sym->getMinTopAngle().Degrees(), -13.65485, kDegreeTolerance);
  EXPECT_NEAR(sym->getMaxBottomAngle().Degrees(), 12.75049, kDegreeTolerance);
  EXPECT_NEAR(sym->getMinBottomAngle().Degrees(), -20.0, kDegreeTolerance);

  ChangeCounter counter(*sym);
  Angle top = Deg(25);
  EXPECT_FALSE(sym->setTopAngle(top));
  EXPECT_NEAR(top.Degrees(), 20.0, kDegreeTolerance);
  Angle bottom = Deg(-30);
  Angle steer(0.0);
  Angle spread(0.0);
  // With the top at 20 degrees the bottom may not lie more than the 30-degree spread
  // below it: clamped to -10, the value already stored, so nothing is announced.
  EXPECT_FALSE(sym->setBottomAngle(bottom, steer, spread));
  EXPECT_NEAR(bottom.Degrees(), -10.0, 1e-9);
  EXPECT_EQ(steer.Radians(), sym->getSteering().Radians());
  EXPECT_EQ(spread.Radians(), sym->getSpreading().Radians());
  EXPECT_EQ(counter.take(), 1);
}

TEST(BeamConstraintsAsymTest, SteeringFromTheTopAimDependsOnShadingAndLength) {
  auto asym = std::dynamic_pointer_cast<BeamConstraintsAsymImpl>(make(2));
  asym->setModuleCount(3);
  asym->loadValues(Deg(0), 15.0, Deg(-5), 15.0);
  EXPECT_NEAR(asym->getCvalue(), 1.35, 1e-15);
  EXPECT_NEAR(asym->getSteering().Degrees(), 5.14276, kDegreeTolerance);
  EXPECT_NEAR(asym->getSteering().Radians(), std::atan(1.35 / 15.0), 1e-15);
  asym->setSmoothing(false);
  EXPECT_NEAR(asym->getSteering().Degrees(), 1.87863, kDegreeTolerance);
  EXPECT_NEAR(asym->getTopAngle().Degrees(), 0.0, 1e-9);

  Angle spread = Deg(5);
  ChangeCounter counter(*asym);
  EXPECT_FALSE(asym->setSpreading(spread));
  EXPECT_EQ(spread.Radians(), 0.0);
  EXPECT_EQ(counter.take(), 0);

  // The inverse conversion with two shaded modules (c = 0.85 m).
  asym->setSmoothing(true);
  asym->setModuleCount(2);
  Angle top(0.0);
  asym->calcAnglesFromSteer(Deg(5), 15.0, top);
  Angle steer(0.0);
  asym->calcSteerFromAngle(top, 15.0, steer);
  EXPECT_NEAR(steer.Degrees(), 5.0, 1e-12);
  // Closed form: the top aim seen from c below is the steering direction.
  EXPECT_NEAR(top.Radians(), Deg(5).Radians() - std::asin(0.85 * std::cos(Deg(5).Radians()) / 15.0), 1e-14);
}

TEST(BeamConstraintsAsymTest, BottomAimNeverAboveTopAim) {
  auto asym = make(2);
  asym->setModuleCount(1);
  asym->loadValues(Deg(5), 15.0, Deg(-5), 15.0);
  Angle bottom = Deg(8);
  EXPECT_FALSE(asym->setBottomAngle(bottom));
  EXPECT_NEAR(bottom.Degrees(), 5.0, 1e-12);

  asym->loadValues(Deg(5), 15.0, Deg(-5), 15.0);
  Angle top = Deg(-8);
  EXPECT_TRUE(asym->setTopAngle(top));
  EXPECT_NEAR(asym->getBottomAngle().Degrees(), -8.0, 1e-12);

  // The top angle's limits are where the steering reaches +-20 degrees.
  Angle steep = Deg(40);
  EXPECT_FALSE(asym->setTopAngle(steep));
  EXPECT_NEAR(asym->getSteering().Degrees(), 20.0, 1e-9);
  Angle low = Deg(-60);
  EXPECT_FALSE(asym->setTopAngle(low));
  EXPECT_NEAR(asym->getSteering().Degrees(), -20.0, 1e-9);
  // The bottom aim may go as low as the top aim's lowest limit.
  EXPECT_NEAR(asym->getMinBottomAngle().Radians(), asym->getMinTopAngle().Radians(), 0.0);
  EXPECT_NEAR(asym->getMaxBottomAngle().Radians(), asym->getTopAngle().Radians(), 0.0);
}

// Changing the module count keeps the asymmetric beam's steering and moves its top aim:
// an unaimed beam taken from one to three modules gets the top angle that the
// three-module offset gives for the same steering.
TEST(BeamConstraintsAsymTest, ModuleCountKeepsSteeringAndMovesTheTopAim) {
  auto asym = make(2);
  const double steer = asym->getSteering().Radians();
  ChangeCounter counter(*asym);
  asym->setModuleCount(1);
  EXPECT_EQ(counter.take(), 2);  // the top angle moved, then the count itself
  asym->setModuleCount(3);
  EXPECT_EQ(counter.take(), 2);
  EXPECT_NEAR(asym->getSteering().Radians(), steer, 1e-12);
  EXPECT_NEAR(asym->getSteering().Degrees(), 1.8786281119817214, 1e-9);
  const double expectedTop = steer - std::asin(1.35 * std::cos(steer) / 15.0);
  EXPECT_NEAR(asym->getTopAngle().Radians(), expectedTop, 1e-12);
}

}  // namespace
}  // namespace vornsys::acoustics
