#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "acoustics/beam/BeamConstraints.h"
#include "acoustics/beam/BeamSteerFactory.h"
#include "acoustics/cluster/LoudspeakerClusterImpl.h"
#include "acoustics/data/Transducer.h"
#include "acoustics/engine/EngineFactory.h"
#include "acoustics/engine/FieldPointsData.h"
#include "acoustics/engine/VornAcousticsImpl.h"
#include "acoustics/math/ArrivalsSumCrossPower.h"
#include "acoustics/math/CepstralBasisTables.h"
#include "acoustics/math/DataSetImpl.h"
#include "acoustics/math/Environment.h"
#include "acoustics/math/Polar.h"
#include "tests/acoustics/cluster/ClusterTestSupport.h"
#include "tests/acoustics/engine/EngineTestSupport.h"

using namespace vornsys::acoustics;
using namespace vornsys::acoustics::testsupport;
using namespace std::chrono_literals;
using vornsys::math::Vec3;

namespace {

constexpr int kSettleStepMs = 20;

// The level of every point of a set, in dB SPL, for one third-octave band.
std::map<std::uint64_t, double> Levels(const IVornAcoustics& engine, std::uint64_t setId, double frequency) {
  std::map<std::uint64_t, double> levels;
  auto data = engine.GetData(setId);
  if (!data) return levels;
  std::lock_guard<std::recursive_timed_mutex> lock(data->getDataLock());
  auto dataSet = data->getDataSet();
  if (!dataSet) return levels;
  std::vector<std::pair<unsigned long long, double>> spl;
  dataSet->GetSPL(spl, ThirdOctave, frequency);
  for (const auto& entry : spl) levels[entry.first] = entry.second;
  return levels;
}

// The formulas evaluated directly: every driver's response at the point from its world
// position (no rotations in these scenes), spreading, air loss and gain, summed with the
// cross-power rule. No chunks, no precomputed transforms.
double DirectLevel(const LoudspeakerClusterImpl& cluster, const Vec3& point, int band) {
  const double c = Environment::instance().getSpeedOfSound();
  const auto loss = Environment::instance().getAirLossCoefficients(ThirdOctave);
  const double gain = std::pow(10.0, cluster.getGain() / 20.0);
  std::vector<Arrival> arrivals;
  for (const auto& module : cluster.getChildren<LoudspeakerImpl>()) {
    for (const auto& driver : module->getDescendants<Transducer>()) {
      const Vec3 local = point - (cluster.getLocation() + module->getLocation() + driver->getLocation());
      const double d = std::max(std::sqrt(local.Dot(local)), 0.01);
      CepstralBasis r = driver->getPolar().lock()->getDirectivity(local);
      CepstralBasis::convert(r, CepstralBasis::GainMagnitude, CepstralBasis::TimeDelay);
      for (int k = 0; k < 28; ++k) {
        const double air = loss.empty() ? 1.0 : std::pow(10.0, loss[k] * d / 20.0);
        r.values()[k] *= air * gain / d;
        r.times()[k] += d / c + cluster.getDelay(0);
      }
      arrivals.emplace_back(local, point, r);
    }
  }
  const CepstralBasis power = ArrivalsSumCrossPower().sumArrivals(arrivals);
  return 10.0 * std::log10(power.values()[band] / 4e-10);
}

// The level model written out pair by pair with the band operations, as it is stated:
// P[k] = sum |Hi|^2 + sum over pairs 2 |Hi| |Hj| E(dtau f) cos(2 pi dtau f - dphi0).
CepstralBasis PairByPairPower(const std::vector<Arrival>& arrivals) {
  CepstralBasis p(CepstralBasis::GainPower, CepstralBasis::TimeDelay);
  const auto& f = CepstralBasisTables::freqs(ThirdOctave);
  for (std::size_t i = 0; i < arrivals.size(); ++i) {
    const auto& hi = arrivals[i].getResponse().values();
    for (int k = 0; k < 28; ++k) p.values()[k] += hi[k] * hi[k];
    for (std::size_t j = i + 1; j < arrivals.size(); ++j) {
      const auto& hj = arrivals[j].getResponse().values();
      MemoryBlock<double> x(28), dphi(28);
      for (int k = 0; k < 28; ++k) {
        x[k] = (arrivals[i].getTotalDelay()[k] - arrivals[j].getTotalDelay()[k]) * f[k];
        dphi[k] = arrivals[i].getInitialPhase()[k] - arrivals[j].getInitialPhase()[k];
      }
      const auto rho = CepstralBasis::calcCorrelation(x, dphi, ThirdOctave);
      for (int k = 0; k < 28; ++k) p.values()[k] += 2.0 * hi[k] * hj[k] * rho[k];
    }
  }
  return p;
}

// Every driver of every cluster at the point from its world position (modules and
// drivers unrotated in these scenes), with spreading, air loss, gains and, per beam, the
// cluster's beam EQ for that driver and the multi-beam cap; each arrival derived on its
// own and all of them summed pair by pair. Levels in dB SPL, one per band.
std::vector<double> DirectBandLevels(const std::vector<std::shared_ptr<LoudspeakerClusterImpl>>& clusters,
                                     const Vec3& point) {
  const double c = Environment::instance().getSpeedOfSound();
  const auto loss = Environment::instance().getAirLossCoefficients(ThirdOctave);
  std::vector<Arrival> arrivals;
  for (const auto& cluster : clusters) {
    const double gain = std::pow(10.0, cluster->getGain() / 20.0);
    for (const auto& module : cluster->getChildren<LoudspeakerImpl>()) {
      for (const auto& driver : module->getDescendants<Transducer>()) {
        const Vec3 local = point - (cluster->getLocation() + module->getLocation() + driver->getLocation());
        const double d = std::max(std::sqrt(local.Dot(local)), 0.01);
        CepstralBasis r = driver->getPolar().lock()->getDirectivity(local);
        for (int k = 0; k < 28; ++k) {
          const double air = loss.empty() ? 1.0 : std::pow(10.0, loss[k] * d / 20.0);
          r.values()[k] *= air * gain * driver->getGain() / d;
          r.times()[k] += d / c + cluster->getDelay(0);
        }
        for (std::size_t b = 0; b < cluster->getNumBeams(); ++b) {
          CepstralBasis eq(CepstralBasis::GainMagnitude, CepstralBasis::TimeDelay, 1.0, 0.0);
          cluster->applyBeamEQ(eq, b, module->getIndex(), driver->getIndex());
          CepstralBasis beam = r;
          CepstralBasis::math(beam, CepstralBasis::OpCombine, eq);
          for (auto& v : beam.values()) v *= cluster->getMultiBeamCap();
          arrivals.emplace_back(local, point, beam);
        }
        if (cluster->getNumBeams() == 0) arrivals.emplace_back(local, point, r);
      }
    }
  }
  const CepstralBasis power = PairByPairPower(arrivals);
  std::vector<double> levels;
  for (int k = 0; k < 28; ++k) levels.push_back(10.0 * std::log10(power.values()[k] / 4e-10));
  return levels;
}

std::shared_ptr<LoudspeakerClusterImpl> SteeredColumn(const Vec3& at, std::initializer_list<double> steering) {
  auto cluster = MakeCluster(3);
  cluster->setLocation(at);
  for (const double radians : steering) {
    auto beam = BeamSteerFactory::instance().createBeam(BeamSteer::SymmetricGainDelay);
    EXPECT_TRUE(cluster->addBeam(beam));
    vornsys::math::Angle angle(radians);
    beam->getConstraints()->setSteering(angle);
  }
  return cluster;
}

struct EngineFixture : ::testing::Test {
  EnvironmentGuard air;
  SettleSteps steps;  // automatic calculation settles in steps the test ends
  std::shared_ptr<VornAcousticsImpl> engine =
      VornAcousticsImpl::create([this](const std::atomic<bool>& cancel) { steps.step(cancel); });
  RecordingListener listener;
  EngineFixture() { engine->AddListener(&listener); }
  ~EngineFixture() override { engine->RemoveListener(&listener); }
};

}  // namespace

TEST_F(EngineFixture, FreeFieldLevelsMatchTheFormulasWithAndWithoutAirLoss) {
  auto cluster = MakeCluster(2);
  cluster->setLocation(Vec3(0.0, 0.0, 4.0));
  cluster->setGain(-3.0);
  cluster->setDelay(2.0);
  engine->AddCluster(cluster);
  const std::vector<Vec3> positions = {{3.0, 0.0, 1.2}, {12.0, -4.0, 1.2}, {35.0, 6.0, 0.0}, {0.0, 0.0, 3.5}};
  engine->AddFieldPoints(7, MakePoints(positions));
  const int bands[] = {6, 15, 23};  // 125 Hz, 1 kHz, 6.3 kHz
  const double frequencies[] = {125.0, 1000.0, 6300.0};
  for (const bool airLoss : {false, true}) {
    Environment::instance().set(airLoss, 18.0, 60.0);
    engine->Calculate(true);
    for (int b = 0; b < 3; ++b) {
      const auto levels = Levels(*engine, 7, frequencies[b]);
      ASSERT_EQ(levels.size(), positions.size());
      for (std::size_t i = 0; i < positions.size(); ++i) {
        EXPECT_NEAR(levels.at(i + 1), DirectLevel(*cluster, positions[i], bands[b]), 0.01)
            << "air loss " << airLoss << ", point " << i << ", " << frequencies[b] << " Hz";
      }
    }
  }
  const auto withAir = Levels(*engine, 7, 6300.0);
  Environment::instance().set(false, 18.0, 60.0);
  engine->Calculate(true);
  EXPECT_LT(withAir.at(3), Levels(*engine, 7, 6300.0).at(3) - 0.5) << "35 m of air takes its toll at 6.3 kHz";
}

// Every band of every point, against the direct evaluation, for a column with two
// steered beams (the benchmark's array), and for two such columns 12 m apart heard
// together: pairs of drivers from both arrays, far apart in delay, meet in one sum.
TEST_F(EngineFixture, SteeredAndTwoArrayLevelsMatchTheDirectEvaluationInEveryBand) {
  const std::vector<Vec3> positions = {{3.0, 0.0, 1.2},   {8.0, -5.0, 1.2}, {15.0, 3.0, 1.2}, {25.0, -9.0, 1.2},
                                       {42.0, 12.0, 1.2}, {6.0, 6.0, 3.9},  {0.5, 0.0, 3.0}};
  const std::vector<std::vector<std::shared_ptr<LoudspeakerClusterImpl>>> scenes = {
      {SteeredColumn(Vec3(0.0, 0.0, 4.0), {-0.1, 0.05})},
      {SteeredColumn(Vec3(0.0, -6.0, 4.0), {-0.1, 0.05}), SteeredColumn(Vec3(0.0, 6.0, 4.0), {0.15})}};
  Environment::instance().set(true, 18.0, 60.0);
  std::uint64_t setId = 20;
  for (const auto& clusters : scenes) {
    auto scene = VornAcousticsImpl::create(kSettleStepMs);
    for (const auto& cluster : clusters) scene->AddCluster(cluster);
    scene->AddFieldPoints(++setId, MakePoints(positions));
    scene->Calculate(true);
    const auto& f = CepstralBasisTables::freqs(ThirdOctave);
    std::vector<std::map<std::uint64_t, double>> engineLevels;
    for (int k = 0; k < 28; ++k) engineLevels.push_back(Levels(*scene, setId, f[k]));
    for (std::size_t i = 0; i < positions.size(); ++i) {
      const auto direct = DirectBandLevels(clusters, positions[i]);
      for (int k = 0; k < 28; ++k) {
        ASSERT_EQ(engineLevels[k].size(), positions.size());
        EXPECT_NEAR(engineLevels[k].at(i + 1), direct[k], 0.01)
            << clusters.size() << " arrays, point " << i << ", band " << k;
      }
    }
  }
}

TEST_F(EngineFixture, SurfacesMuteAndTheSetFilterDecideWhoIsHeard) {
  auto cluster = MakeCluster(1);
  auto other = MakeCluster(1);
  other->setLocation(Vec3(0.0, 20.0, 0.0));
  engine->AddCluster(cluster);
  engine->AddCluster(other);
  const std::vector<Vec3> positions = {{3.0, 0.0, 0.0}, {10.0, 0.0, 0.0}};
  engine->AddFieldPoints(1, MakePoints(positions));
  auto onlyFirst = MakePoints(positions, 11);
  onlyFirst->setClusterFilter(cluster->getUid());
  engine->AddFieldPoints(2, onlyFirst);

  auto wall = std::make_shared<Wall>(5.0);
  engine->AddSurface(wall);
  other->setMute(true);
  engine->Calculate(true);
  auto all = Levels(*engine, 1, 1000.0);
  EXPECT_NEAR(all.at(1), DirectLevel(*cluster, positions[0], 15), 0.01);
  EXPECT_EQ(all.at(2), 0.0) << "the wall between array and point removes the direct sound";

  engine->RemoveSurface(wall);
  other->setMute(false);
  cluster->setMute(true);
  engine->Calculate(true);
  all = Levels(*engine, 1, 1000.0);
  EXPECT_NEAR(all.at(2), DirectLevel(*other, positions[1], 15), 0.01) << "only the unmuted array";
  EXPECT_EQ(Levels(*engine, 2, 1000.0).at(12), 0.0) << "the set listens to the muted array only";

  cluster->setMute(false);
  engine->Calculate(true);
  EXPECT_NEAR(Levels(*engine, 2, 1000.0).at(12), DirectLevel(*cluster, positions[1], 15), 0.01);
}

TEST_F(EngineFixture, OneCalculationGivesOneStartOneDataPerSetAndOneEnd) {
  engine->AddCluster(MakeCluster(1));
  engine->AddFieldPoints(1, MakeLine(40));
  engine->AddFieldPoints(2, MakeLine(3, 0.0, 100));
  engine->AddFieldPoints(3, std::make_shared<FieldPoints>());  // no points: not stored
  engine->Calculate(true);
  ASSERT_TRUE(listener.waitFor("end"));
  const auto events = listener.events();
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events.front(), "start");
  EXPECT_EQ(events.back(), "end");
  EXPECT_EQ(listener.count("data 1"), 1);
  EXPECT_EQ(listener.count("data 2"), 1);
  EXPECT_EQ(engine->GetData(3), nullptr);
  EXPECT_EQ(engine->GetData(99), nullptr);
  EXPECT_FALSE(engine->AnyJobsRunning());

  // The last result stays available after its set is gone.
  engine->RemoveFieldPoints(1);
  ASSERT_NE(engine->GetData(1), nullptr);
  EXPECT_EQ(engine->GetData(1)->getNumPoints(), 40u);
}

// With automatic calculation off, a calculation asked for is not lost to a change made
// while it runs: the change cancels it once, the previous results stay until it has run
// again, and it runs again after the settle wait, for the changed state.
TEST_F(EngineFixture, AChangeDuringAnAskedCalculationCancelsItOnceAndStartsItAgain) {
  auto cluster = MakeCluster(3);
  engine->AddCluster(cluster);
  engine->AddFieldPoints(1, MakeLine(20));
  engine->Calculate(true);
  const auto previous = engine->GetData(1);
  ASSERT_NE(previous, nullptr);
  listener.clear();

  engine->AddFieldPoints(2, MakeLine(6000, -1.0, 1000));
  engine->Calculate(false);
  ASSERT_TRUE(listener.waitFor("start"));
  NextMillisecond();
  cluster->setGain(-20.0);
  EXPECT_EQ(listener.count("cancelled"), 1);
  EXPECT_EQ(engine->GetData(1), previous) << "a cancelled calculation publishes nothing";
  EXPECT_EQ(engine->GetData(2), nullptr);
  ASSERT_TRUE(steps.waitForBegun(1)) << "started again, it waits for the changes to settle";
  EXPECT_EQ(listener.count("end"), 0);
  steps.endStep();
  ASSERT_TRUE(listener.waitFor("end"));
  engine->WaitForAll(-1);
  EXPECT_EQ(listener.count("cancelled"), 1);
  EXPECT_EQ(listener.count("start"), 2);
  ASSERT_NE(engine->GetData(2), nullptr);
  const FieldPoint first = MakeLine(20)->getPoint(0);
  EXPECT_NEAR(Levels(*engine, 1, 1000.0).at(1), DirectLevel(*cluster, Vec3(first.x, first.y, first.z), 15), 0.01)
      << "the result is that of the changed gain";

  // Once it has ended, a change leaves the results as they are: nothing starts. Nor after
  // a calculation asked for that found nothing to compute.
  NextMillisecond();
  cluster->setGain(-30.0);
  engine->RemoveFieldPoints(1);
  engine->RemoveFieldPoints(2);
  engine->Calculate(true);
  NextMillisecond();
  cluster->setGain(-35.0);
  engine->AddFieldPoints(3, MakeLine(8));
  engine->WaitForAll(10000);
  EXPECT_FALSE(engine->AnyJobsRunning());
  EXPECT_EQ(steps.begun(), 1);
  EXPECT_EQ(listener.count("start"), 2);
}

// Hears which requests the ends of calculations asked for answer, and which change
// versions their results cover.
struct AnsweredRequests : CalcListener {
  void OnCalcStart() override {}
  void OnCalcEnd(bool) override {}
  void OnData(std::uint64_t) override {}
  void OnAskedCalcEnd(std::uint64_t asked, std::uint64_t covered) override {
    std::lock_guard<std::mutex> lock(mutex);
    versions.push_back(asked);
    coveredVersions.push_back(covered);
    changed.notify_all();
  }
  std::vector<std::uint64_t> Asked() {
    std::lock_guard<std::mutex> lock(mutex);
    return versions;
  }
  std::vector<std::uint64_t> Covered() {
    std::lock_guard<std::mutex> lock(mutex);
    return coveredVersions;
  }
  bool WaitFor(std::size_t count) {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, 30s, [&] { return versions.size() >= count; });
  }
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::uint64_t> versions;
  std::vector<std::uint64_t> coveredVersions;
};

// A calculation asked for runs to its end through automatic calculation switched on and
// off again, and its end answers every request made before it: once, with the highest
// version asked for.
// With nothing to make a sound, a request is answered at once.
TEST_F(EngineFixture, ACalculationAskedForOutlastsAutomaticCalculationAndAnswersEveryRequest) {
  AnsweredRequests answers;
  engine->AddListener(&answers);
  engine->AddFieldPoints(1, MakeLine(20));
  engine->CalculateAsked(2);
  ASSERT_EQ(answers.Asked(), std::vector<std::uint64_t>{2}) << "no array: nothing to compute";

  auto cluster = MakeCluster(3);
  engine->AddCluster(cluster);
  engine->AddFieldPoints(2, MakeLine(6000, -1.0, 1000));
  engine->CalculateAsked(3);
  ASSERT_TRUE(listener.waitFor("start"));
  // A change starts it again; it waits in its settle step while the switch is worked and
  // asked for once more.
  NextMillisecond();
  cluster->setGain(-20.0);
  ASSERT_TRUE(steps.waitForBegun(1));
  engine->CalculateAsked(7);
  engine->SetAutocalc(true);
  engine->SetAutocalc(false);
  EXPECT_EQ(listener.count("cancelled"), 1) << "only the change cancelled it";
  steps.endStep();
  ASSERT_TRUE(listener.waitFor("end"));
  ASSERT_TRUE(answers.WaitFor(2));
  engine->WaitForAll(-1);
  EXPECT_EQ(answers.Asked(), (std::vector<std::uint64_t>{2, 7}));
  EXPECT_EQ(answers.Covered().back(), engine->GetChangeVersion()) << "the results cover the changed gain";
  EXPECT_EQ(listener.count("end"), 1);
  ASSERT_NE(engine->GetData(2), nullptr);
  const FieldPoint first = MakeLine(20)->getPoint(0);
  EXPECT_NEAR(Levels(*engine, 1, 1000.0).at(1), DirectLevel(*cluster, Vec3(first.x, first.y, first.z), 15), 0.01)
      << "the result is that of the changed gain";

  // Once answered, switching automatic calculation on and off stops what it started.
  NextMillisecond();
  cluster->setGain(-25.0);
  engine->SetAutocalc(true);
  ASSERT_TRUE(steps.waitForBegun(2));
  engine->SetAutocalc(false);
  engine->WaitForAll(-1);
  EXPECT_EQ(listener.count("end"), 1);
  EXPECT_EQ(answers.Asked(), (std::vector<std::uint64_t>{2, 7}));
  engine->RemoveListener(&answers);
}

// The end of a calculation asked for reports the change version its results cover. A
// change announced before the request and still on its way when the calculation read its
// inputs is not covered, however early it was made; once handed over, the next calculation
// covers it. A change dropped on the way holds nothing back, a gain set to what it is
// leaves the version alone, and an engine made later counts on past this one.
TEST_F(EngineFixture, TheEndOfACalculationAskedForReportsTheVersionItsResultsCover) {
  AnsweredRequests answers;
  engine->AddListener(&answers);
  auto cluster = MakeCluster(1);
  engine->AddCluster(cluster);
  engine->AddFieldPoints(1, MakeLine(10));
  const std::uint64_t before = engine->GetChangeVersion();

  // Points of a second set are still being built elsewhere when the request comes.
  auto onItsWay = engine->AnnounceChange();
  const std::uint64_t announced = engine->GetChangeVersion();
  ASSERT_GT(announced, before);
  engine->CalculateAsked(announced);
  ASSERT_TRUE(answers.WaitFor(1));
  EXPECT_EQ(answers.Asked().back(), announced);
  EXPECT_GE(answers.Covered().back(), before);
  EXPECT_LT(answers.Covered().back(), announced) << "the points on their way are not in the results";
  engine->WaitForAll(-1);

  // Handed over: the set reaches the engine, then the token goes.
  engine->AddFieldPoints(2, MakeLine(4, -2.0, 100));
  onItsWay.reset();
  const std::uint64_t handedOver = engine->GetChangeVersion();
  ASSERT_GT(handedOver, announced);
  engine->CalculateAsked(handedOver);
  ASSERT_TRUE(answers.WaitFor(2));
  EXPECT_EQ(answers.Covered().back(), handedOver);
  engine->WaitForAll(-1);
  EXPECT_EQ(Levels(*engine, 2, 1000.0).size(), 4u);

  // Dropped on the way, and a setting that changes nothing.
  engine->AnnounceChange().reset();
  const std::uint64_t dropped = engine->GetChangeVersion();
  cluster->setGain(cluster->getGain());
  EXPECT_EQ(engine->GetChangeVersion(), dropped);
  engine->CalculateAsked(dropped);
  ASSERT_TRUE(answers.WaitFor(3));
  EXPECT_EQ(answers.Covered().back(), dropped);
  engine->WaitForAll(-1);

  auto later = VornAcousticsImpl::create(kSettleStepMs);
  EXPECT_GT(later->GetChangeVersion(), engine->GetChangeVersion());
  engine->RemoveListener(&answers);
}

// Each settle step lasts until the test ends it, so which change falls into which step is
// fixed by the test, not by how busy the machine is.
TEST_F(EngineFixture, AutomaticCalculationWaitsUntilChangesSettle) {
  auto cluster = MakeCluster(1);
  engine->AddCluster(cluster);
  engine->AddFieldPoints(1, MakeLine(10));
  NextMillisecond();          // the changes below get stamps of their own
  engine->SetAutocalc(true);  // points and no result yet: a calculation is requested
  ASSERT_TRUE(steps.waitForBegun(1));

  // Changes in steps 1 to 3 each make the wait go on; the requests they raise join it.
  for (int step = 1; step <= 3; ++step) {
    for (int i = 0; i < 5; ++i) {
      NextMillisecond();
      cluster->setGain(-1.0 - 5 * step - i);
    }
    steps.endStep();
    ASSERT_TRUE(steps.waitForBegun(step + 1));
    EXPECT_TRUE(listener.events().empty()) << "nothing starts while the changes go on, step " << step;
  }
  steps.endStep();  // a step without a change: the changes have settled
  ASSERT_TRUE(listener.waitFor("end"));
  EXPECT_EQ(steps.begun(), 4);
  EXPECT_EQ(listener.events(), (std::vector<std::string>{"start", "data 1", "end"}))
      << "changes during the settle wait join that calculation";
  const auto settled = Levels(*engine, 1, 1000.0);
  ASSERT_EQ(settled.size(), 10u);
  const FieldPoint first = MakeLine(10)->getPoint(0);
  EXPECT_NEAR(settled.at(1), DirectLevel(*cluster, Vec3(first.x, first.y, first.z), 15), 0.01)
      << "the result is that of the last gain";

  // A change after the settle wait starts a fresh calculation, which settles again.
  engine->WaitForAll(-1);
  NextMillisecond();
  cluster->setGain(-30.0);
  ASSERT_TRUE(steps.waitForBegun(5));
  steps.endStep();
  ASSERT_TRUE(listener.waitFor("end", 2));
  EXPECT_EQ(listener.count("data 1"), 2);
  EXPECT_EQ(listener.count("cancelled"), 0);
}

// A change in every step keeps the wait going for a hundred steps; then it proceeds anyway.
TEST_F(EngineFixture, SettleWaitEndsAfterAHundredStepsOfChanges) {
  auto cluster = MakeCluster(1);
  engine->AddCluster(cluster);
  engine->AddFieldPoints(1, MakeLine(4));
  NextMillisecond();
  engine->SetAutocalc(true);
  for (int step = 1; step <= 100; ++step) {
    ASSERT_TRUE(steps.waitForBegun(step));
    ASSERT_TRUE(listener.events().empty()) << "started before step " << step << " ended";
    NextMillisecond();
    cluster->setGain(-1.0 - step % 20);
    steps.endStep();
  }
  ASSERT_TRUE(listener.waitFor("end"));
  EXPECT_EQ(steps.begun(), 100);
  EXPECT_EQ(listener.count("start"), 1);
}

TEST_F(EngineFixture, AFailingJobEndsTheCalculationAndKeepsThePreviousResult) {
  engine->AddCluster(MakeCluster(1));
  engine->AddFieldPoints(1, MakeLine(30));
  engine->Calculate(true);
  const auto previous = engine->GetData(1);
  listener.clear();
  auto broken = std::make_shared<Wall>(5.0, true);
  engine->AddSurface(broken);
  engine->Calculate(true);
  ASSERT_TRUE(listener.waitFor("end"));
  EXPECT_GE(listener.count("error surface test failed"), 1);
  EXPECT_EQ(listener.count("data 1"), 0);
  EXPECT_EQ(engine->GetData(1), previous);
  engine->RemoveSurface(broken);
  engine->Calculate(true);
  EXPECT_EQ(listener.count("data 1"), 1) << "the pool keeps working";
}

TEST_F(EngineFixture, RemovingTheLastRunningArrayCancelsAndReturns) {
  auto cluster = MakeCluster(3);
  engine->AddCluster(cluster);
  engine->AddFieldPoints(1, MakeLine(6000));
  engine->Calculate(false);
  ASSERT_TRUE(listener.waitFor("start"));
  engine->RemoveCluster(cluster);
  EXPECT_EQ(listener.count("cancelled"), 1);
  EXPECT_FALSE(engine->AnyJobsRunning());
  EXPECT_EQ(engine->GetData(1), nullptr);
}

TEST(EngineFactoryTest, DestroyingARunningEngineNeverHangsAndTheNextOneIsFresh) {
  EnvironmentGuard air;
  RecordingListener listener;
  auto engine = EngineFactory::GetEngine(0);
  EXPECT_EQ(engine, EngineFactory::GetEngine(0));
  const LibVersion version = engine->GetLibVersion();
  EXPECT_EQ(version.major * 1000 + version.minor * 100 + version.patch * 10 + version.build, 1010u);
  engine->AddListener(&listener);
  engine->AddCluster(MakeCluster(3));
  engine->AddFieldPoints(1, MakeLine(6000));
  engine->Calculate(false);
  ASSERT_TRUE(listener.waitFor("start"));
  EngineFactory::DestroyEngine(0);
  EngineFactory::DestroyEngine(0);  // unknown ids are ignored
  engine.reset();                   // the last reference: the destructor cancels and waits here
  EXPECT_EQ(listener.count("cancelled"), 1);

  auto fresh = EngineFactory::GetEngine(0);
  EXPECT_FALSE(fresh->AnyJobsRunning());
  EXPECT_EQ(fresh->GetData(1), nullptr);
  EXPECT_FALSE(fresh->GetAutocalc());
  EngineFactory::DestroyEngine(0);
}

TEST(EngineFactoryTest, TheLastReferenceDroppedInsideACallbackDoesNotDeadlock) {
  EnvironmentGuard air;
  // The engine ends on a thread of its own after this test; its listener must outlive it.
  static auto* const leaked = new RecordingListener;
  RecordingListener& listener = *leaked;
  // A repeated run waits for its own callback, which also orders its reset before the end.
  listener.clear();
  std::shared_ptr<IVornAcoustics> held = VornAcousticsImpl::create(kSettleStepMs);
  std::weak_ptr<IVornAcoustics> watch = held;
  std::shared_ptr<IVornAcoustics> inCallback = held;
  listener.onData = [&](std::uint64_t) { inCallback.reset(); };  // on a pool thread
  held->AddListener(&listener);
  held->AddCluster(MakeCluster(1));
  held->AddFieldPoints(1, MakeLine(5));
  held->Calculate(false);
  held.reset();
  ASSERT_TRUE(listener.waitFor("data 1"));
  for (int i = 0; i < 500 && !watch.expired(); ++i) std::this_thread::sleep_for(2ms);
  EXPECT_TRUE(watch.expired());
}

TEST(EngineFactoryTest, JobsHeldByAPausedEngineDoNotKeepItsDestructorWaiting) {
  auto engine = VornAcousticsImpl::create(kSettleStepMs);
  std::atomic<bool> ran{false};
  engine->StopEngine();
  engine->AddJob([&] { ran = true; }, nullptr);
  EXPECT_FALSE(engine->AnyJobsRunning());
  const auto t0 = std::chrono::steady_clock::now();
  engine.reset();
  // A guard against a destructor that waits for the held job for ever, not a speed check.
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 60s);
  EXPECT_FALSE(ran.load());
}

// A request would queue a top job, which would sit in its first settle step until the test
// ends it: an engine with no job left after a request shows that none was made.
TEST_F(EngineFixture, AnUnchangedSetOrAnEmptyRegistryStartsNothing) {
  const auto noRequestMade = [&] {
    engine->WaitForAll(10000);
    return !engine->AnyJobsRunning() && steps.begun() == 0;
  };
  engine->AddCluster(MakeCluster(1));
  engine->SetAutocalc(true);
  EXPECT_TRUE(noRequestMade()) << "no field points: nothing to calculate";
  EXPECT_TRUE(listener.events().empty());

  auto points = MakeLine(8);
  engine->AddFieldPoints(1, points);
  ASSERT_TRUE(steps.waitForBegun(1));
  steps.endStep();
  ASSERT_TRUE(listener.waitFor("end"));
  engine->WaitForAll(-1);
  engine->AddFieldPoints(1, std::make_shared<FieldPoints>(*points));  // same stamp and points
  auto sameCoordinates = MakeLine(8);
  engine->AddFieldPoints(1, sameCoordinates);  // newer stamp, same coordinates
  engine->WaitForAll(10000);
  EXPECT_FALSE(engine->AnyJobsRunning());
  EXPECT_EQ(steps.begun(), 1) << "no second request";
  EXPECT_EQ(listener.count("start"), 1);

  engine->AddFieldPoints(1, MakeLine(9));
  ASSERT_TRUE(steps.waitForBegun(2));
  steps.endStep();
  ASSERT_TRUE(listener.waitFor("end", 2));
  EXPECT_EQ(engine->GetData(1)->getNumPoints(), 9u);
}

TEST_F(EngineFixture, DiagnosticDataPutsTheLevelWhereTheModeSays) {
  engine->AddFieldPoints(5, MakePoints({{1.0, 0.0, 0.0}, {2.0, 5.0, 0.0}, {7.0, 1.0, 0.0}}));
  // A level of L dB re 1 Pa is L + 93.98 dB SPL.
  const double spl0 = 20.0 * std::log10(1.0 / 2e-5);
  struct Case {
    VornAcousticsImpl::DiagMode mode;
    double expected[3];  // 0: the point got no arrival
  };
  const Case cases[] = {
      {VornAcousticsImpl::DiagFlat, {spl0, spl0, spl0}},
      {VornAcousticsImpl::DiagStripeY, {spl0 - 1.0, 0.0, spl0 - 7.0}},
      {VornAcousticsImpl::DiagStripeX, {spl0, spl0 - 5.0, 0.0}},
  };
  for (const Case& c : cases) {
    auto data = engine->makeDiagData(5, c.mode);
    ASSERT_EQ(data->getNumPoints(), 3u);
    std::vector<std::pair<unsigned long long, double>> spl;
    data->getDataSet()->GetSPL(spl, ThirdOctave, 1000.0);
    ASSERT_EQ(spl.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(spl[i].second, c.expected[i], 1e-6) << "mode " << c.mode << " point " << i;
    }
  }
  EXPECT_EQ(engine->makeDiagData(99, VornAcousticsImpl::DiagFlat)->getNumPoints(), 0u);
}
