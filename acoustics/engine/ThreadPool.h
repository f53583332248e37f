#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "acoustics/engine/JobWrapper.h"

namespace juce {
class ThreadPool;
}

namespace vornsys::acoustics {

// The engine's calculation threads: runs job wrappers on a JUCE pool and keeps a
// map from job id to wrapper so jobs can be addressed by id.
class ThreadPool {
 public:
  // threads = -1 sizes the pool from the processor (see ThreadCountFor).
  explicit ThreadPool(int threads);
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  // All physical cores on a machine with simultaneous multithreading, one fewer
  // otherwise (the user-interface thread keeps a core), and at least one.
  static int ThreadCountFor(int requested, int logicalCpus, int physicalCpus);

  std::unique_ptr<JobWrapper> makeWrapper();
  uint64_t addJob(std::function<void()> job);
  uint64_t addCancelableJob(std::function<void(std::atomic<bool>&)> job);
  uint64_t addJob(std::unique_ptr<JobWrapper> wrapper);

  bool removeJob(uint64_t id, bool interrupt, int timeOutMs);
  void cleanupJob(uint64_t id);
  bool cancelJob(uint64_t id);

  int getNumJobs() const;
  int getNumThreads() const;
  bool contains(uint64_t id) const;
  bool isJobRunning(uint64_t id) const;
  bool anyJobsRunning() const;
  bool waitForJobToFinish(uint64_t id, int ms) const;
  bool waitForAll(int ms) const;
  bool removeAllJobsNow(int ms);
  bool cancelAllJobs();
  void moveJobToFront(uint64_t id);
  // The pool's thread priority is fixed when its threads start; changing it later
  // is not possible, so this answers false.
  bool setThreadPriorities(int priority);

 private:
  static const juce::ThreadPoolJob* JobFromId(uint64_t id);
  // Makes every pool thread end by itself and waits for all of them, without a limit.
  void EndThreads();

  std::map<uint64_t, std::unique_ptr<JobWrapper>> jobs_;
  std::unique_ptr<juce::ThreadPool> pool_;
  mutable std::recursive_timed_mutex lock_;
};

}  // namespace vornsys::acoustics
