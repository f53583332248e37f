#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace juce {
class Thread;
}

namespace vornsys::acoustics {

// Records the life of one pool job and tells its owner about each transition.
// The hooks are empty here; the worker pool's listener cleans up its job map.
class JobListener {
 public:
  enum State : uint32_t {
    kNew = 0,
    kQueued = 1,
    kStarted = 2,
    kStopRequested = 3,
    kCancelled = 4,
    kFinished = 5,
  };

  JobListener();
  virtual ~JobListener();
  JobListener(const JobListener&) = delete;
  JobListener& operator=(const JobListener&) = delete;

  virtual void onJobCancelled(uint64_t id);
  virtual void onJobQueued(uint64_t id);
  virtual void onJobStarted(uint64_t id);
  virtual void onJobFinished(uint64_t id);

  void setQueuedJob(uint64_t id);
  void setStartedJob(uint64_t id);
  void setFinishedJob(uint64_t id);
  void setCancelledJob(uint64_t id);
  uint32_t getState() const;

  // The flag that a stop request from the pool sets (the job's exit flag).
  void assignExitRef(std::atomic<bool>& exitFlag);

  // The part that the JUCE job calls when it is told to stop.
  class Impl;
  Impl* getCastableListener() const;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace vornsys::acoustics
