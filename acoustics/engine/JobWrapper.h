#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "acoustics/engine/JobListener.h"

namespace juce {
class ThreadPoolJob;
}

namespace vornsys::acoustics {

// Carries one job, its completion and its cancel flag into the worker pool.
// The wrapper owns its pool job until the pool takes it; after that the pool owns
// and deletes the job, and the wrapper only remembers its id.
class JobWrapper {
 public:
  using Function = std::function<void()>;
  // Told when a job throws: the pool would otherwise swallow the exception.
  using ErrorHandler = std::function<void(const std::string& what)>;

  JobWrapper();
  ~JobWrapper();
  JobWrapper(const JobWrapper&) = delete;
  JobWrapper& operator=(const JobWrapper&) = delete;

  void assignJob(Function job);
  void assignCompletion(Function completion);
  void assignErrorHandler(ErrorHandler handler);
  void assignJobListener(std::unique_ptr<JobListener> listener);

  std::atomic<bool>& getExitFlag() const;
  JobListener* getJobListener() const;
  juce::ThreadPoolJob* getCastableJob() const;
  uint64_t getId() const;

  // Hands ownership of the pool job to the caller (the worker pool).
  juce::ThreadPoolJob* releaseJob();

  class Impl;

 private:
  std::unique_ptr<Impl> owned_;
  Impl* job_ = nullptr;
};

}  // namespace vornsys::acoustics
