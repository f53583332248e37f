/*
 * Runs each deletion on its own thread. Finished threads are joined whenever a new one starts, and
 * the rest when this object is destroyed.
 */
#include "acoustics/engine/DeletionThreads.h"

#include <algorithm>
#include <utility>

namespace vornsys::acoustics {

DeletionThreads& DeletionThreads::instance() {
  static DeletionThreads threads;
  return threads;
}

DeletionThreads::~DeletionThreads() {
  std::vector<Running> running;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Joined after releasing the lock, since a running deletion may take long.
    running.swap(running_);
  }
  for (Running& entry : running) entry.thread.join();
}

void DeletionThreads::run(std::function<void()> deletion) {
  auto done = std::make_shared<std::atomic<bool>>(false);
  std::lock_guard<std::mutex> lock(mutex_);
  joinFinished();
  // The flag is shared with the thread, so joinFinished can tell that a thread has finished
  // without blocking on it.
  std::thread thread([deletion = std::move(deletion), done] {
    deletion();
    done->store(true);
  });
  running_.push_back(Running{std::move(thread), std::move(done)});
}

void DeletionThreads::joinFinished() {
  const auto finished =
      std::partition(running_.begin(), running_.end(), [](const Running& entry) { return !entry.done->load(); });
  for (auto it = finished; it != running_.end(); ++it) it->thread.join();
  running_.erase(finished, running_.end());
}

}  // namespace vornsys::acoustics
