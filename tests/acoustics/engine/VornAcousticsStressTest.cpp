/*
 * Runs one engine with three clusters, a 200-point set 1 and automatic calculation while five
 * threads change it for 1.5 s: two set cluster gains, one adds and removes field-point sets 2 to
 * 4, one removes and re-adds clusters, one asks for calculations, toggles automatic calculation
 * and reads data. Afterwards the listener's events must pair each start with one end or
 * cancellation, and a final calculation on the restored scene must give one result for set 1 and
 * one end.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>
#include <vector>

#include "acoustics/cluster/LoudspeakerClusterImpl.h"
#include "acoustics/engine/VornAcousticsImpl.h"
#include "tests/acoustics/cluster/ClusterTestSupport.h"
#include "tests/acoustics/engine/EngineTestSupport.h"

using namespace vornsys::acoustics;
using namespace vornsys::acoustics::testsupport;
using namespace std::chrono_literals;

// Gains, field-point sets, clusters and calculation requests change from several threads
// while calculations run. Passes when nothing deadlocks, every calculation that was
// started is ended (normally or cancelled) and a final calculation still delivers.
TEST(VornAcousticsStressTest, ConcurrentChangesWhileCalculating) {
  EnvironmentGuard air;
  RecordingListener listener;
  auto engine = VornAcousticsImpl::create(5);
  engine->AddListener(&listener);
  std::vector<std::shared_ptr<LoudspeakerClusterImpl>> clusters;
  for (int i = 0; i < 3; ++i) {
    clusters.push_back(MakeCluster(1));
    engine->AddCluster(clusters.back());
  }
  engine->AddFieldPoints(1, MakeLine(200));
  engine->SetAutocalc(true);

  std::atomic<bool> stop{false};
  // Each thread gets its own generator seeded by a fixed number, so the choices a thread makes
  // repeat from run to run even though their interleaving does not.
  const auto run = [&](int seed, auto body) {
    return std::thread([&, seed, body] {
      std::mt19937 random(seed);
      while (!stop.load()) {
        body(random);
        std::this_thread::sleep_for(1ms);
      }
    });
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < 2; ++t) {
    threads.push_back(
        run(t, [&](std::mt19937& random) { clusters[random() % clusters.size()]->setGain(-double(random() % 40)); }));
  }
  threads.push_back(run(10, [&](std::mt19937& random) {
    // Ids 2 to 4 only, so set 1, which the final check reads, is never removed.
    const std::uint64_t id = 2 + random() % 3;
    if (random() % 2) {
      engine->AddFieldPoints(id, MakeLine(20 + random() % 100, -1.0, id * 1000));
    } else {
      engine->RemoveFieldPoints(id);
    }
  }));
  threads.push_back(run(20, [&](std::mt19937& random) {
    auto& cluster = clusters[random() % clusters.size()];
    if (random() % 2) {
      // Picked at random, a cluster may be removed when already gone or added when already
      // present, so both calls also meet repeated input.
      engine->RemoveCluster(cluster);
    } else {
      engine->AddCluster(cluster);
    }
  }));
  threads.push_back(run(30, [&](std::mt19937& random) {
    switch (random() % 4) {
      case 0:
        engine->Calculate(false);
        break;
      case 1:
        engine->SetAutocalc(random() % 2 == 0);
        break;
      case 2:
        (void)engine->GetData(1);
        break;
      default:
        (void)engine->AnyJobsRunning();
        break;
    }
  }));
  std::this_thread::sleep_for(1500ms);
  stop = true;
  for (auto& thread : threads) thread.join();

  // Switching automatic calculation off and waiting leaves no calculation running while the event
  // list is checked.
  engine->SetAutocalc(false);
  engine->WaitForAll(-1);
  // Every start was closed, by an end or a cancellation, before the next one.
  bool open = false;
  for (const auto& event : listener.events()) {
    if (event == "start") {
      EXPECT_FALSE(open) << "a second start without an end";
      open = true;
    } else if (event == "end" || event == "cancelled") {
      EXPECT_TRUE(open) << event << " without a start";
      open = false;
    }
  }
  EXPECT_FALSE(open) << "a calculation stayed open";

  // The remover thread may have left some clusters out, so all three are added back before the
  // final calculation.
  for (const auto& cluster : clusters) engine->AddCluster(cluster);
  listener.clear();
  engine->Calculate(true);
  // The counts are read right after Calculate(true) returns, with no wait, so that call delivers
  // its result and end before returning.
  EXPECT_EQ(listener.count("data 1"), 1);
  EXPECT_EQ(listener.count("end"), 1);
  EXPECT_EQ(listener.count("cancelled"), 0);
  engine->RemoveListener(&listener);
}
