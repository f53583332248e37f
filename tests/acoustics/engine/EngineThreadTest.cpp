/*
 * Tests EngineThread, a queue of jobs with optional completions that runs on a worker thread. The
 * tests check: the order and thread of a job and its completion; pausing with stop and resuming
 * with start; a timed wait on a paused queue; discarding queued jobs; telling a running cancelable
 * job to exit; removing one queued job; a job that throws; destroying the thread with work still
 * queued; and adding jobs from several threads at once.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "acoustics/engine/EngineThread.h"

using namespace vornsys::acoustics;
using namespace std::chrono_literals;

namespace {

// Polls every millisecond with no time limit, so a job that never sets the flag hangs the test.
void WaitFor(const std::atomic<bool>& flag) {
  while (!flag) std::this_thread::sleep_for(1ms);
}

}  // namespace

TEST(EngineThreadTest, CompletionRunsAfterItsJobOnTheSameThread) {
  EngineThread thread;
  std::thread::id jobThread, completionThread;
  std::atomic<int> order{0};
  int jobOrder = 0, completionOrder = 0;
  thread.addJob(
      [&] {
        jobThread = std::this_thread::get_id();
        jobOrder = ++order;
      },
      [&] {
        completionThread = std::this_thread::get_id();
        completionOrder = ++order;
      });
  // Each test calls waitForAll(-1) wherever every job must have finished before its checks run.
  thread.waitForAll(-1);
  EXPECT_EQ(jobOrder, 1);
  EXPECT_EQ(completionOrder, 2);
  EXPECT_EQ(jobThread, completionThread);
  EXPECT_NE(jobThread, std::this_thread::get_id());
}

TEST(EngineThreadTest, PausedThreadKeepsJobsUntilStarted) {
  EngineThread thread;
  std::atomic<bool> ran{false};
  thread.stop();
  thread.addJob([&ran] { ran = true; }, nullptr);
  // The sleep gives a worker time to take the job, so the checks below show that stop really held
  // it back.
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(thread.getNumQueuedJobs(), 1);
  EXPECT_FALSE(thread.anyJobsRunning());
  EXPECT_FALSE(ran.load());

  thread.start();
  thread.waitForAll(-1);
  EXPECT_TRUE(ran.load());
}

TEST(EngineThreadTest, WaitingOnAPausedQueueTimesOut) {
  EngineThread thread;
  thread.stop();
  thread.addJob([] {}, nullptr);
  const auto start = std::chrono::steady_clock::now();
  thread.waitForAll(250);
  const auto waited = std::chrono::steady_clock::now() - start;
  // The 10 ms below the requested 250 leave room for clock granularity.
  EXPECT_GE(waited, 240ms);
  EXPECT_EQ(thread.getNumQueuedJobs(), 1);
}

TEST(EngineThreadTest, CancellingDiscardsQueuedJobsAndReleasesWhatTheyHold) {
  EngineThread thread;
  thread.stop();
  auto held = std::make_shared<int>(7);
  std::atomic<bool> ran{false}, completed{false};
  thread.addJob([held, &ran] { ran = true; }, [&completed] { completed = true; });
  // The job's lambda holds a copy of held, so the count is 2 while the job is queued. The 1 after
  // cancelAllJobs shows the discarded job was destroyed.
  EXPECT_EQ(held.use_count(), 2);
  thread.cancelAllJobs();
  EXPECT_EQ(held.use_count(), 1);
  thread.start();
  thread.waitForAll(-1);
  EXPECT_FALSE(ran.load());
  EXPECT_FALSE(completed.load());
}

TEST(EngineThreadTest, StoppedRunningJobSkipsItsCompletion) {
  EngineThread thread;
  std::atomic<bool> started{false}, completed{false}, sawExit{false};
  thread.addCancelableJob(
      [&](std::atomic<bool>& exit) {
        started = true;
        while (!exit) std::this_thread::sleep_for(1ms);
        sawExit = true;
      },
      [&completed] { completed = true; });
  WaitFor(started);
  // The running job sees its exit flag set and returns; the checks then require that its
  // completion did not run.
  thread.removeAllJobsNow(5000);
  EXPECT_TRUE(sawExit.load());
  EXPECT_FALSE(completed.load());

  // A job that ends before anyone asks it to stop completes normally.
  std::atomic<bool> secondCompleted{false};
  thread.addCancelableJob([](std::atomic<bool>&) {}, [&] { secondCompleted = true; });
  thread.waitForAll(-1);
  // Cancelling after a job has completed does not undo its completion.
  thread.cancelAllJobs();
  EXPECT_TRUE(secondCompleted.load());
}

TEST(EngineThreadTest, RemovingAQueuedJobShortensTheQueue) {
  EngineThread thread;
  thread.stop();
  const uint64_t a = thread.addJob([] {}, nullptr);
  thread.addJob([] {}, nullptr);
  ASSERT_NE(a, 0u);
  thread.removeJob(a, 0, false);
  EXPECT_EQ(thread.getNumQueuedJobs(), 1);
}

TEST(EngineThreadTest, ThrowingJobIsReportedAndStillCompletes) {
  EngineThread thread;
  std::atomic<bool> completed{false};
  std::string error;
  // The third function receives the exception's message. The completion still runs after the
  // throw.
  thread.addCancelableJob([](std::atomic<bool>&) { throw std::logic_error("bad data"); },
                          [&completed] { completed = true; }, [&error](const std::string& what) { error = what; });
  thread.waitForAll(-1);
  EXPECT_TRUE(completed.load());
  EXPECT_EQ(error, "bad data");
}

TEST(EngineThreadTest, DestroyingAPausedThreadWithQueuedJobsDoesNotHang) {
  std::atomic<bool> ran{false};
  {
    EngineThread thread;
    thread.addJob([] {}, nullptr);  // starts the thread
    thread.waitForAll(-1);
    thread.stop();
    // Queued on a stopped thread, this job must neither run nor block the destructor at the end of
    // the scope.
    thread.addJob([&ran] { ran = true; }, nullptr);
  }
  EXPECT_FALSE(ran.load());
}

TEST(EngineThreadTest, ManyProducersAllJobsRun) {
  EngineThread thread;
  std::atomic<int> ran{0};
  std::vector<std::thread> producers;
  for (int p = 0; p < 4; ++p) {
    // Four producers add 100 jobs each, so 400 must run.
    producers.emplace_back([&] {
      for (int i = 0; i < 100; ++i) thread.addJob([&ran] { ++ran; }, nullptr);
    });
  }
  for (auto& t : producers) t.join();
  thread.waitForAll(-1);
  EXPECT_EQ(ran.load(), 400);
}
