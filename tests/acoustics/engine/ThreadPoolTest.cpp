/*
 * Checks ThreadPool: how many threads it starts for a request, that every job runs and is then
 * dropped, removal of a queued job by id, the time-out report of waitForAll, the stop flag of a
 * cancelable job and a throwing job's error handler and completion. A one-thread pool with a Gate
 * holding its thread keeps a second job in the queue, so queued and running states can be tested
 * apart.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include "acoustics/engine/ThreadPool.h"

using namespace vornsys::acoustics;
using namespace std::chrono_literals;

namespace {

// Blocks a pool thread until released, so tests can hold jobs in the queue.
struct Gate {
  // Set by the test to let the blocked job finish.
  std::atomic<bool> open{false};
  std::atomic<bool> entered{false};
  void Pass() {
    // Set before spinning so WaitEntered tells the test the pool thread is occupied.
    entered = true;
    while (!open) std::this_thread::sleep_for(1ms);
  }
  void WaitEntered() const {
    while (!entered) std::this_thread::sleep_for(1ms);
  }
};

}  // namespace

TEST(ThreadPoolTest, ThreadCountFromProcessor) {
  struct Case {
    int requested, logical, physical, expected;
  };
  // A request of -1 derives the count: with more logical than physical cores it takes the physical
  // count (8/4 gives 4), with equal counts one core less (4/4 gives 3), never below one; 0 and
  // other negatives give 1, a positive request is taken as is.
  const Case cases[] = {
      {-1, 8, 4, 4},  // simultaneous multithreading: all physical cores
      {-1, 4, 4, 3},  // no SMT: one core left for the user interface
      {-1, 1, 1, 1},  // never fewer than one
      {0, 8, 4, 1},  {-5, 8, 4, 1}, {6, 8, 4, 6},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ThreadPool::ThreadCountFor(c.requested, c.logical, c.physical), c.expected)
        << c.requested << " " << c.logical << " " << c.physical;
  }
  EXPECT_EQ(ThreadPool(0).getNumThreads(), 1);
  EXPECT_EQ(ThreadPool(-5).getNumThreads(), 1);
  EXPECT_GE(ThreadPool(-1).getNumThreads(), 1);
}

TEST(ThreadPoolTest, RunsEveryJobAndForgetsItAfterwards) {
  ThreadPool pool(4);
  std::atomic<int> ran{0};
  for (int i = 0; i < 200; ++i) pool.addJob([&ran] { ++ran; });
  EXPECT_TRUE(pool.waitForAll(-1));
  EXPECT_EQ(ran.load(), 200);
  EXPECT_EQ(pool.getNumJobs(), 0);
  EXPECT_FALSE(pool.anyJobsRunning());
}

TEST(ThreadPoolTest, QueuedJobsCanBeRemovedById) {
  ThreadPool pool(1);
  Gate gate;
  std::atomic<bool> secondRan{false};
  // The single thread is held by this job, so the job added next can only wait in the queue.
  const uint64_t first = pool.addJob([&gate] { gate.Pass(); });
  gate.WaitEntered();
  const uint64_t second = pool.addJob([&secondRan] { secondRan = true; });

  EXPECT_TRUE(pool.isJobRunning(first));
  EXPECT_FALSE(pool.isJobRunning(second));
  EXPECT_TRUE(pool.anyJobsRunning());  // counts a queued job, not only a running one
  EXPECT_TRUE(pool.contains(second));
  EXPECT_TRUE(pool.removeJob(second, false, 0));
  EXPECT_FALSE(pool.contains(second));

  // Id 0 matches no job; removing an id already removed fails, while cancelling it counts as done.
  EXPECT_FALSE(pool.removeJob(0, false, 0));
  EXPECT_FALSE(pool.removeJob(second, false, 0));  // no longer held
  EXPECT_FALSE(pool.cancelJob(0));
  EXPECT_TRUE(pool.cancelJob(second));  // nothing to cancel counts as done

  gate.open = true;
  EXPECT_TRUE(pool.waitForAll(-1));
  EXPECT_FALSE(secondRan.load());
}

TEST(ThreadPoolTest, WaitForAllReturnsOnlyWhenEmptyButReportsTimeOuts) {
  ThreadPool pool(2);
  std::atomic<bool> done{false};
  pool.addJob([&done] {
    std::this_thread::sleep_for(300ms);
    done = true;
  });
  // 10 ms against a 300 ms job reports the time-out with false, yet the next line expects the job
  // finished, so the call returns only once the pool is empty.
  EXPECT_FALSE(pool.waitForAll(10));
  EXPECT_TRUE(done.load());
  EXPECT_EQ(pool.getNumJobs(), 0);
}

TEST(ThreadPoolTest, CancelableJobSeesStopRequest) {
  ThreadPool pool(1);
  std::atomic<bool> sawExit{false};
  std::atomic<bool> started{false};
  pool.addCancelableJob([&](std::atomic<bool>& exit) {
    started = true;
    while (!exit) std::this_thread::sleep_for(1ms);
    sawExit = true;
  });
  while (!started) std::this_thread::sleep_for(1ms);
  // Raises the exit flag the job polls and allows 5000 ms for it to stop; true means it did.
  EXPECT_TRUE(pool.removeAllJobsNow(5000));
  EXPECT_TRUE(sawExit.load());
  EXPECT_FALSE(pool.anyJobsRunning());
}

TEST(ThreadPoolTest, ThrowingJobStillCompletesAndIsForgotten) {
  ThreadPool pool(1);
  auto wrapper = pool.makeWrapper();
  std::string error;
  std::atomic<bool> completed{false};
  // The thrown message reaches the error handler, and the completion still runs afterwards.
  wrapper->assignJob([] { throw std::runtime_error("broken job"); });
  wrapper->assignCompletion([&completed] { completed = true; });
  wrapper->assignErrorHandler([&error](const std::string& what) { error = what; });
  pool.addJob(std::move(wrapper));
  EXPECT_TRUE(pool.waitForAll(-1));
  EXPECT_EQ(error, "broken job");
  EXPECT_TRUE(completed.load());
  EXPECT_EQ(pool.getNumJobs(), 0);
}
