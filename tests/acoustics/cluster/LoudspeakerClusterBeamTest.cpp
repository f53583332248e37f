/*
 * Tests beams on a stacked cluster of generated modules. With several beams, each driver gets one
 * arrival per beam, and each arrival carries that beam's EQ and the shared multi-beam cap. The cap
 * depends on the gain headroom and on the loudest EQ. Removing beams raises beam changes and
 * restores a flat EQ. A final test steers a beam on one thread while the cluster recomputes its
 * beam EQ on another.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>

#include "acoustics/beam/BeamConstraints.h"
#include "acoustics/beam/BeamSteerFactory.h"
#include "acoustics/beam/BeamSteerImpl.h"
#include "acoustics/cluster/LoudspeakerClusterImpl.h"
#include "acoustics/data/Transducer.h"
#include "tests/acoustics/cluster/ClusterTestSupport.h"

using namespace vornsys::acoustics;
using namespace vornsys::acoustics::testsupport;
using vornsys::math::Vec3;

namespace {

std::shared_ptr<BeamSteer> MakeBeam(BeamSteer::BeamAlgorithm algorithm = BeamSteer::SymmetricGainDelay) {
  return BeamSteerFactory::instance().createBeam(algorithm);
}

// The beam EQ of one driver as a response of its own (magnitude, seconds).
CepstralBasis BeamEQ(const LoudspeakerClusterImpl& cluster, std::uint64_t beam, std::uint64_t module,
                     std::uint64_t transducer) {
  // Starts from a flat response with unit magnitude and zero delay, so after applyBeamEQ folds in
  // the beam's EQ for that driver, only the EQ is left.
  CepstralBasis eq(CepstralBasis::GainMagnitude, CepstralBasis::TimeDelay, 1.0, 0.0);
  cluster.applyBeamEQ(eq, beam, module, transducer);
  return eq;
}

}  // namespace

TEST(LoudspeakerClusterBeamTest, TwoBeamsGiveTwoArrivalsPerDriverDifferingByTheirEQ) {
  EnvironmentGuard air;
  auto cluster = MakeCluster(3);
  ASSERT_GE(cluster->getMaxBeamsAllowed(), 2u);
  // The recorder is attached before the beams are added, so the changes raised by their
  // calculation are counted.
  ChangeRecorder recorder(*cluster);
  ASSERT_TRUE(cluster->addBeam(MakeBeam()));
  ASSERT_TRUE(cluster->addBeam(MakeBeam()));
  EXPECT_GE(recorder.count(PropChange::ChangeBeam), 2) << "each beam's calculation reaches the engine";
  vornsys::math::Angle steer(0.15);
  // Only the second beam is steered, so the two beams' EQs differ per driver.
  cluster->getBeam(1)->getConstraints()->setSteering(steer);

  const Vec3 point(15.0, 1.0, -1.0);
  const auto arrivals = cluster->getArrivals(point);
  // Three modules of 24 drivers with two beams give 144 arrivals. They are ordered by module, then
  // driver, then beam, so a driver's pair sits at i and i + 1.
  ASSERT_EQ(arrivals.size(), 2u * 72u) << "module, driver, beam";
  const double cap = cluster->getMultiBeamCap();
  std::size_t i = 0;
  for (const auto& module : cluster->getChildren<LoudspeakerImpl>()) {
    for (const auto& driver : module->getDescendants<Transducer>()) {
      const auto m = static_cast<std::uint64_t>(module->getIndex());
      const auto t = static_cast<std::uint64_t>(driver->getIndex());
      const CepstralBasis eq0 = BeamEQ(*cluster, 0, m, t);
      const CepstralBasis eq1 = BeamEQ(*cluster, 1, m, t);
      const CepstralBasis& a0 = arrivals[i].getResponse();
      const CepstralBasis& a1 = arrivals[i + 1].getResponse();
      for (int k = 0; k < 28; ++k) {
        // Stripping each beam's EQ and the shared cap leaves the same driver response.
        const double base0 = a0.values()[k] / (eq0.values()[k] * cap);
        const double base1 = a1.values()[k] / (eq1.values()[k] * cap);
        EXPECT_NEAR(base0, base1, 1e-12 * base0);
        // Delays add, so subtracting each beam's EQ delay must leave equal times.
        EXPECT_NEAR(a0.times()[k] - eq0.times()[k], a1.times()[k] - eq1.times()[k], 1e-12);
      }
      i += 2;
    }
  }
  // A third beam is refused.
  EXPECT_FALSE(cluster->addBeam(MakeBeam())) << "no more beams than every module allows";
}

TEST(LoudspeakerClusterBeamTest, TwoIdenticalBeamsAtFullGainAreCappedToTheHeadroom) {
  auto cluster = MakeCluster(1);
  ASSERT_TRUE(cluster->addBeam(MakeBeam()));
  EXPECT_DOUBLE_EQ(cluster->getMultiBeamCap(), 1.0) << "one beam is never capped";
  ASSERT_TRUE(cluster->addBeam(MakeBeam()));
  // Gain at the maximum leaves zero headroom, which is when the cap can drop below 1.
  cluster->setGain(cluster->calcMaxGain());
  ASSERT_EQ(cluster->getHeadroom(), 0.0);

  // Two equal arrivals per driver add to (2 m)^2: the cap brings the loudest back to 0 dB.
  double loudest = 0.0;
  for (const auto& module : cluster->getChildren<LoudspeakerImpl>()) {
    for (const auto& driver : module->getDescendants<Transducer>()) {
      const CepstralBasis eq = BeamEQ(*cluster, 0, module->getIndex(), driver->getIndex());
      loudest = std::max(loudest, *std::max_element(eq.values().begin(), eq.values().end()));
    }
  }
  // For example, a loudest EQ magnitude of 0.8 sums to 1.6 over two beams, giving a cap of 1/1.6 =
  // 0.625. A loudest of 0.4 sums to 0.8, which needs no cap, so the cap is 1.
  const double expected = 2.0 * loudest > 1.0 ? 1.0 / (2.0 * loudest) : 1.0;
  EXPECT_NEAR(cluster->getMultiBeamCap(), expected, 1e-9 * expected);
}

TEST(LoudspeakerClusterBeamTest, RemovingBeamsRaisesBeamChangesAndClearsTheEQ) {
  auto cluster = MakeCluster(2);
  auto beam = MakeBeam(BeamSteer::AsymmetricDelay);
  ASSERT_TRUE(cluster->addBeam(beam));
  ChangeRecorder recorder(*cluster);
  // Removing a beam the cluster does not hold still raises one beam change and leaves the held
  // beam in place.
  cluster->removeBeam(MakeBeam());  // a beam the cluster doesn't hold
  EXPECT_EQ(recorder.count(PropChange::ChangeBeam), 1);
  EXPECT_EQ(cluster->getNumBeams(), 1u);
  // removeAllBeams raises one more beam change, bringing the count to 2.
  cluster->removeAllBeams();
  EXPECT_EQ(cluster->getNumBeams(), 0u);
  EXPECT_EQ(recorder.count(PropChange::ChangeBeam), 2);
  EXPECT_DOUBLE_EQ(cluster->getMultiBeamCap(), 1.0);
  // With no beams left, the EQ leaves the flat starting response untouched.
  const CepstralBasis eq = BeamEQ(*cluster, 0, 0, 0);
  EXPECT_EQ(eq.values()[0], 1.0) << "no table left";
  // Back to one arrival per driver: 2 modules × 24 drivers.
  EXPECT_EQ(cluster->getArrivals(Vec3(5, 0, 0)).size(), 48u);
  EXPECT_FALSE(cluster->getAlgorithmTypes().empty());
}

// A beam tells its cluster of a change while the cluster, on another thread, reads its
// beams under its own lock: the two lock orders must never meet, and the last change must
// reach the cluster's beam EQ.
TEST(LoudspeakerClusterBeamTest, BeamChangesAndClusterReadsOnTwoThreadsDoNotDeadlock) {
  auto cluster = MakeCluster(2);
  auto beam = MakeBeam();
  ASSERT_TRUE(cluster->addBeam(beam));
  constexpr int kRounds = 60;
  // Alternates the steering so that each round is a real change the beam passes to its cluster.
  std::thread steering([&] {
    for (int i = 0; i < kRounds; ++i) {
      vornsys::math::Angle steer(i % 2 == 0 ? 0.2 : -0.1);
      beam->getConstraints()->setSteering(steer);
    }
  });
  // Runs concurrently with the steering thread and takes the cluster's lock from the other side.
  for (int i = 0; i < kRounds; ++i) cluster->updateBeamEQ();
  steering.join();

  const auto records = beam->getDriverInformation();
  ASSERT_FALSE(records.empty());
  for (const auto& record : records) {
    // After the join, each driver's beam EQ delay must match the beam's final delay record, so the
    // last change was not lost.
    const CepstralBasis eq = BeamEQ(*cluster, 0, record.moduleIndex, record.transducerIndex);
    EXPECT_DOUBLE_EQ(eq.times()[0], record.delay) << "driver " << record.transducerIndex;
  }
}
