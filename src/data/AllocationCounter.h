#pragma once

#include <atomic>
#include <cstdint>

namespace vornsys {

// Diagnostic counts of how many objects of T were ever made and destroyed.
template <typename T>
class AllocationCounter {
 public:
  static inline std::atomic<std::uint64_t> alloc{0};
  static inline std::atomic<std::uint64_t> dealloc{0};

 protected:
  AllocationCounter() { ++alloc; }
  AllocationCounter(const AllocationCounter&) { ++alloc; }
  AllocationCounter& operator=(const AllocationCounter&) = default;
  ~AllocationCounter() { ++dealloc; }
};

}  // namespace vornsys
