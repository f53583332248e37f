#pragma once

namespace vornsys {

// How the process's allocator keeps memory it has been given back. A calculation frees
// results of tens of megabytes made of millions of small blocks on many threads; left to
// its defaults the allocator keeps most of those pages (and raises the size from which
// blocks get pages of their own each time such a large block is freed), so the resident
// memory grows from one edit to the next although nothing more is held.
class AllocatorTuning {
 public:
  // Blocks of 1 MiB and more get pages of their own, returned when they are freed; called
  // once at start-up, before any thread runs.
  static void Configure();
  // Gives the free pages of every arena back to the system; any thread.
  static void ReturnFreePages();
  // Times ReturnFreePages ran (tests count them).
  static int returns();
};

}  // namespace vornsys
