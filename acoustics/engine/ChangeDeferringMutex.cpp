/*
 * Tracks lock depth so that only the outermost unlock raises the queued changes, after releasing
 * the mutex, in queued order.
 */
#include "acoustics/engine/ChangeDeferringMutex.h"

namespace vornsys::acoustics {

void ChangeDeferringMutex::lock() {
  mutex_.lock();
  ++depth_;
}

bool ChangeDeferringMutex::try_lock() {
  if (!mutex_.try_lock()) return false;
  ++depth_;
  return true;
}

void ChangeDeferringMutex::unlock() {
  if (--depth_ > 0 || pending_.empty()) {
    mutex_.unlock();
    return;
  }
  std::vector<std::pair<PropChange*, PropChange::ChangeType>> pending;
  // Swapped out before unlocking, so a listener that locks again and queues more fills a fresh
  // list.
  pending.swap(pending_);
  mutex_.unlock();
  for (const auto& [changeSet, kind] : pending) changeSet->onPropChange(kind);
}

void ChangeDeferringMutex::raiseAfterUnlock(PropChange& changeSet, PropChange::ChangeType kind) {
  pending_.emplace_back(&changeSet, kind);
}

}  // namespace vornsys::acoustics
