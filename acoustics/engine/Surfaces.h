#pragma once

#include <list>
#include <memory>
#include <mutex>

#include "acoustics/engine/ISurface.h"

namespace vornsys::acoustics {

// The engine's occluding surfaces, held weakly in order of addition; entries may repeat
// and may expire.
class Surfaces {
 public:
  void addSurface(std::weak_ptr<ISurface> surface);
  // Removes every entry whose locked pointer equals the argument's: a live argument
  // removes all entries of that surface, an expired one every expired entry.
  void removeSurface(std::weak_ptr<ISurface> surface);
  void clearAll();
  bool rayHitsAny(const math::Ray& ray, double maxDistance) const;
  std::size_t size() const;

 private:
  mutable std::recursive_timed_mutex lock_;
  std::list<std::weak_ptr<ISurface>> surfaces_;
};

}  // namespace vornsys::acoustics
