// Raising changes on several threads while other threads clear and register: the two
// paths take the change set's and the collection's locks in opposite directions, so
// this runs under the thread-sanitizer build to show they can't block each other.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "acoustics/engine/PropChange.h"
#include "acoustics/engine/PropChangeCollection.h"
#include "acoustics/engine/PropsChangedListener.h"

namespace vornsys::acoustics {
namespace {

struct AtomicCounter : PropsChangedListener {
  std::atomic<long> calls{0};
  void onPropsChanged(PropChangeCollection&) override { ++calls; }
};

constexpr int kRegisteredSets = 3;
constexpr int kRaisesPerSet = 1500;

TEST(PropChangeStressTest, RaisingClearingAndRegisteringNeverBlockEachOther) {
  PropChangeCollection collection;
  AtomicCounter counter;
  collection.addListener(&counter);

  std::vector<std::unique_ptr<PropChange>> registered;
  for (int i = 0; i < kRegisteredSets; ++i) {
    registered.push_back(std::make_unique<PropChange>());
    collection.addProp(registered.back().get());
  }
  PropChange floating;  // added and removed again and again while it raises

  std::atomic<int> raisersLeft{kRegisteredSets + 1};
  std::atomic<int> finished{0};
  std::vector<std::thread> threads;
  const PropChange::ChangeType kinds[] = {PropChange::ChangeGain, PropChange::ChangeMute, PropChange::ChangeBeam,
                                          PropChange::ChangeTransform};
  for (int i = 0; i < kRegisteredSets; ++i) {
    threads.emplace_back([&, i] {
      for (int n = 0; n < kRaisesPerSet; ++n) registered[i]->onPropChange(kinds[n % 4]);
      --raisersLeft;
      ++finished;
    });
  }
  long floatingRaises = 0;
  threads.emplace_back([&] {
    for (int n = 0; n < kRaisesPerSet; ++n, ++floatingRaises) floating.onPropChange(kinds[n % 4]);
    --raisersLeft;
    ++finished;
  });
  threads.emplace_back([&] {  // the calculation's top job clearing
    while (raisersLeft > 0) collection.resetChanges();
    ++finished;
  });
  threads.emplace_back([&] {  // registration from the message thread
    while (raisersLeft > 0) {
      collection.addProp(&floating);
      collection.addProp(registered[0].get());  // already there: changes nothing
      collection.removeProp(&floating);
    }
    ++finished;
  });

  const int threadCount = static_cast<int>(threads.size());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (finished < threadCount) {
    if (std::chrono::steady_clock::now() > deadline) {
      std::fprintf(stderr, "change tracking deadlocked: %d of %d threads finished\n", finished.load(), threadCount);
      std::fflush(stderr);
      std::_Exit(1);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  for (std::thread& thread : threads) thread.join();

  // Every change of a registered set reached the listener; the floating set's changes
  // reached it only while it was registered.
  const long fromRegistered = long{kRegisteredSets} * kRaisesPerSet;
  EXPECT_GE(counter.calls.load(), fromRegistered);
  EXPECT_LE(counter.calls.load(), fromRegistered + floatingRaises);

  // A reset after the storm clears everything recorded before it.
  collection.resetChanges();
  EXPECT_FALSE(collection.hasAnythingChanged());
  EXPECT_EQ(collection.getChangeStamp(), 0u);
  for (const auto& changeSet : registered) EXPECT_FALSE(changeSet->hasAnythingChanged());

  const long before = counter.calls.load();
  floating.onPropChange(PropChange::ChangeGain);  // unregistered at the end
  EXPECT_EQ(counter.calls.load(), before);
  for (const auto& changeSet : registered) collection.removeProp(changeSet.get());
}

}  // namespace
}  // namespace vornsys::acoustics
