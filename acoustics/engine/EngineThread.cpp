/*
 * Puts a juce thread between callers and the worker pool. Jobs and removal requests gather in
 * vectors under one recursive mutex. Each time the thread is woken while not paused, it hands the
 * queued jobs to the pool in order and then posts each pending removal to the pool as a job. The
 * thread is started on demand. Waits poll the queue every 2 ms before waiting on the pool.
 */
#include "acoustics/engine/EngineThread.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "acoustics/engine/JobWrapper.h"
#include "acoustics/engine/ThreadPool.h"

namespace vornsys::acoustics {

namespace {

using Lock = std::lock_guard<std::recursive_timed_mutex>;

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A negative limit never times out; with start 1000 and ms 50, it times out once the clock passes
// 1050.
bool TimedOut(int64_t start, int ms) { return ms >= 0 && NowMs() - start > ms; }

}  // namespace

class EngineThread::Impl : public juce::Thread {
 public:
  struct jobRemoval {
    uint64_t id;
    int timeOutMs;
    bool interrupt;
  };

  explicit Impl(int threads) : juce::Thread("engineThread"), pool(std::make_unique<ThreadPool>(threads)) {
    if (!pool) throw std::bad_alloc();
  }

  ~Impl() override {
    // Jobs held back by a pause would never reach the pool, so waiting for them
    // would never end: they are dropped instead.
    if (paused.load()) discardQueued();
    // Done while the thread still runs, because only the thread empties the queue; stopping it
    // first would make this wait endless.
    waitForAll(-1);
    // Woken and waited for without a limit: a timed stop kills a thread that a loaded
    // machine did not schedule in time, and the process with it.
    signalThreadShouldExit();
    notify();
    waitForThreadToExit(-1);
    {
      Lock lock(mutex);
      // Drops jobs and removals that arrived after the thread's last pass, before the pool they
      // would go to is destroyed.
      removals.clear();
      queue.clear();
    }
    pool.reset();
  }

  void run() override {
    threadId.store(getCurrentThreadId());
    if (!pool) return;
    // The event is manual-reset, so once it is signalled every later ensureRunning wait returns at
    // once.
    startEvent.signal();
    while (!threadShouldExit()) {
      // A notify sent while the thread is busy makes the next wait return at once, so a job queued
      // mid-pass is not missed.
      wait(-1);
      if (!paused.load()) {
        moveQueuedJobsToPool();
        postRemovals();
      }
    }
  }

  uint64_t enqueue(std::unique_ptr<JobWrapper> wrapper) {
    const uint64_t id = wrapper->getId();
    {
      Lock lock(mutex);
      // Queued even while paused: a pause holds jobs back but does not refuse them.
      queue.push_back(std::move(wrapper));
    }
    if (!paused.load()) {
      ensureRunning();
      notify();
    }
    return id;
  }

  void ensureRunning() {
    if (!isThreadRunning()) {
      startThread();
      startEvent.wait(-1);
    }
  }

  void discardQueued() {
    std::vector<std::unique_ptr<JobWrapper>> doomed;
    {
      Lock lock(mutex);
      // Moved out under the lock; the wrappers are destroyed after it is released.
      doomed.swap(queue);
    }
  }

  bool queueHolds(uint64_t id) {
    Lock lock(mutex);
    return std::any_of(queue.begin(), queue.end(), [id](const auto& w) { return w->getId() == id; });
  }

  bool queueEmpty() {
    Lock lock(mutex);
    return queue.empty();
  }

  void waitForAll(int ms) {
    if (!pool) return;
    const int64_t start = NowMs();
    // A job may queue others as it runs (a calculation's top job queues its chunks), and
    // they may reach the queue just as the pool runs dry: the wait ends only when the
    // queue is found empty after the pool has been.
    do {
      while (!queueEmpty()) {
        if (TimedOut(start, ms)) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      pool->waitForAll(ms);
    } while (!queueEmpty() && !TimedOut(start, ms));
  }

  std::atomic<bool> paused{false};
  std::unique_ptr<ThreadPool> pool;
  std::atomic<juce::Thread::ThreadID> threadId{nullptr};
  juce::WaitableEvent startEvent{true};
  mutable std::recursive_timed_mutex mutex;
  std::vector<std::unique_ptr<JobWrapper>> queue;
  std::vector<jobRemoval> removals;

 private:
  void moveQueuedJobsToPool() {
    Lock lock(mutex);
    // Each wrapper reaches the pool in the order it was queued.
    for (auto& wrapper : queue) pool->addJob(std::move(wrapper));
    queue.clear();
  }

  void postRemovals() {
    Lock lock(mutex);
    for (const jobRemoval& r : removals) {
      ThreadPool* target = pool.get();
      // The removal runs as a pool job, so this thread never waits for an interruption or a
      // timeout.
      pool->addJob([target, r] { target->removeJob(r.id, r.interrupt, r.timeOutMs); });
    }
    removals.clear();
  }
};

EngineThread::EngineThread(int threads) : impl_(std::make_unique<Impl>(threads)) {}
EngineThread::~EngineThread() = default;

void EngineThread::start() {
  impl_->ensureRunning();
  // Notifies only when leaving a pause, since jobs queued during the pause were never announced.
  if (impl_->paused.exchange(false)) impl_->notify();
}

// Only sets the flag: jobs already in the pool keep running, and new ones stay queued.
void EngineThread::stop() { impl_->paused.store(true); }

uint64_t EngineThread::addJob(std::function<void()> job, std::function<void()> completion) {
  auto wrapper = impl_->pool->makeWrapper();
  if (!wrapper) return 0;
  wrapper->assignJob(std::move(job));
  if (completion) wrapper->assignCompletion(std::move(completion));
  return impl_->enqueue(std::move(wrapper));
}

uint64_t EngineThread::addCancelableJob(std::function<void(std::atomic<bool>&)> job,
                                        std::function<void()> completion) {
  return addCancelableJob(std::move(job), std::move(completion), nullptr);
}

uint64_t EngineThread::addCancelableJob(std::function<void(std::atomic<bool>&)> job, std::function<void()> completion,
                                        std::function<void(const std::string&)> onError) {
  auto wrapper = impl_->pool->makeWrapper();
  if (!wrapper) return 0;
  std::atomic<bool>& exitFlag = wrapper->getExitFlag();
  // The job reads the wrapper's own exit flag by reference, so a cancellation set on the wrapper
  // reaches the running job.
  wrapper->assignJob([job = std::move(job), &exitFlag] { job(exitFlag); });
  if (completion) wrapper->assignCompletion(std::move(completion));
  if (onError) wrapper->assignErrorHandler(std::move(onError));
  return impl_->enqueue(std::move(wrapper));
}

void EngineThread::removeJob(uint64_t id, int timeOutMs, bool interrupt) {
  // Declared before the lock, so a job taken from the queue is destroyed after the lock is
  // released.
  std::unique_ptr<JobWrapper> doomed;
  Lock lock(impl_->mutex);
  auto& queue = impl_->queue;
  auto it = std::find_if(queue.begin(), queue.end(), [id](const auto& w) { return w->getId() == id; });
  if (it != queue.end()) {
    doomed = std::move(*it);
    queue.erase(it);
  }
  // Recorded in either case; it reaches the pool only on the thread's next unpaused pass, and
  // nothing here wakes the thread.
  impl_->removals.push_back({id, timeOutMs, interrupt});
}

bool EngineThread::isJobRunning(uint64_t id) const { return impl_->pool && impl_->pool->isJobRunning(id); }

void EngineThread::waitForJobToFinish(uint64_t id, int ms) const {
  if (!impl_->pool) return;
  const int64_t start = NowMs();
  // A job still in the queue is unknown to the pool, so the pool wait starts only after the job
  // has left the queue.
  while (impl_->queueHolds(id)) {
    if (TimedOut(start, ms)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  impl_->pool->waitForJobToFinish(id, ms);
}

void EngineThread::waitForAll(int ms) const { impl_->waitForAll(ms); }

bool EngineThread::removeAllJobsNow(int ms) {
  // Queued jobs are dropped first, so the thread cannot hand them to the pool after it has been
  // cleared.
  impl_->discardQueued();
  return impl_->pool && impl_->pool->removeAllJobsNow(ms);
}

bool EngineThread::cancelAllJobs() {
  impl_->discardQueued();
  return impl_->pool && impl_->pool->cancelAllJobs();
}

bool EngineThread::anyJobsRunning() const { return impl_->pool && impl_->pool->anyJobsRunning(); }

int EngineThread::getNumThreads() const { return impl_->pool ? impl_->pool->getNumThreads() : 0; }

int EngineThread::getNumQueuedJobs() const {
  Lock lock(impl_->mutex);
  return static_cast<int>(impl_->queue.size());
}

}  // namespace vornsys::acoustics
