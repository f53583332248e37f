/*
 * Two independent mutexes: lock and unlock guard the log queue, while wait and notify pass a
 * remembered flag under the second mutex, so waking the writer never takes the queue lock.
 */
#include "src/Utility/LoggerSynchronizer.h"

#include <chrono>

namespace vornsys {

void LoggerSynchronizer::lock() { queueMutex_.lock(); }

void LoggerSynchronizer::unlock() { queueMutex_.unlock(); }

void LoggerSynchronizer::wait(int milliseconds) {
  std::unique_lock<std::mutex> guard(waitMutex_);
  const auto ready = [this] { return signalled_; };
  if (milliseconds < 1) {
    wakeUp_.wait(guard, ready);
  } else {
    wakeUp_.wait_for(guard, std::chrono::milliseconds(milliseconds), ready);
  }
  // Consuming the flag here means one notify satisfies only the next return.
  signalled_ = false;
}

void LoggerSynchronizer::notify() {
  {
    std::lock_guard<std::mutex> guard(waitMutex_);
    signalled_ = true;
  }
  wakeUp_.notify_all();
}

}  // namespace vornsys
