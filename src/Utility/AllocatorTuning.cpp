#include "src/Utility/AllocatorTuning.h"

#include <atomic>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vornsys {

namespace {
constexpr int kOwnPagesFrom = 1 << 20;
std::atomic<int> returnCount{0};
}  // namespace

void AllocatorTuning::Configure() {
#if defined(__GLIBC__)
  // A fixed threshold also stops the allocator from raising it after each large free.
  mallopt(M_MMAP_THRESHOLD, kOwnPagesFrom);
#endif
}

void AllocatorTuning::ReturnFreePages() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
  ++returnCount;
}

int AllocatorTuning::returns() { return returnCount.load(); }

}  // namespace vornsys
