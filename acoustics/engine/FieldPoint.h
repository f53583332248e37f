#pragma once

#include <cstdint>

namespace vornsys::acoustics {

// One receiver position in the venue's frame (metres); results are reported per id.
struct FieldPoint {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  std::uint64_t id = 0;
};

}  // namespace vornsys::acoustics
