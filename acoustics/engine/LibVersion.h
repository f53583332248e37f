/*
 * A plain four-part library version; every field is zero unless set.
 */
#pragma once

#include <cstdint>

namespace vornsys::acoustics {

struct LibVersion {
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  std::uint32_t patch = 0;
  std::uint32_t build = 0;
};

}  // namespace vornsys::acoustics
