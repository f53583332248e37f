/*
 * Locks two distinct recursive timed mutexes as one step: it blocks on one of them and only tries
 * the other, swapping which it blocks on after each failure, until both are held. The destructor
 * unlocks them in reverse order.
 */
#include "acoustics/cluster/ScopedLockPair.h"

#include <stdexcept>
#include <thread>

namespace vornsys::acoustics {

ScopedLockPair::ScopedLockPair(std::recursive_timed_mutex& first, std::recursive_timed_mutex& second)
    : first_(first), second_(second) {
  // Passing one mutex twice is rejected, because the try-lock on a recursive mutex the thread
  // already holds would succeed.
  if (&first == &second) throw std::invalid_argument("ScopedLockPair cctor");
  for (;;) {
    first_.lock();
    if (second_.try_lock()) return;
    first_.unlock();
    std::this_thread::yield();
    second_.lock();
    if (first_.try_lock()) return;
    second_.unlock();
    std::this_thread::yield();
  }
}

ScopedLockPair::~ScopedLockPair() {
  second_.unlock();
  first_.unlock();
}

}  // namespace vornsys::acoustics
