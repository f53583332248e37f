#include "acoustics/engine/ThreadPool.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <condition_variable>
#include <new>
#include <vector>

#include "acoustics/engine/ThreadPoolListener.h"

namespace vornsys::acoustics {

using Lock = std::lock_guard<std::recursive_timed_mutex>;

int ThreadPool::ThreadCountFor(int requested, int logicalCpus, int physicalCpus) {
  if (requested != -1) return std::max(1, requested);
  const int count = logicalCpus <= physicalCpus ? physicalCpus - 1 : physicalCpus;
  return std::max(1, count);
}

ThreadPool::ThreadPool(int threads) {
  const int count = ThreadCountFor(threads, juce::SystemStats::getNumCpus(), juce::SystemStats::getNumPhysicalCpus());
  pool_ = std::make_unique<juce::ThreadPool>(count);
  if (!pool_) throw std::bad_alloc();
}

ThreadPool::~ThreadPool() {
  // JUCE's pool gives running jobs 5 s and then each thread 0.5 s to end before it kills
  // it, and a thread killed mid-job takes the process with it; on a loaded machine that
  // happens. So the running jobs are told to stop (they watch their exit flag) and are
  // waited for without a limit, and every pool thread is made to end by itself: the pool's
  // own stop then finds nothing left to kill.
  pool_->removeAllJobs(true, -1);
  EndThreads();
  // The JUCE pool goes first: the last clean-ups of its jobs still find the map and the lock.
  pool_.reset();
}

void ThreadPool::EndThreads() {
  const int count = pool_->getNumThreads();
  std::mutex mutex;
  std::condition_variable arrival;
  std::vector<juce::Thread*> threads;
  // One job per thread: each holds its thread until all have arrived, so no thread takes
  // two of them; then it marks its own thread to end once the job returns.
  for (int i = 0; i < count; ++i) {
    pool_->addJob([&] {
      juce::Thread* self = juce::Thread::getCurrentThread();
      std::unique_lock<std::mutex> lock(mutex);
      threads.push_back(self);
      arrival.notify_all();
      arrival.wait(lock, [&] { return static_cast<int>(threads.size()) == count; });
      if (self) self->signalThreadShouldExit();
    });
  }
  {
    std::unique_lock<std::mutex> lock(mutex);
    arrival.wait(lock, [&] { return static_cast<int>(threads.size()) == count; });
  }
  for (juce::Thread* thread : threads) {
    if (thread) thread->waitForThreadToExit(-1);
  }
}

const juce::ThreadPoolJob* ThreadPool::JobFromId(uint64_t id) {
  // Only compared with the pool's own pointers, never dereferenced.
  return reinterpret_cast<const juce::ThreadPoolJob*>(static_cast<uintptr_t>(id));
}

std::unique_ptr<JobWrapper> ThreadPool::makeWrapper() {
  auto wrapper = std::make_unique<JobWrapper>();
  wrapper->assignJobListener(std::make_unique<ThreadPoolListener>(this));
  return wrapper;
}

uint64_t ThreadPool::addJob(std::function<void()> job) {
  auto wrapper = makeWrapper();
  wrapper->assignJob(std::move(job));
  wrapper->getJobListener()->setQueuedJob(wrapper->getId());
  return addJob(std::move(wrapper));
}

uint64_t ThreadPool::addCancelableJob(std::function<void(std::atomic<bool>&)> job) {
  auto wrapper = makeWrapper();
  std::atomic<bool>& exitFlag = wrapper->getExitFlag();
  wrapper->assignJob([job = std::move(job), &exitFlag] { job(exitFlag); });
  wrapper->getJobListener()->setQueuedJob(wrapper->getId());
  return addJob(std::move(wrapper));
}

uint64_t ThreadPool::addJob(std::unique_ptr<JobWrapper> wrapper) {
  if (!wrapper) return 0;
  const uint64_t id = wrapper->getId();
  // Holding the lock across both steps makes the job's own clean-up wait until
  // its entry exists.
  Lock lock(lock_);
  pool_->addJob(wrapper->releaseJob(), true);
  jobs_[id] = std::move(wrapper);
  return id;
}

bool ThreadPool::removeJob(uint64_t id, bool interrupt, int timeOutMs) {
  if (id == 0 || !contains(id)) return false;
  auto* job = const_cast<juce::ThreadPoolJob*>(JobFromId(id));
  const bool removed = pool_->removeJob(job, interrupt, timeOutMs);
  if (removed) cleanupJob(id);
  return removed;
}

void ThreadPool::cleanupJob(uint64_t id) {
  std::unique_ptr<JobWrapper> doomed;
  {
    Lock lock(lock_);
    auto it = jobs_.find(id);
    if (it == jobs_.end()) return;
    doomed = std::move(it->second);
    jobs_.erase(it);
  }
}

bool ThreadPool::cancelJob(uint64_t id) {
  if (id == 0) return false;
  if (!contains(id)) return true;
  return pool_->removeJob(const_cast<juce::ThreadPoolJob*>(JobFromId(id)), true, 0);
}

int ThreadPool::getNumJobs() const {
  Lock lock(lock_);
  return pool_->getNumJobs();
}

int ThreadPool::getNumThreads() const {
  Lock lock(lock_);
  return pool_->getNumThreads();
}

bool ThreadPool::contains(uint64_t id) const {
  if (id == 0) return false;
  Lock lock(lock_);
  return pool_->contains(JobFromId(id));
}

bool ThreadPool::isJobRunning(uint64_t id) const {
  if (id == 0) return false;
  Lock lock(lock_);
  return pool_->isJobRunning(JobFromId(id));
}

bool ThreadPool::anyJobsRunning() const {
  Lock lock(lock_);
  return pool_->getNumJobs() > 0;
}

bool ThreadPool::waitForJobToFinish(uint64_t id, int ms) const {
  if (!contains(id)) return false;
  return pool_->waitForJobToFinish(JobFromId(id), ms);
}

bool ThreadPool::waitForAll(int ms) const {
  bool inTime = true;
  int count = 0;
  {
    Lock lock(lock_);
    count = pool_->getNumJobs();
  }
  // Jobs are fetched under the lock and waited for outside it, so finishing jobs
  // can still clean up their entries.
  for (int i = 0; i < count; ++i) {
    const juce::ThreadPoolJob* job = nullptr;
    {
      Lock lock(lock_);
      job = pool_->getJob(i);
    }
    if (job && !pool_->waitForJobToFinish(job, ms)) inTime = false;
  }
  for (;;) {
    const juce::ThreadPoolJob* first = nullptr;
    {
      Lock lock(lock_);
      if (pool_->getNumJobs() == 0) break;
      first = pool_->getJob(0);
    }
    if (first && !pool_->waitForJobToFinish(first, ms)) inTime = false;
    if (!first) juce::Thread::yield();
  }
  return inTime;
}

bool ThreadPool::removeAllJobsNow(int ms) { return pool_->removeAllJobs(true, ms); }

bool ThreadPool::cancelAllJobs() { return pool_->removeAllJobs(true, 0); }

void ThreadPool::moveJobToFront(uint64_t id) {
  Lock lock(lock_);
  if (pool_->contains(JobFromId(id))) pool_->moveJobToFront(JobFromId(id));
}

bool ThreadPool::setThreadPriorities(int) { return false; }

}  // namespace vornsys::acoustics
