#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace vornsys::acoustics {

class ThreadPool;

// Moves jobs, in submission order, from any caller into the engine's worker pool.
// The thread never runs a job itself; while paused, jobs wait in its queue.
class EngineThread {
 public:
  // threads: the pool's size; -1 sizes it from the processor.
  explicit EngineThread(int threads = -1);
  ~EngineThread();
  EngineThread(const EngineThread&) = delete;
  EngineThread& operator=(const EngineThread&) = delete;

  void start();
  void stop();

  uint64_t addJob(std::function<void()> job, std::function<void()> completion);
  uint64_t addCancelableJob(std::function<void(std::atomic<bool>&)> job, std::function<void()> completion);
  // As addJob; onError hears about an exception thrown by the job (the completion
  // still runs, so whatever step the job belongs to is closed).
  uint64_t addCancelableJob(std::function<void(std::atomic<bool>&)> job, std::function<void()> completion,
                            std::function<void(const std::string&)> onError);

  void removeJob(uint64_t id, int timeOutMs, bool interrupt);
  bool isJobRunning(uint64_t id) const;
  void waitForJobToFinish(uint64_t id, int ms) const;
  void waitForAll(int ms) const;
  bool removeAllJobsNow(int ms);
  bool cancelAllJobs();
  bool anyJobsRunning() const;
  int getNumThreads() const;

  // For tests and diagnostics: jobs waiting in the thread's own queue.
  int getNumQueuedJobs() const;

  class Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace vornsys::acoustics
