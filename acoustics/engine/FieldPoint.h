#pragma once

#include <atomic>
#include <cstdint>

namespace vornsys::acoustics {

// One receiver position in the venue's frame (metres); results are reported per id.
struct FieldPoint {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  std::uint64_t id = 0;

  // Ids for points that callers number from one process-wide counter (starting at 0),
  // so points of different sets never share an id.
  static std::uint64_t getNextId() {
    static std::atomic<std::uint64_t> next{0};
    return next.fetch_add(1);
  }
};

}  // namespace vornsys::acoustics
