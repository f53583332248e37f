#pragma once

#include <cstdint>

namespace vornsys {

// Process-wide ids for nodes, view entities, views and field chunks. All of them draw
// from one counter, so an id names exactly one object of a run whatever its kind.
class UniqueId {
 public:
  // The counter's value before an atomic increment: the first id of a run is 0.
  static std::uint64_t Generate();
};

}  // namespace vornsys
