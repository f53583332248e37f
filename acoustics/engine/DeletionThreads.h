#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vornsys::acoustics {

// Runs deletions that may not run on the calling thread (an engine whose last reference
// goes on one of its own pool threads) on threads of their own, and joins them at the
// latest when the program ends. Made on first use, after the statics such a deletion
// still uses (the acoustic environment), so it is destroyed, and its threads joined,
// before them.
class DeletionThreads {
 public:
  static DeletionThreads& instance();
  ~DeletionThreads();
  DeletionThreads(const DeletionThreads&) = delete;
  DeletionThreads& operator=(const DeletionThreads&) = delete;

  void run(std::function<void()> deletion);

 private:
  DeletionThreads() = default;
  struct Running {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  // Joins the threads that have finished; under mutex_.
  void joinFinished();

  std::mutex mutex_;
  std::vector<Running> running_;
};

}  // namespace vornsys::acoustics
