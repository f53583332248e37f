/*
 * Checks that UniqueId::Generate is one counter that HasUniqueId also draws from when constructed,
 * copies included, and that concurrent callers get distinct, consecutive values.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <thread>
#include <vector>

#include "src/data/HasUniqueId.h"
#include "src/data/UniqueId.h"

namespace vornsys {
namespace {

TEST(UniqueIdTest, IdsFollowOneCounterAcrossKinds) {
  // If first is n, the object gets n + 1, the copy n + 2 and the next call n + 3; this holds only
  // while nothing else draws ids during the test.
  const std::uint64_t first = UniqueId::Generate();
  const HasUniqueId object;
  const HasUniqueId copy(object);
  EXPECT_EQ(object.GetId(), first + 1);
  EXPECT_EQ(copy.GetId(), first + 2) << "a copy is a new object with an id of its own";
  EXPECT_EQ(UniqueId::Generate(), first + 3);
}

TEST(UniqueIdTest, ConcurrentCallersNeverShareAnId) {
  constexpr int kThreads = 4, kPerThread = 2000;
  std::vector<std::vector<std::uint64_t>> ids(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&ids, i] {
      for (int n = 0; n < kPerThread; ++n) ids[i].push_back(UniqueId::Generate());
    });
  }
  for (auto& thread : threads) thread.join();
  std::set<std::uint64_t> all;
  for (const auto& list : ids) all.insert(list.begin(), list.end());
  EXPECT_EQ(all.size(), std::size_t(kThreads * kPerThread));
  // 8000 distinct values whose largest minus smallest is 7999 can only be consecutive.
  EXPECT_EQ(*all.rbegin() - *all.begin(), std::uint64_t(kThreads * kPerThread - 1))
      << "no value of the counter is skipped";
}

}  // namespace
}  // namespace vornsys
