/*
 * Tests the cluster's stacking, level controls, arrivals and transforms, plus the Clusters list.
 * Modules come from the generated LN24VT model and hang one below another through the model's own
 * "below" connection, with a limit of three. Gain, delay and mute are clamped and raise a change
 * only when their value changes. Arrivals are checked against a closed form: directivity over
 * distance, with air loss and gain, delayed by distance over the speed of sound. A singular
 * transform is rejected without altering the cluster or raising a change.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "acoustics/cluster/Clusters.h"
#include "acoustics/cluster/LoudspeakerClusterImpl.h"
#include "acoustics/data/Transducer.h"
#include "acoustics/math/Environment.h"
#include "acoustics/math/Polar.h"
#include "tests/acoustics/cluster/ClusterTestSupport.h"

using namespace vornsys::acoustics;
using namespace vornsys::acoustics::testsupport;
using vornsys::math::Matrix4x4T;
using vornsys::math::Vec3;

namespace {

// Finds the connection that names the module itself at the Below position. If there is none, it
// records a failure and returns a default matrix.
Matrix4x4T<double> BelowTransform(const LoudspeakerImpl& module) {
  for (const auto& c : module.getConnections().connections) {
    if (c.name == module.getName() && c.position == Connection::Below) return c.transform;
  }
  ADD_FAILURE() << "LN24VT names itself for below";
  return {};
}

void ExpectNear(const Vec3& a, const Vec3& b, double tolerance = 1e-9) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// The world position of a driver, built from the locations alone (no rotations are used
// in these tests), independently of the cluster's transform chain.
Vec3 DriverWorld(const LoudspeakerClusterImpl& cluster, const LoudspeakerImpl& module, const Transducer& driver) {
  return cluster.getLocation() + module.getLocation() + driver.getLocation();
}

}  // namespace

TEST(LoudspeakerClusterTest, StacksUpToThreeModulesBelowEachOther) {
  auto cluster = std::make_shared<LoudspeakerClusterImpl>();
  EXPECT_EQ(cluster->getNumComponents(), 0u);
  // An empty cluster has no beam capacity, no algorithms and no weight.
  EXPECT_EQ(cluster->getMaxBeamsAllowed(), 0u);
  EXPECT_FALSE(cluster->hasBeams());
  EXPECT_TRUE(cluster->getAlgorithmTypes().empty());
  EXPECT_EQ(cluster->getWeight(), 0.0);

  std::vector<std::shared_ptr<LoudspeakerImpl>> modules;
  for (int i = 0; i < 3; ++i) {
    modules.push_back(MakeModule());
    ASSERT_TRUE(cluster->addComponent(modules.back())) << "module " << i;
  }
  // The first module sits at the origin, and each later one sits where the below transform maps
  // the previous module's location.
  const Matrix4x4T<double> below = BelowTransform(*modules[0]);
  ExpectNear(modules[0]->getLocation(), Vec3(0, 0, 0));
  ExpectNear(modules[1]->getLocation(), below.TransformPoint(modules[0]->getLocation()));
  ExpectNear(modules[2]->getLocation(), below.TransformPoint(modules[1]->getLocation()));
  EXPECT_LT(modules[1]->getLocation().z, -0.5) << "each module hangs under the previous one";
  for (int i = 0; i < 3; ++i) EXPECT_EQ(modules[i]->getIndex(), i);

  // Weight and height are the sums over the three identical modules.
  EXPECT_NEAR(cluster->getWeight(), 3 * modules[0]->getWeight(), 1e-9);
  EXPECT_NEAR(cluster->getHeight(), 3 * modules[0]->getHeight(), 1e-6);
  EXPECT_GT(cluster->getMaxBeamsAllowed(), 0u);

  auto fourth = MakeModule();
  // Both the check and the add refuse a fourth module, and the count stays at 3.
  EXPECT_FALSE(cluster->canAddComponent(fourth));
  EXPECT_FALSE(cluster->addComponent(fourth));
  EXPECT_EQ(cluster->getNumComponents(), 3u);

  // Removing the middle module keeps the others in place and renumbers them.
  const Vec3 bottom = modules[2]->getLocation();
  // Index 5 is out of range and removes nothing.
  cluster->removeComponent(std::size_t(5));
  EXPECT_EQ(cluster->getNumComponents(), 3u);
  cluster->removeComponent(std::size_t(1));
  EXPECT_EQ(cluster->getNumComponents(), 2u);
  // The bottom module keeps its position and takes index 1 in place of the removed one.
  ExpectNear(modules[2]->getLocation(), bottom);
  EXPECT_EQ(modules[2]->getIndex(), 1);
}

TEST(LoudspeakerClusterTest, GainIsClampedAndEveryRealChangeRaisedOnce) {
  auto cluster = MakeCluster(1);
  ChangeRecorder recorder(*cluster);
  const double maxGain = cluster->calcMaxGain();
  EXPECT_LE(maxGain, 50.0);
  EXPECT_GE(maxGain, -50.0);

  // A gain above the ceiling is clamped to it, which leaves no headroom.
  EXPECT_DOUBLE_EQ(cluster->setGain(maxGain + 20.0), maxGain);
  EXPECT_EQ(cluster->getHeadroom(), 0.0);
  // The floor is -60 dB, and the headroom becomes maxGain minus the gain, that is maxGain + 60.
  EXPECT_DOUBLE_EQ(cluster->setGain(-100.0), -60.0);
  EXPECT_NEAR(cluster->getGain(), -60.0, 1e-9);
  EXPECT_NEAR(cluster->getHeadroom(), maxGain + 60.0, 1e-9);
  cluster->setGain(-10.0);
  cluster->setGain(-10.0);
  // Three changes are raised: the clamp to the maximum, the drop to -60, and the first -10. The
  // repeated -10 raises nothing.
  EXPECT_EQ(recorder.count(PropChange::ChangeGain), 3);

  // A negative delay is clamped to 0, which is already the value, so no change is raised.
  EXPECT_DOUBLE_EQ(cluster->setDelay(-3.0), 0.0);
  EXPECT_EQ(recorder.count(PropChange::ChangeDelay), 0);
  cluster->setDelay(12.5);
  cluster->setDelay(12.5);
  EXPECT_DOUBLE_EQ(cluster->getDelay(), 12.5);
  // The indexed getter reports 12.5 as 0.0125, a factor of 1000.
  EXPECT_DOUBLE_EQ(cluster->getDelay(0), 0.0125);
  EXPECT_EQ(recorder.count(PropChange::ChangeDelay), 1);

  cluster->setMute(true);
  cluster->setMute(true);
  cluster->toggleMute();
  // Muting twice raises one change, and the toggle raises a second.
  EXPECT_EQ(recorder.count(PropChange::ChangeMute), 2);

  auto empty = std::make_shared<LoudspeakerClusterImpl>();
  // With no modules, the gain ceiling is 50 dB.
  EXPECT_DOUBLE_EQ(empty->setGain(70.0), 50.0) << "without modules the ceiling is 50 dB";
}

TEST(LoudspeakerClusterTest, MuteAndDelayActOnEveryArrival) {
  EnvironmentGuard air;
  auto cluster = MakeCluster(2);
  const Vec3 point(10.0, 0.0, -0.5);
  const auto plain = cluster->getArrivals(point);
  ASSERT_EQ(plain.size(), 48u) << "one arrival per driver of both modules";

  // A delay of 5 adds 0.005 s to every band of every arrival, the same factor of 1000.
  cluster->setDelay(5.0);
  const auto delayed = cluster->getArrivals(point);
  ASSERT_EQ(delayed.size(), plain.size());
  for (std::size_t i = 0; i < plain.size(); ++i) {
    for (int k = 0; k < 28; ++k) {
      EXPECT_NEAR(delayed[i].getResponse().times()[k] - plain[i].getResponse().times()[k], 0.005, 1e-12);
    }
  }

  auto modules = cluster->getChildren<LoudspeakerImpl>();
  // Muting one module removes its 24 arrivals.
  modules.back()->setMute(true);
  EXPECT_EQ(cluster->getArrivals(point).size(), 24u) << "a muted module is silent, the other plays";
  // Muting the cluster mutes every module, so no arrivals remain.
  cluster->setMute(true);
  for (const auto& module : modules) EXPECT_TRUE(module->isMuted());
  EXPECT_TRUE(cluster->getArrivals(point).empty());
  // The list overload returns one arrival list per point.
  const auto lists = cluster->getArrivals(std::vector<Vec3>{point, point});
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_TRUE(lists[0].empty());
}

TEST(LoudspeakerClusterTest, SingleDriverArrivalFollowsTheClosedForm) {
  struct Case {
    bool airLoss;
    double gainDb;
    Vec3 clusterAt;
    Vec3 point;
  };
  const Case cases[] = {
      {false, 0.0, Vec3(0, 0, 0), Vec3(2.0, 0.0, -0.5)},
      {false, -6.0, Vec3(1.0, 2.0, 3.0), Vec3(21.0, 4.0, 1.0)},
      {true, -12.0, Vec3(0, 0, 5.0), Vec3(30.0, -3.0, 1.2)},
  };
  for (const Case& c : cases) {
    EnvironmentGuard air;
    // The guard restores the default air after each case. Case three turns air loss on, so the
    // loss coefficients are non-empty.
    Environment::instance().set(c.airLoss, 20.0, 40.0);
    auto cluster = MakeCluster(1);
    cluster->setLocation(c.clusterAt);
    cluster->setGain(c.gainDb);
    const auto module = cluster->getChildren<LoudspeakerImpl>().front();
    const auto drivers = module->getDescendants<Transducer>();
    const auto arrivals = cluster->getArrivals(c.point);
    ASSERT_EQ(arrivals.size(), drivers.size());

    const double c0 = Environment::instance().getSpeedOfSound();
    const auto loss = Environment::instance().getAirLossCoefficients(ThirdOctave);
    EXPECT_EQ(loss.empty(), !c.airLoss);
    std::size_t i = 0;
    for (const auto& driver : drivers) {
      // The vector from the driver to the point, built independently by DriverWorld. Its length is
      // the distance d.
      const Vec3 local = c.point - DriverWorld(*cluster, *module, *driver);
      const double d = std::sqrt(local.Dot(local));
      CepstralBasis directivity = driver->getPolar().lock()->getDirectivity(local);
      // Converts the directivity to magnitude and delay, the form the arrivals carry.
      CepstralBasis::convert(directivity, CepstralBasis::GainMagnitude, CepstralBasis::TimeDelay);
      const CepstralBasis& r = arrivals[i].getResponse();
      EXPECT_NEAR(arrivals[i].getLocalPoint().x, local.x, 1e-9);
      for (int k = 0; k < 28; ++k) {
        const double air = c.airLoss ? std::pow(10.0, loss[k] * d / 20.0) : 1.0;
        // Gain in dB becomes a linear factor: -6 dB gives 10^(-0.3) ≈ 0.501, and the air factor is
        // 10^(loss·d/20).
        const double expected = directivity.values()[k] / d * air * std::pow(10.0, c.gainDb / 20.0);
        EXPECT_NEAR(r.values()[k], expected, 1e-12 + 1e-9 * expected) << "driver " << i << " band " << k;
        EXPECT_NEAR(r.times()[k], directivity.times()[k] + d / c0, 1e-12);
      }
      ++i;
    }
  }
}

TEST(LoudspeakerClusterTest, DriverWithGainFactorZeroIsSilent) {
  EnvironmentGuard air;
  auto cluster = MakeCluster(1);
  auto drivers = cluster->getChildren<LoudspeakerImpl>().front()->getDescendants<Transducer>();
  // Only the first driver's gain is zeroed, so only the first arrival goes silent.
  drivers.front()->setGain(0.0);
  const auto arrivals = cluster->getArrivals(Vec3(5.0, 0.0, 0.0));
  ASSERT_EQ(arrivals.size(), 24u);
  for (int k = 0; k < 28; ++k) {
    EXPECT_EQ(arrivals.front().getResponse().values()[k], 0.0);
    EXPECT_GT(arrivals.back().getResponse().values()[k], 0.0);
  }
}

TEST(LoudspeakerClusterTest, SingularTransformsLeaveTheClusterAsItWas) {
  auto cluster = MakeCluster(1);
  cluster->setLocation(Vec3(1.0, 2.0, 3.0));
  ChangeRecorder recorder(*cluster);
  const auto before = cluster->getTransform();
  const auto inverseBefore = cluster->getTransformInv();
  // Zero scale on y makes the matrix singular. setTransform throws and leaves both the transform
  // and its inverse as they were.
  EXPECT_THROW(cluster->setTransform(Matrix4x4T<double>::Scale(Vec3(1.0, 0.0, 1.0))), std::domain_error);
  EXPECT_TRUE(cluster->getTransform() == before);
  EXPECT_TRUE(cluster->getTransformInv() == inverseBefore);
  // The failed call raises no change.
  EXPECT_TRUE(recorder.kinds.empty());

  // A model whose own "below" connection can't be inverted is refused as a first module,
  // instead of joining the stack without its bookkeeping.
  auto broken = MakeModule();
  Connections connections = broken->getConnections();
  // Every connection of the copy is made singular, including the module's own below connection.
  for (auto& c : connections.connections) c.transform = Matrix4x4T<double>::Scale(Vec3(0.0, 1.0, 1.0));
  broken->setConnections(connections);
  auto empty = std::make_shared<LoudspeakerClusterImpl>();
  ChangeRecorder emptyRecorder(*empty);
  // The module is refused, and the cluster stays empty and silent.
  EXPECT_FALSE(empty->addComponent(broken));
  EXPECT_EQ(empty->getNumComponents(), 0u);
  EXPECT_TRUE(emptyRecorder.kinds.empty());
}

// Clusters ignores duplicates and null. Removing an absent cluster does nothing, and re-adding a
// cluster places it at the end.
TEST(ClustersTest, KeepsEachClusterOnceInRegistrationOrder) {
  Clusters list;
  auto a = std::make_shared<LoudspeakerClusterImpl>();
  auto b = std::make_shared<LoudspeakerClusterImpl>();
  list.addCluster(a);
  list.addCluster(b);
  list.addCluster(a);
  list.addCluster(nullptr);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list.getClusters().front(), a);
  list.removeCluster(a);
  list.removeCluster(a);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list.getClusters().front(), b);
  list.addCluster(a);
  EXPECT_EQ(list.getClusters().back(), a);
  list.clearAll();
  EXPECT_TRUE(list.empty());
}
