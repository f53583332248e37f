/*
 * Impl is the JUCE pool job. The wrapper fills in its job, completion, error handler and listener,
 * then releases it to the pool. runJob marks the job started and runs it with exceptions caught. A
 * stop request seen afterwards becomes the cancelled state; otherwise the completion runs and the
 * job is marked finished. The exit flag is shared with the listener, so a stop request from the
 * pool sets it.
 */
#include "acoustics/engine/JobWrapper.h"

#include <exception>

#include "acoustics/engine/JobListenerImpl.h"

namespace vornsys::acoustics {

class JobWrapper::Impl : public juce::ThreadPoolJob {
 public:
  Impl() : juce::ThreadPoolJob("jobWrapper") {}
  ~Impl() override { detachListener(); }

  void detachListener() {
    if (listener) removeListener(listener->getCastableListener());
  }

  uint64_t id() const {
    // The id is the job's address, so two jobs alive at the same time never share one.
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(static_cast<const juce::ThreadPoolJob*>(this)));
  }

  JobStatus runJob() override {
    if (listener) listener->setStartedJob(id());
    runGuarded();
    // If a stop was requested while the job ran, it ends as cancelled, and both the completion and
    // the finished hook are skipped. Without a listener, the completion always runs.
    if (listener && listener->getState() == JobListener::kStopRequested) {
      listener->setCancelledJob(id());
    }
    if (!listener || listener->getState() != JobListener::kCancelled) {
      if (completion) completion();
      if (listener) listener->setFinishedJob(id());
    }
    return jobHasFinished;
  }

  Function job;
  Function completion;
  ErrorHandler onError;
  std::atomic<bool> exitFlag{false};
  std::unique_ptr<JobListener> listener;

 private:
  // The JUCE pool swallows exceptions from jobs; catching them here lets the
  // completion still close the job's step and the listener free its entry.
  void runGuarded() {
    try {
      if (!job) throw std::bad_function_call();
      job();
    } catch (const std::exception& e) {
      if (onError) onError(e.what());
    } catch (...) {
      if (onError) onError("Unknown exception");
    }
  }
};

JobWrapper::JobWrapper() : owned_(std::make_unique<Impl>()), job_(owned_.get()) {}
JobWrapper::~JobWrapper() = default;

void JobWrapper::assignJob(Function job) { job_->job = std::move(job); }
void JobWrapper::assignCompletion(Function completion) { job_->completion = std::move(completion); }
void JobWrapper::assignErrorHandler(ErrorHandler handler) { job_->onError = std::move(handler); }

void JobWrapper::assignJobListener(std::unique_ptr<JobListener> listener) {
  // The old listener's JUCE half is unregistered before it is destroyed by the assignment below.
  job_->detachListener();
  job_->listener = std::move(listener);
  if (job_->listener) {
    job_->listener->assignExitRef(job_->exitFlag);
    job_->addListener(job_->listener->getCastableListener());
  }
}

std::atomic<bool>& JobWrapper::getExitFlag() const { return job_->exitFlag; }
JobListener* JobWrapper::getJobListener() const { return job_->listener.get(); }
juce::ThreadPoolJob* JobWrapper::getCastableJob() const { return job_; }
uint64_t JobWrapper::getId() const { return job_->id(); }

// job_ still points at the job after release; owned_ becomes null, so the wrapper's destructor no
// longer deletes it.
juce::ThreadPoolJob* JobWrapper::releaseJob() { return owned_.release(); }

}  // namespace vornsys::acoustics
