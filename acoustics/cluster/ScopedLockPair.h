#pragma once

#include <mutex>

namespace vornsys::acoustics {

// Holds two recursive timed mutexes locked for its lifetime. Takes the first and tries
// the second; on failure it releases, yields and starts from the other one, so two
// threads locking the same pair in opposite order cannot deadlock.
class ScopedLockPair {
 public:
  ScopedLockPair(std::recursive_timed_mutex& first, std::recursive_timed_mutex& second);
  ~ScopedLockPair();
  ScopedLockPair(const ScopedLockPair&) = delete;
  ScopedLockPair& operator=(const ScopedLockPair&) = delete;

 private:
  std::recursive_timed_mutex& first_;
  std::recursive_timed_mutex& second_;
};

}  // namespace vornsys::acoustics
