/*
 * Runs queued tasks one at a time on a single worker thread, then moves each pair to a second
 * queue. Its continuations run on whichever thread calls ExecuteContinuations. Each deque has its
 * own mutex, held only to push or pop, so tasks and continuations run unlocked. unfinished_ counts
 * a pair from enqueue until its continuation returns or its task throws. Stop joins the worker and
 * leaves queued tasks in place.
 */
#include "src/data/ThreadedTaskQueue/ThreadedTaskQueue.h"

#include <chrono>
#include <exception>
#include <utility>

#include "src/Utility/DuskwrenLogger.h"

namespace vornsys {
namespace {

constexpr auto kIdleSleep = std::chrono::milliseconds(10);
constexpr auto kPauseAfterFailure = std::chrono::milliseconds(500);

// Counts a pair as finished when its last step ends, however it ends.
struct FinishOnExit {
  std::atomic<int>& unfinished;
  ~FinishOnExit() { --unfinished; }
};

}  // namespace

ThreadedTaskQueue::ThreadedTaskQueue() = default;

ThreadedTaskQueue::~ThreadedTaskQueue() { Stop(); }

void ThreadedTaskQueue::EnqueueTask(std::function<void()> task, std::function<void()> continuation) {
  auto pair = std::make_shared<TaskPair>(TaskPair{std::move(task), std::move(continuation)});
  ++unfinished_;
  std::lock_guard<std::recursive_mutex> guard(taskMutex_);
  tasks_.push_back(std::move(pair));
}

std::shared_ptr<ThreadedTaskQueue::TaskPair> ThreadedTaskQueue::TakeFront(
    std::recursive_mutex& mutex, std::deque<std::shared_ptr<TaskPair>>& queue) {
  std::lock_guard<std::recursive_mutex> guard(mutex);
  if (queue.empty()) return {};
  std::shared_ptr<TaskPair> pair = std::move(queue.front());
  queue.pop_front();
  return pair;
}

bool ThreadedTaskQueue::ProcessOneTask() {
  std::shared_ptr<TaskPair> pair = TakeFront(taskMutex_, tasks_);
  if (!pair) return false;
  // If the task throws, the pair goes to neither queue, so the counter has to drop here or it
  // would never reach zero.
  try {
    if (pair->task) pair->task();
  } catch (...) {
    --unfinished_;  // its continuation is dropped
    throw;
  }
  std::lock_guard<std::recursive_mutex> guard(continuationMutex_);
  continuations_.push_back(std::move(pair));
  return true;
}

void ThreadedTaskQueue::TaskProcessor() {
  while (!stop_.load()) {
    try {
      // Drains every queued task before sleeping and checks stop_ between tasks, so Stop waits for
      // at most the current one.
      while (!stop_.load() && ProcessOneTask()) {
      }
      std::this_thread::sleep_for(kIdleSleep);
    } catch (std::exception const& e) {
      DuskwrenLogger::instance()->logStdEx(e, __FILE__, "TaskProcessor", __LINE__);
      std::this_thread::sleep_for(kPauseAfterFailure);
    } catch (...) {
      // Anything else thrown by a task would end the program on this thread.
      DuskwrenLogger::instance()->logUnkEx(__FILE__, "TaskProcessor", __LINE__);
      std::this_thread::sleep_for(kPauseAfterFailure);
    }
  }
}

void ThreadedTaskQueue::ExecuteContinuations(int max) {
  // taken starts at 1: a max of 3 with five pairs waiting runs three, and a max of 0 or less still
  // runs one.
  for (int taken = 1;; ++taken) {
    std::shared_ptr<TaskPair> pair = TakeFront(continuationMutex_, continuations_);
    if (!pair) return;
    // Declared before the call, so the count drops even if the continuation throws.
    const FinishOnExit finish{unfinished_};
    if (pair->continuation) pair->continuation();
    if (taken >= max) return;
  }
}

void ThreadedTaskQueue::Start() {
  if (worker_) return;
  stop_.exchange(false);
  worker_ = std::make_unique<std::thread>([this] { TaskProcessor(); });
}

void ThreadedTaskQueue::Stop() {
  stop_.exchange(true);
  if (!worker_) return;
  worker_->join();
  worker_.reset();
}

}  // namespace vornsys
