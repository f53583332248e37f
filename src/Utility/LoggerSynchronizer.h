#pragma once

#include <condition_variable>
#include <mutex>

namespace vornsys {

// The logger's locks: the queue mutex, and a wake-up signal for the writer thread. The
// signal is remembered until the writer waits, so a wake-up given between the writer's
// last look at the queue and its wait is never lost.
class LoggerSynchronizer {
 public:
  void lock();
  void unlock();

  // Waits until notify has been called since the last wait returned; without a time
  // limit when milliseconds is below 1.
  void wait(int milliseconds);
  void notify();

 private:
  std::mutex queueMutex_;
  std::mutex waitMutex_;
  std::condition_variable wakeUp_;
  bool signalled_ = false;
};

}  // namespace vornsys
