#pragma once

#include <atomic>

namespace vornsys::acoustics {

// Clears the referenced flag when it goes away (or earlier, on release), so a flag set
// for the life of a job can't stay set when the job is discarded without running.
class ScopedBool {
 public:
  explicit ScopedBool(std::atomic<bool>& flag) : flag_(flag) {}
  ~ScopedBool() { release(); }
  ScopedBool(const ScopedBool&) = delete;
  ScopedBool& operator=(const ScopedBool&) = delete;

  void release() { flag_.store(false); }

 private:
  std::atomic<bool>& flag_;
};

}  // namespace vornsys::acoustics
