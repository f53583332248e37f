/*
 * Tests ThreadedTaskQueue, which takes pairs of a task and a continuation. Tasks run one at a time
 * in order, either on a worker thread between Start and Stop or on the caller through
 * ProcessOneTask. Continuations wait until the owning thread calls ExecuteContinuations. The tests
 * cover which thread runs what, batch sizes, the Idle rule, work queued from inside callbacks,
 * exception handling and logging on the worker, and what Stop and destruction do with queued work;
 * DrainUntil and Journal let the owner wait for the worker and record what it did.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "src/Utility/Logger.h"
#include "src/data/ThreadedTaskQueue/ThreadedTaskQueue.h"
#include "tests/src/Utility/Logging/LogCollector.h"

namespace vornsys {
namespace {

using namespace std::chrono_literals;

// Runs continuations on this thread until the condition holds (or a generous limit passes).
template <typename Condition>
bool DrainUntil(ThreadedTaskQueue& queue, Condition condition) {
  // Polling with a deadline stops a broken queue from hanging the run: after 20 s the helper
  // returns false and the caller's ASSERT fails.
  const auto limit = std::chrono::steady_clock::now() + 20s;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    // Continuations run only when the owner calls this, so waiting without it would never see them
    // finish.
    queue.ExecuteContinuations(100);
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// Records what ran where, safely across the two threads.
struct Journal {
  void Add(const std::string& entry) {
    // Tasks call Add on the worker while continuations call it on the owner, so both Add and
    // Entries take the mutex.
    std::lock_guard<std::mutex> guard(mutex);
    entries.push_back(entry);
  }
  std::vector<std::string> Entries() {
    std::lock_guard<std::mutex> guard(mutex);
    return entries;
  }
  std::mutex mutex;
  std::vector<std::string> entries;
};

TEST(ThreadedTaskQueue, TasksRunInOrderOnTheWorkerAndContinuationsOnTheOwner) {
  ThreadedTaskQueue queue;
  Journal journal;
  const auto owner = std::this_thread::get_id();
  std::atomic<int> tasksOnWorker{0};
  std::atomic<int> continuationsOnOwner{0};
  queue.Start();
  for (int i = 0; i < 20; ++i) {
    queue.EnqueueTask(
        [&, i] {
          // This counts tasks that ran off the test thread; a total of 20 at the end means every
          // task ran on the worker.
          tasksOnWorker += std::this_thread::get_id() != owner;
          journal.Add("task " + std::to_string(i));
        },
        [&, i] {
          continuationsOnOwner += std::this_thread::get_id() == owner;
          journal.Add("continuation " + std::to_string(i));
        });
  }
  ASSERT_TRUE(DrainUntil(queue, [&] { return continuationsOnOwner == 20; }));
  queue.Stop();
  EXPECT_EQ(tasksOnWorker, 20);
  std::vector<std::string> tasks, continuations;
  for (const auto& entry : journal.Entries()) {
    (entry.rfind("task", 0) == 0 ? tasks : continuations).push_back(entry);
  }
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(tasks[i], "task " + std::to_string(i));
    EXPECT_EQ(continuations[i], "continuation " + std::to_string(i));
  }
}

TEST(ThreadedTaskQueue, ContinuationsRunInBoundedBatchesOfAtLeastOne) {
  ThreadedTaskQueue queue;
  int runs = 0;
  for (int i = 0; i < 5; ++i)
    queue.EnqueueTask(
        i == 0 ? std::function<void()>() : [] {}, [&] { ++runs; });
  // Without a worker the owner can process tasks itself, which keeps this test synchronous.
  while (queue.ProcessOneTask()) {
  }
  EXPECT_FALSE(queue.ProcessOneTask());
  // A count of zero or below still runs one continuation; 2 runs two, and 100 runs the one that
  // remains.
  queue.ExecuteContinuations(0);
  EXPECT_EQ(runs, 1);
  queue.ExecuteContinuations(-3);
  EXPECT_EQ(runs, 2);
  queue.ExecuteContinuations(2);
  EXPECT_EQ(runs, 4);
  queue.ExecuteContinuations(100);
  EXPECT_EQ(runs, 5);
  queue.ExecuteContinuations(100);  // nothing left
  EXPECT_EQ(runs, 5);
}

TEST(ThreadedTaskQueue, IdleOnlyOnceEveryContinuationRanOrItsTaskThrew) {
  ThreadedTaskQueue queue;
  EXPECT_TRUE(queue.Idle());
  // An empty continuation still counts as pending for Idle until continuations are executed.
  queue.EnqueueTask([] {}, {});
  queue.EnqueueTask([] { throw std::runtime_error("failed"); }, [] {});
  EXPECT_FALSE(queue.Idle());
  ASSERT_TRUE(queue.ProcessOneTask());
  EXPECT_FALSE(queue.Idle()) << "the first pair's continuation has not run";
  // ProcessOneTask passes the task's exception on to its caller.
  EXPECT_THROW(queue.ProcessOneTask(), std::runtime_error);
  EXPECT_FALSE(queue.Idle());
  queue.ExecuteContinuations(100);
  EXPECT_TRUE(queue.Idle()) << "the thrown task's pair is finished, its continuation dropped";
  queue.EnqueueTask({}, [&queue] { queue.EnqueueTask({}, {}); });
  ASSERT_TRUE(queue.ProcessOneTask());
  queue.ExecuteContinuations(1);
  EXPECT_FALSE(queue.Idle()) << "a continuation queued more work";
  ASSERT_TRUE(queue.ProcessOneTask());
  queue.ExecuteContinuations(1);
  EXPECT_TRUE(queue.Idle());
  queue.EnqueueTask({}, [] { throw std::runtime_error("failed"); });
  ASSERT_TRUE(queue.ProcessOneTask());
  // A throwing continuation propagates out of ExecuteContinuations but still counts as finished.
  EXPECT_THROW(queue.ExecuteContinuations(1), std::runtime_error);
  EXPECT_TRUE(queue.Idle()) << "a continuation that threw has finished too";
}

TEST(ThreadedTaskQueue, TasksAndContinuationsMayQueueMoreWork) {
  ThreadedTaskQueue queue;
  std::atomic<int> done{0};
  queue.Start();
  queue.EnqueueTask([&] { queue.EnqueueTask([&] { ++done; }, {}); },
                    [&] { queue.EnqueueTask([&] { ++done; }, [&] { ++done; }); });
  ASSERT_TRUE(DrainUntil(queue, [&] { return done == 3; }));
}

TEST(ThreadedTaskQueue, ThrowingTaskIsLoggedItsContinuationDroppedAndTheWorkerGoesOn) {
  testing::LogCollector collector;
  ThreadedTaskQueue queue;
  std::atomic<bool> failedContinuationRan{false};
  std::atomic<bool> nextContinuationRan{false};
  std::chrono::steady_clock::time_point failedAt, nextAt;
  queue.EnqueueTask(
      [&] {
        failedAt = std::chrono::steady_clock::now();
        throw std::runtime_error("tessellation failed");
      },
      [&] { failedContinuationRan = true; });
  queue.EnqueueTask([&] { nextAt = std::chrono::steady_clock::now(); }, [&] { nextContinuationRan = true; });
  // A non-std exception (an int) takes the unknown-exception path and produces the second log
  // line.
  queue.EnqueueTask([] { throw 42; }, [&] { failedContinuationRan = true; });
  std::atomic<bool> lastContinuationRan{false};
  queue.EnqueueTask({}, [&] { lastContinuationRan = true; });
  // All four pairs are queued before Start, so the worker finds them waiting.
  queue.Start();
  ASSERT_TRUE(DrainUntil(queue, [&] { return nextContinuationRan && lastContinuationRan; }));
  queue.Stop();
  EXPECT_FALSE(failedContinuationRan);
  // The worker pauses after a failure before it takes the next task.
  EXPECT_GE(nextAt - failedAt, 450ms);
  const auto lines = collector.Flush();
  ASSERT_EQ(lines.size(), 2u);
  const std::string file = "src/data/ThreadedTaskQueue/ThreadedTaskQueue.cpp::TaskProcessor() Line ";
  // Each line is compared from a fixed offset past its leading prefix; the file part and the
  // closing quote are checked separately because a line number sits between them.
  EXPECT_EQ(lines[0].substr(24, 46), "(E): Exception tessellation failed occurred @ ");
  EXPECT_NE(lines[0].find(file), std::string::npos) << lines[0];
  EXPECT_EQ(lines[0].back(), '\'');
  EXPECT_EQ(lines[1].substr(24, 35), "(E): Unknown exception occurred @ '");
  EXPECT_NE(lines[1].find(file), std::string::npos) << lines[1];
}

// A task that runs until the worker is asked to stop, so the request comes while it runs
// however the threads are scheduled.
void WaitForStopRequest(const ThreadedTaskQueue& queue) {
  while (!queue.StopRequested()) std::this_thread::sleep_for(1ms);
}

TEST(ThreadedTaskQueue, StopLeavesQueuedTasksForTheNextStart) {
  ThreadedTaskQueue queue;
  std::atomic<bool> firstStarted{false};
  std::atomic<int> ran{0};
  queue.EnqueueTask(
      [&] {
        firstStarted = true;
        // The task blocks until Stop sets the flag, which guarantees that Stop arrives while it
        // runs.
        WaitForStopRequest(queue);
        ++ran;
      },
      {});
  for (int i = 0; i < 3; ++i) queue.EnqueueTask([&] { ++ran; }, {});
  EXPECT_FALSE(queue.StopRequested());
  queue.Start();
  while (!firstStarted) std::this_thread::sleep_for(1ms);
  queue.Stop();  // returns once the running task has ended
  // Only the blocking task ran, and the other three are still queued.
  EXPECT_EQ(ran, 1);
  queue.Start();
  queue.Start();  // a second start while running does nothing
  ASSERT_TRUE(DrainUntil(queue, [&] { return ran == 4; }));
  queue.Stop();
  // A repeated Stop on a stopped queue must be harmless.
  queue.Stop();
}

TEST(ThreadedTaskQueue, DestroyingARunningQueueDropsUnrunWork) {
  auto held = std::make_shared<int>(0);
  std::atomic<int> ran{0};
  std::atomic<bool> firstStarted{false};
  {
    ThreadedTaskQueue queue;
    queue.EnqueueTask(
        [&] {
          firstStarted = true;
          WaitForStopRequest(queue);  // still running when the queue is destroyed
          ++ran;
        },
        [held] {});
    // Each task and continuation holds a copy of held, so the use count returns to 1 only once
    // every stored pair has been destroyed.
    for (int i = 0; i < 3; ++i) queue.EnqueueTask([&, held] { ++ran; }, [held] {});
    queue.Start();
    while (!firstStarted) std::this_thread::sleep_for(1ms);
  }
  // Destruction stopped the worker after the running task ended, without running the three queued
  // tasks.
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(held.use_count(), 1) << "every task pair was released";
}

}  // namespace
}  // namespace vornsys
