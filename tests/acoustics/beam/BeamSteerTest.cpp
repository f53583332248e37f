#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>

#include "acoustics/beam/BeamConstraintsAsymImpl.h"
#include "acoustics/beam/BeamConstraintsImpl.h"
#include "acoustics/beam/BeamSteerAsymImpl.h"
#include "acoustics/beam/BeamSteerFactory.h"
#include "acoustics/beam/BeamSteerSpiralImpl.h"
#include "acoustics/beam/BeamSteerSymImpl.h"
#include "acoustics/math/CoverageMapFreqs.h"
#include "tests/acoustics/beam/BeamColumn.h"
#include "tests/acoustics/beam/BeamTestSupport.h"

namespace vornsys::acoustics {
namespace {

using math::Angle;
using testing::ChangeCounter;
using testing::Column;
using testing::Deg;

std::shared_ptr<BeamSteerImpl> makeBeam(int algorithm) {
  return std::dynamic_pointer_cast<BeamSteerImpl>(
      BeamSteerFactory::instance().createBeam(static_cast<BeamSteer::BeamAlgorithm>(algorithm)));
}

BeamConstraintsImpl& constraintsOf(BeamSteerImpl& beam) {
  return dynamic_cast<BeamConstraintsImpl&>(*beam.getConstraints());
}

TEST(BeamSteerFactoryTest, MakesEmptyBeamsOfTheThreeAlgorithms) {
  EXPECT_EQ(BeamSteerFactory::instance().createBeam(static_cast<BeamSteer::BeamAlgorithm>(0)), nullptr);
  EXPECT_EQ(BeamSteerFactory::instance().createBeam(static_cast<BeamSteer::BeamAlgorithm>(4)), nullptr);
  for (int algorithm = 1; algorithm <= 3; ++algorithm) {
    auto beam = makeBeam(algorithm);
    ASSERT_NE(beam, nullptr);
    EXPECT_EQ(beam->getAlgorithm(), algorithm);
    EXPECT_EQ(beam->getNumLoudspeakers(), 0u);
    EXPECT_EQ(beam->getNumDrivers(), 0u);
    EXPECT_TRUE(beam->getDriverInformation().empty());
    EXPECT_EQ(beam->getBeamGain(), 0.0);
    EXPECT_EQ(beam->getMinModuleCount(), 1u);
    EXPECT_EQ(beam->getMaxModuleCount(), 3u);
    EXPECT_EQ(beam->getArrayEqMagnitudes(), std::vector<double>(28, 1.0));
    beam->calculateBeam();  // no modules: nothing happens
    EXPECT_TRUE(beam->getDriverInformation().empty());
  }
  EXPECT_NE(std::dynamic_pointer_cast<BeamConstraintsAsymImpl>(makeBeam(2)->getConstraints()), nullptr);
}

TEST(BeamSteerTest, BeamGainIsClampedAndRecalculatesOnlyOnAChange) {
  auto beam = makeBeam(1);
  Column column(1);
  column.feed(*beam);
  ChangeCounter calculations(*beam);
  struct Row {
    double given, stored;
    int calculations;
  };
  const Row rows[] = {{15.0, 10.0, 1}, {10.0, 10.0, 0}, {-12.0, -10.0, 1}, {3.5, 3.5, 1}, {3.5, 3.5, 0}};
  for (const Row& row : rows) {
    beam->setBeamGain(row.given);
    EXPECT_EQ(beam->getBeamGain(), row.stored) << row.given;
    EXPECT_EQ(calculations.take(), row.calculations) << row.given;
  }
}

TEST(BeamSteerTest, ModulesFeedTheConstraintsModuleCount) {
  auto beam = makeBeam(1);
  Column column(3);
  beam->addLoudspeaker(nullptr);
  beam->removeLoudspeaker(nullptr);
  EXPECT_EQ(beam->getNumLoudspeakers(), 0u);
  for (const auto& module : column.modules) beam->addLoudspeaker(module.get());
  EXPECT_EQ(constraintsOf(*beam).getModuleCount(), 3u);
  EXPECT_EQ(beam->getNumDrivers(), 36u);
  beam->removeLoudspeaker(column.modules[1].get());
  EXPECT_EQ(constraintsOf(*beam).getModuleCount(), 2u);
  beam->clearLoudspeakers();
  EXPECT_EQ(beam->getNumLoudspeakers(), 0u);
  EXPECT_EQ(constraintsOf(*beam).getModuleCount(), 1u);
}

TEST(BeamSteerTest, DriverRecordsRunTopModuleFirstInModelOrder) {
  auto beam = makeBeam(2);
  Column column(2);
  for (const auto& module : column.modules) beam->addLoudspeaker(module.get());
  beam->setupDrivers();
  const auto records = beam->getDriverInformation();
  ASSERT_EQ(records.size(), 24u);
  const auto heights = testing::evenDriverHeights();
  for (size_t i = 0; i < records.size(); ++i) {
    const size_t module = i / 12;
    EXPECT_EQ(records[i].moduleIndex, module);
    EXPECT_EQ(records[i].transducerIndex, i % 12);
    EXPECT_DOUBLE_EQ(records[i].position, heights[i % 12] - module * testing::kModuleLength);
    EXPECT_EQ(records[i].delay, 0.0);
    EXPECT_EQ(records[i].gain, 1.0);
  }
}

// Symmetric beam: a table of aims and what the delays must look like.
class SymmetricBeam : public ::testing::Test {
 protected:
  void SetUp() override {
    beam = std::dynamic_pointer_cast<BeamSteerSymImpl>(makeBeam(1));
    column.feed(*beam);
  }
  void aim(double steerDeg, double spreadDeg) {
    Angle spread = Deg(spreadDeg);
    constraintsOf(*beam).setSpreading(spread);
    Angle steer = Deg(steerDeg);
    constraintsOf(*beam).setSteering(steer);
  }
  std::shared_ptr<BeamSteerSymImpl> beam;
  Column column{2};
};

TEST_F(SymmetricBeam, NoSteeringNoSpreadingMeansNoDelaysAndNoShading) {
  aim(0.0, 0.0);
  for (const auto& record : beam->getDriverInformation()) {
    EXPECT_EQ(record.delay, 0.0);
    EXPECT_EQ(record.gain, 0.0);  // smoothing off: unshaded
  }
}

TEST_F(SymmetricBeam, SteeringDelaysGrowWithHeightInTheSteeringDirection) {
  const double inverseSpeed = beam->getSpeedOfSoundInv();
  for (double steerDeg : {10.0, -10.0}) {
    aim(steerDeg, 0.9);  // at most a degree of spreading adds nothing
    const auto records = beam->getDriverInformation();
    const double top = records.front().position;
    const double bottom = records.back().position;
    for (const auto& record : records) {
      EXPECT_EQ(record.spreadDelay, 0.0);
      // Closed form: the extra path of a plane wave leaving at the steering angle.
      const double reference = steerDeg > 0 ? bottom : top;
      EXPECT_NEAR(record.delay, std::sin(Deg(steerDeg).Radians()) * (record.position - reference) * inverseSpeed,
                  1e-15)
          << steerDeg;
    }
    EXPECT_EQ(steerDeg > 0 ? records.back().delay : records.front().delay, 0.0);
    EXPECT_GT(steerDeg > 0 ? records.front().delay : records.back().delay, 0.0);
  }
}

// The column acts as a convex arc: the middle drivers fire first, the ends last, by the
// arc's sag, the arc's radius following from the target arc angle.
TEST_F(SymmetricBeam, SpreadingCurvesTheWavefrontLikeAnArc) {
  aim(0.0, 20.0);
  const auto records = beam->getDriverInformation();
  const double arc = beam->getTargetArcAngle().Radians();
  const double length = records.front().position - records.back().position;
  const double radius = length / (2 * std::sin(arc / 2));
  const double inverseSpeed = beam->getSpeedOfSoundInv();
  const auto sag = [radius](double z) { return radius - std::sqrt(radius * radius - z * z); };
  const double middleSag = sag(records[11].position);  // nearest the middle
  for (const auto& record : records) {
    EXPECT_NEAR(record.spreadDelay, (sag(record.position) - middleSag) * inverseSpeed, 1e-15);
    EXPECT_NEAR(record.delay, record.spreadDelay, 1e-15);
  }
  EXPECT_EQ(records[11].delay, 0.0);
  EXPECT_EQ(records[12].delay, 0.0);
  EXPECT_NEAR(records.front().delay, records.back().delay, 1e-15);
  EXPECT_GT(records.front().delay, records[5].delay);
}

TEST(BeamSteerSymTest, TargetArcAngle) {
  struct Row {
    int modules;
    bool smoothing;
    double spreadDeg;
    double arcDeg;
  };
  const Row rows[] = {
      {1, false, 20.0, 24.91246},
      // The fitted quadratic, evaluated here from its coefficients.
      {2, true, 30.0, 0.0076287 * 900 + 0.95441 * 30 + 3.2146},
      {3, false, 40.0, 0.0041977 * 1600 + 0.78615 * 40 + 1.3001},
  };
  for (const Row& row : rows) {
    auto beam = std::dynamic_pointer_cast<BeamSteerSymImpl>(makeBeam(1));
    Column column(row.modules);
    column.feed(*beam);
    constraintsOf(*beam).setSmoothing(row.smoothing);
    Angle spread = Deg(row.spreadDeg);
    ASSERT_TRUE(constraintsOf(*beam).setSpreading(spread));
    EXPECT_NEAR(beam->getTargetArcAngle().Degrees(), row.arcDeg, 5e-6) << row.modules;
  }
  // More modules than the fitted tables know: no arc, no spreading delays.
  auto beam = std::dynamic_pointer_cast<BeamSteerSymImpl>(makeBeam(1));
  Column column(4);
  column.feed(*beam);
  Angle spread = Deg(20);
  constraintsOf(*beam).setSpreading(spread);
  EXPECT_EQ(beam->getNumLoudspeakers(), 4u);
  EXPECT_EQ(beam->getTargetArcAngle().Radians(), 0.0);
  for (const auto& record : beam->getDriverInformation()) EXPECT_EQ(record.spreadDelay, 0.0);
}

// Far field of the driver delays at 1 kHz: the sum of the drivers' phasors over angles
// peaks at the steering angle.
TEST_F(SymmetricBeam, SteeredBeamPeaksAtTheSteeringAngle) {
  aim(10.0, 0.0);
  const auto records = beam->getDriverInformation();
  const double frequency = 1000.0;
  const double inverseSpeed = beam->getSpeedOfSoundInv();
  double bestAngle = -90.0;
  double bestLevel = 0.0;
  for (double angleDeg = -60.0; angleDeg <= 60.0; angleDeg += 0.05) {
    std::complex<double> sum;
    for (const auto& record : records) {
      // Arrival time toward angle: the driver's delay minus its head start along the ray.
      const double t = record.delay - record.position * std::sin(Deg(angleDeg).Radians()) * inverseSpeed;
      sum += std::polar(1.0, -2.0 * 3.141592653589793 * frequency * t);
    }
    if (std::abs(sum) > bestLevel) {
      bestLevel = std::abs(sum);
      bestAngle = angleDeg;
    }
  }
  EXPECT_NEAR(bestAngle, 10.0, 0.5);
  EXPECT_GT(bestLevel, 0.999 * records.size());  // all drivers nearly in phase there
}

TEST(BeamSteerShadingTest, RaisedCosineTaperAndPowerCompensation) {
  auto beam = makeBeam(1);
  auto module = testing::makeModule(0, 0.0, {1.0, 0.5, 0.0, -0.5, -1.0});
  beam->addLoudspeaker(module.get());
  constraintsOf(*beam).setSmoothing(true);
  beam->setupDrivers();
  beam->offsetDrivers(BeamSteer::OffsetCenter);
  beam->computeShade();
  const double before[] = {0.35481, 0.79783, 1.0, 0.79783, 0.35481};
  auto records = beam->getDriverInformation();
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(records[i].gain, before[i], 5e-6) << i;
  EXPECT_NEAR(records[0].gain, std::pow(10.0, -9.0 / 20.0), 1e-15);  // -9 dB at the ends

  beam->compensateTotalPower();
  const double after[] = {0.49931, 1.12274, 1.40724, 1.12274, 0.49931};
  records = beam->getDriverInformation();
  double power = 0.0;
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(records[i].gain, after[i], 5e-6) << i;
    power += records[i].gain * records[i].gain;
  }
  EXPECT_NEAR(power, 5.0, 1e-12);
}

TEST(BeamSteerAsymTest, ShadingFallsFromBottomToTop) {
  auto beam = makeBeam(2);
  Column column(1);
  column.feed(*beam);
  ASSERT_TRUE(beam->getSmoothing());
  const auto records = beam->getDriverInformation();
  EXPECT_NEAR(records.back().gain / records.front().gain, 1.0 / 0.35481338923357547, 1e-12);
  for (size_t i = 1; i < records.size(); ++i) EXPECT_GT(records[i].gain, records[i - 1].gain);
  // Steering upward: delays grow with height, the lowest driver at 0.
  EXPECT_EQ(records.back().delay, 0.0);
  EXPECT_GT(records.front().delay, 0.0);
}

TEST(BeamSteerSpiralTest, DelaysNeedAtLeastTwelveDrivers) {
  for (int drivers : {11, 12}) {
    auto beam = std::dynamic_pointer_cast<BeamSteerSpiralImpl>(makeBeam(3));
    Column column(1, drivers);
    auto table = std::make_shared<testing::FixedEqTable>(EQCoefficients{});
    column.setTables({{3, table}});
    column.feed(*beam);
    Angle bottom = Deg(-20);
    double distance = 8.0;
    constraintsOf(*beam).setBottomValues(bottom, distance);
    const auto records = beam->getDriverInformation();
    ASSERT_EQ(records.size(), static_cast<size_t>(drivers));
    double largest = 0.0;
    for (const auto& record : records) {
      EXPECT_EQ(record.gain, 1.0);  // never shaded
      largest = std::max(largest, record.delay);
    }
    if (drivers < 12) {
      EXPECT_EQ(largest, 0.0);
    } else {
      EXPECT_GT(largest, 0.0);
    }
    EXPECT_GE(table->requests, 1) << drivers;  // the array EQ is asked for anyway
  }
}

// Each pair of neighbours aims at its own point between the targets: the upper pairs
// look up toward the top target, the lower ones down toward the bottom target.
TEST(BeamSteerSpiralTest, PairsAimAtPointsBetweenTheTargets) {
  auto beam = std::dynamic_pointer_cast<BeamSteerSpiralImpl>(makeBeam(3));
  Column column(2);
  column.feed(*beam);
  Angle top = Deg(5);
  double topDistance = 20.0;
  constraintsOf(*beam).setTopValues(top, topDistance);
  Angle bottom = Deg(-25);
  double bottomDistance = 6.0;
  ASSERT_TRUE(constraintsOf(*beam).setBottomValues(bottom, bottomDistance));

  // The line between the aim points rises about 23 degrees, more than 10 above the top
  // aim, so the top widens by 2 degrees (not 2.5); the bottom widens by 1 degree.
  const double arrayLength = constraintsOf(*beam).getArrayLength();
  const auto topTarget = beam->getTopTarget();
  EXPECT_NEAR(topTarget.x, 20.0 * std::cos(Deg(7).Radians()), 1e-12);
  EXPECT_NEAR(topTarget.z, arrayLength / 2 + 20.0 * std::sin(Deg(7).Radians()), 1e-12);
  const auto bottomTarget = beam->getBottomTarget();
  EXPECT_NEAR(bottomTarget.x, 6.0 * std::cos(Deg(-26).Radians()), 1e-12);
  EXPECT_NEAR(bottomTarget.z, -arrayLength / 2 + 6.0 * std::sin(Deg(-26).Radians()), 1e-12);
  EXPECT_NEAR(beam->getOpenAngle(), Deg(33).Radians(), 1e-12);
  EXPECT_NEAR(beam->getIncidentAngle(),
              std::atan((topTarget.z - bottomTarget.z) / (topTarget.x - bottomTarget.x)) - Deg(7).Radians(), 1e-12);

  const auto records = beam->getDriverInformation();
  const double inverseSpeed = beam->getSpeedOfSoundInv();
  // The first pair's delay step is the path difference toward the top target.
  const double mid = (records[0].position + records[1].position) / 2.0;
  const double theta = std::atan((topTarget.z - mid) / topTarget.x);
  EXPECT_NEAR(records[1].spreadDelay - records[0].spreadDelay,
              -(records[0].position - records[1].position) * std::sin(theta) * inverseSpeed, 1e-15);
  // Upper drivers fire later (aim up), lower drivers later again (aim down): the delays
  // dip in between.
  double lowest = records.front().delay;
  size_t lowestIndex = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    if (records[i].delay < lowest) {
      lowest = records[i].delay;
      lowestIndex = i;
    }
  }
  EXPECT_EQ(lowest, 0.0);
  EXPECT_GT(lowestIndex, 0u);
  EXPECT_LT(lowestIndex, records.size() - 1);
}

// The spiral delays from the stored aims, as geometry: the targets are the aim points
// widened (the top by 2 degrees when the line from the bottom aim point to the top one
// rises more than 10 degrees above the top aim, else by 2.5; the bottom by 1 degree), the
// pairs of neighbouring drivers aim at evenly spaced points between them, and each pair's
// delay step is that of a plane wave leaving the pair toward its point.
void expectSpiralPlaneWaveDelays(BeamSteerImpl& beam) {
  const auto& c = constraintsOf(beam);
  const double top = c.getTopAngle().Radians();
  const double bottom = c.getBottomAngle().Radians();
  const double length = c.getArrayLength();
  const double dx = c.getTopDistance() * std::cos(top) - c.getBottomDistance() * std::cos(bottom);
  const double dz = length + c.getTopDistance() * std::sin(top) - c.getBottomDistance() * std::sin(bottom);
  // Both aim points at one horizontal distance: the line between them is vertical.
  const double lineDeg =
      dx == 0.0 ? (dz > 0 ? 90.0 : (dz < 0 ? -90.0 : 0.0)) : (dz == 0.0 ? 0.0 : Angle(std::atan(dz / dx)).Degrees());
  const double wideTop = top + Deg(lineDeg - Angle(top).Degrees() > 10.0 ? 2.0 : 2.5).Radians();
  const double wideBottom = bottom - Deg(1.0).Radians();
  const double topX = c.getTopDistance() * std::cos(wideTop);
  const double topZ = length / 2 + c.getTopDistance() * std::sin(wideTop);
  const double bottomX = c.getBottomDistance() * std::cos(wideBottom);
  const double bottomZ = -length / 2 + c.getBottomDistance() * std::sin(wideBottom);

  const auto records = beam.getDriverInformation();
  const size_t n = records.size();
  ASSERT_GE(n, 12u);
  const double inverseSpeed = beam.getSpeedOfSoundInv();
  double largest = 0.0;
  for (size_t i = 1; i < n; ++i) {
    const double k = static_cast<double>(i - 1) / static_cast<double>(n - 2);
    const double x = topX + k * (bottomX - topX);
    const double z = topZ + k * (bottomZ - topZ);
    const double mid = (records[i - 1].position + records[i].position) / 2;
    const double theta = std::atan2(z - mid, x);
    EXPECT_NEAR(records[i].delay - records[i - 1].delay,
                (records[i].position - records[i - 1].position) * std::sin(theta) * inverseSpeed, 1e-15)
        << "pair " << i;
    largest = std::max(largest, records[i].delay);
  }
  EXPECT_GT(largest, 1e-5) << "the beam is steered";
}

// Both aim points at one horizontal distance (the bottom one on the region's far edge, the
// top one mirrored above it): the beam still aims at targets of its own aims, the line
// between them counting as vertical, and is never left unsteered.
TEST(BeamSteerSpiralTest, AimPointsAtOneHorizontalDistanceStillSteer) {
  for (int modules = 1; modules <= 3; ++modules) {
    for (double topDeg : {0.0, 5.0, 12.0, 20.0}) {
      for (double distance : {4.0, 8.0, 20.0}) {
        SCOPED_TRACE(::testing::Message()
                     << modules << " modules, aims +-" << topDeg << " deg at " << distance << " m");
        auto beam = std::dynamic_pointer_cast<BeamSteerSpiralImpl>(makeBeam(3));
        Column column(modules);
        column.feed(*beam);
        constraintsOf(*beam).loadValues(Deg(topDeg), distance, Deg(-topDeg), distance);
        ASSERT_EQ(constraintsOf(*beam).getTopPoint().x, constraintsOf(*beam).getBottomPoint().x);
        ASSERT_EQ(constraintsOf(*beam).getBottomAngle().Radians(), Deg(-topDeg).Radians()) << "kept: on the far edge";
        expectSpiralPlaneWaveDelays(*beam);
        // A vertical line rises more than 10 degrees above any top aim: 2 degrees wider.
        EXPECT_NEAR(beam->getOpenAngle(), Deg(2 * topDeg + 3.0).Radians(), 1e-12);
      }
    }
  }
}

// Bottom aims dragged with the pair setter (stored values in the constraints' tests): the
// delays follow the stored aims, also where both aim points end at one horizontal distance.
TEST(BeamSteerSpiralTest, DraggedBottomAimsSteerTowardTheStoredAims) {
  struct Row {
    const char* what;
    int modules;
    double topDeg, topDistance;
    bool fromStart;
    double bottomDeg, bottomDistance;
  };
  const Row rows[] = {
      {"far drag", 3, 5, 30.0, true, -20, 20.0},
      {"onto the far edge", 2, 12, 8.0, false, -20, 12.0},
      {"short top aim", 3, 30, 0.5, false, -70, 100.0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    auto beam = makeBeam(3);
    Column column(row.modules);
    column.feed(*beam);
    auto& c = constraintsOf(*beam);
    Angle top = Deg(row.topDeg);
    double topDistance = row.topDistance;
    c.setTopValues(top, topDistance);
    if (row.fromStart) {
      Angle start = Deg(-30);
      double startDistance = 4.0;
      c.setBottomValues(start, startDistance);
    }
    Angle bottom = Deg(row.bottomDeg);
    double bottomDistance = row.bottomDistance;
    c.setBottomValues(bottom, bottomDistance);
    expectSpiralPlaneWaveDelays(*beam);
  }
}

// Saved beams: a distance of 0 is kept and means no aim point (the saved angles stay, also
// through the updates a re-fed column runs); a negative, infinite or NaN one takes the
// smallest distance for its angle. The delays stay finite either way.
TEST(BeamSteerTest, LoadedDistancesGiveFiniteDelays) {
  const double distances[] = {0.0, -3.0, -10.0, std::nan(""), HUGE_VAL};
  for (int algorithm = 1; algorithm <= 3; ++algorithm) {
    auto beam = makeBeam(algorithm);
    Column column(2);
    column.feed(*beam);
    for (double distance : distances) {
      constraintsOf(*beam).loadValues(Deg(8), distance, Deg(-12), distance);
      column.feed(*beam);  // the cluster re-feeds its modules: the angles are updated
      for (const auto& record : beam->getDriverInformation()) {
        EXPECT_TRUE(std::isfinite(record.delay)) << algorithm << " " << distance;
        EXPECT_TRUE(std::isfinite(record.gain)) << algorithm << " " << distance;
      }
      if (distance == 0.0 && algorithm != 3) {
        EXPECT_NEAR(constraintsOf(*beam).getTopAngle().Degrees(), 8.0, 1e-12) << algorithm;
        EXPECT_NEAR(constraintsOf(*beam).getBottomAngle().Degrees(), -12.0, 1e-12) << algorithm;
      }
    }
  }
}

TEST(BeamSteerArrayEqTest, SymmetricBeamAsksTheSpreadTableAndShapesTheBands) {
  auto beam = makeBeam(1);
  Column column(2);
  auto table = std::make_shared<testing::FixedEqTable>(EQCoefficients{200.0, 2.0, 6.0});
  column.setTables({{1, table}});
  column.feed(*beam);
  constraintsOf(*beam).setSmoothing(true);
  Angle spread = Deg(24);
  constraintsOf(*beam).setSpreading(spread);

  EXPECT_TRUE(table->lastSpread.shading);
  EXPECT_NEAR(table->lastSpread.angleDeg, 24.0, 1e-12);
  EXPECT_EQ(table->lastSpread.modules, 2);
  EXPECT_EQ(beam->getArrayEqFreq(), 200.0);
  EXPECT_EQ(beam->getArrayEqTilt(), 2.0);
  EXPECT_EQ(beam->getArrayEqGain(), 6.0);
  const auto magnitudes = beam->getArrayEqMagnitudes();
  ASSERT_EQ(magnitudes.size(), 28u);
  EXPECT_NEAR(20 * std::log10(magnitudes[0]), -0.318, 5e-4);
  EXPECT_NEAR(20 * std::log10(magnitudes[15]), -5.665, 5e-4);
  EXPECT_NEAR(20 * std::log10(magnitudes[27]), -5.999, 5e-4);
}

TEST(BeamSteerArrayEqTest, TableAnswersThatLeaveTheBandsFlatOrUntouched) {
  struct Row {
    EQCoefficients answer;
    bool flat;
  };
  const Row rows[] = {
      {{200.0, 2.0, 0.0}, true},    // no gain
      {{0.0, 2.0, 6.0}, true},      // no frequency
      {{200.0, 10.0, 6.0}, false},  // steepest accepted tilt: a real curve
  };
  for (const Row& row : rows) {
    auto beam = makeBeam(1);
    Column column(1);
    column.setTables({{1, std::make_shared<testing::FixedEqTable>(row.answer)}});
    column.feed(*beam);
    const auto magnitudes = beam->getArrayEqMagnitudes();
    EXPECT_EQ(magnitudes == std::vector<double>(28, 1.0), row.flat) << row.answer.tilt;
  }

  // A tilt out of range keeps the bands of the previous calculation.
  auto beam = makeBeam(1);
  Column column(1);
  auto good = std::make_shared<testing::FixedEqTable>(EQCoefficients{200.0, 2.0, 6.0});
  column.setTables({{1, good}});
  column.feed(*beam);
  const auto before = beam->getArrayEqMagnitudes();
  column.setTables({{1, std::make_shared<testing::FixedEqTable>(EQCoefficients{200.0, 10.5, 6.0})}});
  beam->calculateBeam();
  EXPECT_EQ(beam->getArrayEqTilt(), 10.5);
  EXPECT_EQ(beam->getArrayEqMagnitudes(), before);
}

// A model without a table for the algorithm (no entry, or an entry without a table)
// gets a flat array EQ instead of failing.
TEST(BeamSteerArrayEqTest, ModelWithoutTableGetsFlatEq) {
  for (int algorithm : {1, 3}) {
    for (bool emptyEntry : {false, true}) {
      auto beam = makeBeam(algorithm);
      Column column(1);
      column.setTables({{algorithm, std::make_shared<testing::FixedEqTable>(EQCoefficients{200, 2, 6})}});
      column.feed(*beam);
      ASSERT_NE(beam->getArrayEqGain(), 0.0);
      LoudspeakerImpl::EQTables tables;
      if (emptyEntry) tables[algorithm] = nullptr;
      column.setTables(tables);
      beam->calculateBeam();
      EXPECT_EQ(beam->getArrayEqGain(), 0.0);
      EXPECT_EQ(beam->getArrayEqFreq(), 0.0);
      EXPECT_EQ(beam->getArrayEqTilt(), 0.0);
      EXPECT_EQ(beam->getArrayEqMagnitudes(), std::vector<double>(28, 1.0));
    }
  }
}

TEST(BeamSteerArrayEqTest, AsymmetricBeamHasNoArrayEq) {
  auto beam = makeBeam(2);
  Column column(2);
  auto table = std::make_shared<testing::FixedEqTable>(EQCoefficients{200, 2, 6});
  column.setTables({{1, table}, {2, table}, {3, table}});
  column.feed(*beam);
  Angle steer = Deg(12);
  constraintsOf(*beam).setSteering(steer);
  EXPECT_EQ(table->requests, 0);
  EXPECT_EQ(beam->getArrayEqGain(), 0.0);
  EXPECT_EQ(beam->getArrayEqMagnitudes(), std::vector<double>(28, 1.0));
}

TEST(BeamSteerArrayEqTest, SpiralBeamAsksItsTableWithTheOpeningGeometry) {
  auto beam = std::dynamic_pointer_cast<BeamSteerSpiralImpl>(makeBeam(3));
  Column column(3);
  auto table = std::make_shared<testing::FixedEqTable>(EQCoefficients{150, 1, -3});
  column.setTables({{3, table}});
  column.feed(*beam);
  Angle bottom = Deg(-15);
  double distance = 10.0;
  ASSERT_TRUE(constraintsOf(*beam).setBottomValues(bottom, distance));
  ASSERT_GT(beam->getOpenAngle(), 0.0);
  EXPECT_EQ(table->lastSpiral.modules, 3);
  EXPECT_NEAR(table->lastSpiral.openAngle, math::Angle(beam->getOpenAngle()).Degrees(), 1e-12);
  EXPECT_NEAR(table->lastSpiral.incidentAngle, math::Angle(beam->getIncidentAngle()).Degrees(), 1e-12);
  EXPECT_EQ(table->lastSpiral.distance, constraintsOf(*beam).getTopDistance());
  EXPECT_EQ(beam->getArrayEqGain(), -3.0);
  const auto magnitudes = beam->getArrayEqMagnitudes();
  EXPECT_GT(magnitudes[27], magnitudes[0]);  // a cut shelf rises toward high frequencies
}

TEST(BeamSteerArrayEqTest, BandwidthSwitchResizesTheBands) {
  auto beam = makeBeam(1);
  beam->setArrayEqBandwidth(Octave);
  EXPECT_EQ(beam->getArrayEqMagnitudes().size(), lookupBandFrequencies(Octave, true).size());
  beam->setArrayEqBandwidth(ThirdOctave);
  EXPECT_EQ(beam->getArrayEqMagnitudes(), std::vector<double>(28, 1.0));
}

}  // namespace
}  // namespace vornsys::acoustics
