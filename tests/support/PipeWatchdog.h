#pragma once

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace vornsys::testing {

// Stands by a named pipe a test writes to. A writer that opens the pipe waits for a
// reader, and the test would hang with it: should the test not have called Stop() within
// `bound`, the watchdog becomes that reader (the write goes on, into the pipe, and the
// test goes on to fail instead of hanging the suite) and drains the pipe until stopped.
class PipeWatchdog {
 public:
  PipeWatchdog(std::string path, std::chrono::milliseconds bound)
      : path_(std::move(path)), thread_([this, bound] { Watch(bound); }) {}

  ~PipeWatchdog() { Stop(); }

  PipeWatchdog(const PipeWatchdog&) = delete;
  PipeWatchdog& operator=(const PipeWatchdog&) = delete;

  // The write under test has returned. Answers whether the watchdog had to read the pipe
  // for it to return.
  bool Stop() {
    {
      std::lock_guard<std::mutex> guard(mutex_);
      stopped_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
    return fired_;
  }

 private:
  void Watch(std::chrono::milliseconds bound) {
    {
      std::unique_lock<std::mutex> guard(mutex_);
      if (changed_.wait_for(guard, bound, [this] { return stopped_; })) return;
    }
    fired_ = true;
    // Without O_NONBLOCK this open would itself wait for a writer.
    const int reader = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (reader < 0) return;
    char buffer[4096];
    bool writerGone = false;
    while (!writerGone) {
      {
        std::lock_guard<std::mutex> guard(mutex_);
        if (stopped_) break;
      }
      pollfd ready{reader, POLLIN, 0};
      if (::poll(&ready, 1, 50) <= 0) continue;
      // The end of the pipe shows once the writer that came has closed it.
      writerGone = ::read(reader, buffer, sizeof buffer) == 0 && (ready.revents & POLLHUP) != 0;
    }
    std::unique_lock<std::mutex> guard(mutex_);
    changed_.wait(guard, [this] { return stopped_; });
    ::close(reader);
  }

  const std::string path_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool stopped_ = false;
  std::atomic<bool> fired_{false};
  std::thread thread_;  // last: starts once the members above exist
};

}  // namespace vornsys::testing
