#pragma once

#include <mutex>
#include <utility>
#include <vector>

#include "acoustics/engine/PropChange.h"

namespace vornsys::acoustics {

// A recursive mutex for objects that raise changes while they work on their state. A
// change queued while the mutex is held is raised only after the thread's outermost
// unlock has released it, in the order queued. So listeners never run under this mutex:
// a listener may take its own lock and then call back into the object (a cluster reading
// its beam) without ever ordering its lock after this one.
//
// Satisfies Lockable, for std::lock_guard. Raising happens inside the outermost unlock,
// so a listener must not throw.
class ChangeDeferringMutex {
 public:
  ChangeDeferringMutex() = default;
  ChangeDeferringMutex(const ChangeDeferringMutex&) = delete;
  ChangeDeferringMutex& operator=(const ChangeDeferringMutex&) = delete;

  void lock();
  bool try_lock();
  void unlock();

  // Queues the change for the outermost unlock; only while holding this mutex.
  void raiseAfterUnlock(PropChange& changeSet, PropChange::ChangeType kind);

 private:
  std::recursive_timed_mutex mutex_;
  // Guarded by mutex_: how often the holder has locked it, and what it will raise.
  int depth_ = 0;
  std::vector<std::pair<PropChange*, PropChange::ChangeType>> pending_;
};

}  // namespace vornsys::acoustics
