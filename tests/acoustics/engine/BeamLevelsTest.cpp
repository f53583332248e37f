#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

#include "acoustics/beam/BeamConstraints.h"
#include "acoustics/beam/BeamSteerFactory.h"
#include "acoustics/cluster/LoudspeakerClusterImpl.h"
#include "acoustics/engine/FieldPointsData.h"
#include "acoustics/engine/PropChangeListener.h"
#include "acoustics/engine/VornAcousticsImpl.h"
#include "acoustics/math/AcousticEnvironment.h"
#include "acoustics/math/DataSet.h"
#include "acoustics/math/Environment.h"
#include "tests/acoustics/cluster/ClusterTestSupport.h"
#include "tests/acoustics/engine/EngineTestSupport.h"

using namespace vornsys::acoustics;
using namespace vornsys::acoustics::testsupport;
using vornsys::math::Angle;
using vornsys::math::Vec3;

namespace {

Angle Deg(double degrees) { return Angle::FromDegrees(degrees); }

// A column of modules with one beam of the algorithm (and a second one of the same, which
// keeps its default aims), calculated by an engine of its own.
struct Array {
  explicit Array(int modules, BeamSteer::BeamAlgorithm algorithm, int beams = 1)
      : engine(VornAcousticsImpl::create(10)),
        cluster(MakeCluster(modules)),
        beam(BeamSteerFactory::instance().createBeam(algorithm)) {
    EXPECT_TRUE(cluster->addBeam(beam));
    if (beams == 2) EXPECT_TRUE(cluster->addBeam(BeamSteerFactory::instance().createBeam(algorithm)));
    engine->AddCluster(cluster);
  }
  BeamConstraints& constraints() { return *beam->getConstraints(); }

  // Levels at points in front of the column, per point and third octave from 250 Hz to
  // 8 kHz, where the driver delays decide how the drivers add up.
  std::vector<double> levels() {
    const std::vector<Vec3> points = {{6.0, 0.0, -1.0}, {12.0, 0.5, -3.0}, {20.0, 0.0, 2.0}, {9.0, 0.0, -6.0}};
    engine->AddFieldPoints(1, MakePoints(points, 0));
    engine->Calculate(true);
    std::vector<double> result;
    auto data = engine->GetData(1);
    EXPECT_NE(data, nullptr);
    if (!data) return result;
    std::lock_guard<std::recursive_timed_mutex> lock(data->getDataLock());
    for (double frequency : {250.0, 1000.0, 2000.0, 4000.0, 8000.0}) {
      std::vector<std::pair<unsigned long long, double>> spl;
      data->getDataSet()->GetSPL(spl, ThirdOctave, frequency);
      EXPECT_EQ(spl.size(), points.size());
      for (const auto& entry : spl) result.push_back(entry.second);
    }
    return result;
  }
  // The driver delays of every beam, in beam order.
  std::vector<double> delays() const {
    std::vector<double> result;
    for (std::size_t i = 0; i < cluster->getNumBeams(); ++i) {
      for (const auto& record : cluster->getBeam(i)->getDriverInformation()) result.push_back(record.delay);
    }
    return result;
  }

  std::shared_ptr<VornAcousticsImpl> engine;
  std::shared_ptr<LoudspeakerClusterImpl> cluster;
  std::shared_ptr<BeamSteer> beam;
};

void expectSameLevels(const std::vector<double>& actual, const std::vector<double>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-9) << "level " << i;
}

double largestDifference(const std::vector<double>& a, const std::vector<double>& b) {
  double largest = 0.0;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) largest = std::max(largest, std::fabs(a[i] - b[i]));
  return largest;
}

void steer(BeamConstraints& constraints, double steerDeg, double spreadDeg) {
  Angle spread = Deg(spreadDeg);
  constraints.setSpreading(spread);
  Angle steering = Deg(steerDeg);
  constraints.setSteering(steering);
}

// Records, in order, the beam's recalculations and the environment's changes as they are
// raised. Nothing is read from the beam here: the environment raises its change under its
// own lock, which must never be held while a beam's lock is taken.
class ChangeOrder : public PropChangeListener {
 public:
  explicit ChangeOrder(BeamSteer& beam) : beam_(dynamic_cast<PropChange&>(beam)) {
    beam_.addListener(this);
    Environment::instance().addListener(this);
  }
  ~ChangeOrder() {
    Environment::instance().removeListener(this);
    beam_.removeListener(this);
  }
  void onPropChange(PropChange::ChangeType kind) override {
    std::lock_guard<std::mutex> lock(lock_);
    kinds_.push_back(kind);
  }
  std::vector<PropChange::ChangeType> kinds() const {
    std::lock_guard<std::mutex> lock(lock_);
    return kinds_;
  }

 private:
  PropChange& beam_;
  mutable std::mutex lock_;
  std::vector<PropChange::ChangeType> kinds_;
};

}  // namespace

// The speed of sound sets both the propagation delays and the beams' driver delays: a
// change of the air must reach both before the engine calculates again.
TEST(BeamLevelsTest, SteeringFollowsAChangeOfTheAir) {
  EnvironmentGuard air;  // 22 degrees Celsius
  Array array(3, BeamSteer::SymmetricGainDelay);
  steer(array.constraints(), 12.0, 10.0);
  const auto delaysAt22 = array.delays();
  const double inverseSpeedAt22 = Environment::instance().getSpeedOfSoundInv();
  const auto levelsAt22 = array.levels();

  std::vector<PropChange::ChangeType> order;
  {
    ChangeOrder listener(*array.beam);
    AcousticEnvironment::instance().set(false, 35.0, 50.0);
    order = listener.kinds();
  }
  // The beam recalculated (and told its cluster) before the engine heard of the new air.
  EXPECT_EQ(order, (std::vector<PropChange::ChangeType>{PropChange::ChangeBeam, PropChange::ChangeEnvironment}));
  const double inverseSpeedAt35 = Environment::instance().getSpeedOfSoundInv();
  ASSERT_LT(inverseSpeedAt35, inverseSpeedAt22);

  // Every delay is a path difference over the speed of sound: all scale with its inverse.
  const auto delaysAt35 = array.delays();
  ASSERT_EQ(delaysAt35.size(), 72u);
  double largest = 0.0;
  for (std::size_t i = 0; i < delaysAt35.size(); ++i) {
    EXPECT_NEAR(delaysAt35[i], delaysAt22[i] * inverseSpeedAt35 / inverseSpeedAt22, 1e-17) << "driver " << i;
    largest = std::max(largest, delaysAt35[i]);
  }
  EXPECT_GT(largest, 5e-4);

  // The same aims set up in the warm air from the start.
  Array fresh(3, BeamSteer::SymmetricGainDelay);
  steer(fresh.constraints(), 12.0, 10.0);
  EXPECT_EQ(array.delays(), fresh.delays());
  const auto levelsAt35 = array.levels();
  expectSameLevels(levelsAt35, fresh.levels());
  EXPECT_GT(largestDifference(levelsAt35, levelsAt22), 0.01);
}

// Spiral bottom aims dragged with the pair setter; the stored aims then make the same
// sound as a beam given them from the start, also where both aim points end at one
// horizontal distance.
TEST(BeamLevelsTest, DraggedSpiralBeamsSoundLikeFreshBeamsWithTheirStoredAims) {
  EnvironmentGuard air;
  struct Row {
    const char* what;
    int modules;
    double topDeg, topDistance;
    bool fromStart;  // the bottom aim first at -30 degrees, 4 m
    double bottomDeg, bottomDistance;
  };
  const Row rows[] = {
      {"far drag", 3, 5, 30.0, true, -20, 20.0},
      {"onto the far edge", 2, 12, 8.0, false, -20, 12.0},
      // Both aim points end at one horizontal distance.
      {"short top aim", 3, 30, 0.5, false, -70, 100.0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Array dragged(row.modules, BeamSteer::AsymmetricSpiral);
    Angle top = Deg(row.topDeg);
    double topDistance = row.topDistance;
    dragged.constraints().setTopValues(top, topDistance);
    if (row.fromStart) {
      Angle start = Deg(-30);
      double startDistance = 4.0;
      dragged.constraints().setBottomValues(start, startDistance);
    }
    Angle bottom = Deg(row.bottomDeg);
    double bottomDistance = row.bottomDistance;
    dragged.constraints().setBottomValues(bottom, bottomDistance);
    // What the drag reported is what the beam holds.
    ASSERT_EQ(bottom.Radians(), dragged.constraints().getBottomAngle().Radians());
    ASSERT_EQ(bottomDistance, dragged.constraints().getBottomDistance());

    Array fresh(row.modules, BeamSteer::AsymmetricSpiral);
    fresh.constraints().loadValues(dragged.constraints().getTopAngle(), dragged.constraints().getTopDistance(),
                                   bottom, bottomDistance);
    EXPECT_EQ(dragged.delays(), fresh.delays());
    expectSameLevels(dragged.levels(), fresh.levels());
  }
}

// Saved symmetric beams with a distance of 0, a negative or a NaN one: the levels are those
// of a beam given the resulting steering and spreading directly.
TEST(BeamLevelsTest, LoadedDistancesSoundLikeTheirSteeringAndSpreading) {
  EnvironmentGuard air;
  const double minimum = 1.4 / std::cos(Deg(8).Radians());
  const double c = 0.984000027179718 / 2;  // the top aim point is seen from half a module below
  const double direction =
      std::atan((minimum * std::sin(Deg(8).Radians()) + c) / (minimum * std::cos(Deg(8).Radians())));
  struct Row {
    double loaded;
    double steerDeg;
    double spreadDeg;
  };
  const Row rows[] = {
      {0.0, 0.0, 0.0},  // no aim point: neither steered nor spread
      {-10.0, Angle((direction + Deg(-12).Radians()) / 2).Degrees(), Angle(direction - Deg(-12).Radians()).Degrees()},
      {std::nan(""), Angle((direction + Deg(-12).Radians()) / 2).Degrees(),
       Angle(direction - Deg(-12).Radians()).Degrees()},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "distance " << row.loaded);
    Array loaded(2, BeamSteer::SymmetricGainDelay);
    loaded.constraints().loadValues(Deg(8), row.loaded, Deg(-12), row.loaded);
    EXPECT_NEAR(loaded.constraints().getSteering().Degrees(), row.steerDeg, 1e-12);
    EXPECT_NEAR(loaded.constraints().getSpreading().Degrees(), row.spreadDeg, 1e-12);
    EXPECT_NEAR(loaded.constraints().getTopAngle().Degrees(), 8.0, 1e-12);

    Array fresh(2, BeamSteer::SymmetricGainDelay);
    steer(fresh.constraints(), row.steerDeg, row.spreadDeg);
    ASSERT_NEAR(fresh.constraints().getSteering().Degrees(), row.steerDeg, 1e-12);
    ASSERT_NEAR(fresh.constraints().getSpreading().Degrees(), row.spreadDeg, 1e-12);
    const auto loadedDelays = loaded.delays();
    const auto freshDelays = fresh.delays();
    ASSERT_EQ(loadedDelays.size(), freshDelays.size());
    for (std::size_t i = 0; i < loadedDelays.size(); ++i) EXPECT_NEAR(loadedDelays[i], freshDelays[i], 1e-15);
    expectSameLevels(loaded.levels(), fresh.levels());
  }
}

// A new project replaces the engine while the old venue's arrays still exist (the undo
// stack, the pages), and the new project's air is then set. An array that outlived its
// engine must not reach that engine's change record, and when it joins an engine again
// (an undone delete) it sounds as an array set up in the new air.
TEST(BeamLevelsTest, AnArrayThatOutlivesItsEngineJoinsTheNextOneWithTheAirOfThatMoment) {
  struct Row {
    BeamSteer::BeamAlgorithm algorithm;
    int beams;
  };
  const Row rows[] = {{BeamSteer::SymmetricGainDelay, 1}, {BeamSteer::SymmetricGainDelay, 2},
                      {BeamSteer::AsymmetricDelay, 1},    {BeamSteer::AsymmetricDelay, 2},
                      {BeamSteer::AsymmetricSpiral, 1},   {BeamSteer::AsymmetricSpiral, 2}};
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "algorithm " << row.algorithm << ", beams " << row.beams);
    EnvironmentGuard air;
    AcousticEnvironment::instance().set(true, 48.9, 80.0);
    Array array(3, row.algorithm, row.beams);
    steer(array.constraints(), 12.0, 10.0);
    ASSERT_EQ(array.cluster->getNumBeams(), static_cast<std::size_t>(row.beams));
    const auto delaysInTheOldAir = array.delays();

    array.engine.reset();
    AcousticEnvironment::instance().set(false, -17.8, 20.0);
    // Every later change of the array too.
    array.cluster->setGain(-3.0);

    array.engine = VornAcousticsImpl::create(10);
    array.engine->AddCluster(array.cluster);
    Array fresh(3, row.algorithm, row.beams);
    steer(fresh.constraints(), 12.0, 10.0);
    fresh.cluster->setGain(-3.0);
    EXPECT_EQ(array.delays(), fresh.delays());
    EXPECT_NE(array.delays(), delaysInTheOldAir);
    expectSameLevels(array.levels(), fresh.levels());
  }
}
