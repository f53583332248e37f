#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace vornsys {

// One background worker that runs queued tasks one at a time, in order, and hands each
// task's continuation back to the owner, which runs it on its own thread when it asks
// (ExecuteContinuations). The worker polls every 10 ms when idle; it is never woken.
class ThreadedTaskQueue {
 public:
  struct TaskPair {
    std::function<void()> task;
    std::function<void()> continuation;
  };

  ThreadedTaskQueue();
  // Stops and joins the worker, then drops every task and continuation not yet run.
  virtual ~ThreadedTaskQueue();
  ThreadedTaskQueue(const ThreadedTaskQueue&) = delete;
  ThreadedTaskQueue& operator=(const ThreadedTaskQueue&) = delete;

  // Any thread. Either function may be empty.
  void EnqueueTask(std::function<void()> task, std::function<void()> continuation);

  // Runs the oldest task and queues its continuation; false when no task is queued.
  virtual bool ProcessOneTask();
  // The worker's loop: runs tasks until stopped; a task that throws is logged, its
  // continuation dropped, and the worker pauses 500 ms before it goes on.
  void TaskProcessor();
  // On the owner's thread: runs queued continuations, oldest first, at most max of them
  // (always at least one when one is queued).
  void ExecuteContinuations(int max);

  // Starts the worker when none runs.
  void Start();
  // Waits for the task in progress and ends the worker; queued work stays queued.
  void Stop();
  // Any thread: whether Stop (or the destructor) has asked the worker to end since the
  // last Start.
  bool StopRequested() const { return stop_.load(); }
  // Any thread: whether every queued pair has finished: its task run (or thrown) and its
  // continuation run. Work queued while this is asked makes the answer old at once; it is
  // for callers that know nothing more will be queued (tests waiting for a quiet state).
  bool Idle() const { return unfinished_.load() == 0; }

 private:
  std::shared_ptr<TaskPair> TakeFront(std::recursive_mutex& mutex, std::deque<std::shared_ptr<TaskPair>>& queue);

  std::atomic<bool> stop_{false};
  // Pairs queued and not yet finished (counted up before a pair is queued, down after its
  // continuation ran or its task threw).
  std::atomic<int> unfinished_{0};
  std::unique_ptr<std::thread> worker_;
  std::recursive_mutex taskMutex_;
  std::deque<std::shared_ptr<TaskPair>> tasks_;
  std::recursive_mutex continuationMutex_;
  std::deque<std::shared_ptr<TaskPair>> continuations_;
};

}  // namespace vornsys
