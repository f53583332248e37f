/*
 * Keeps weak pointers to occluding surfaces in a list, guarded by one recursive mutex that each
 * method holds for its whole body. A ray test skips expired entries and answers true at the first
 * surface that reports a hit.
 */
#include "acoustics/engine/Surfaces.h"

namespace vornsys::acoustics {

void Surfaces::addSurface(std::weak_ptr<ISurface> surface) {
  std::lock_guard<std::recursive_timed_mutex> lock(lock_);
  surfaces_.push_back(std::move(surface));
}

void Surfaces::removeSurface(std::weak_ptr<ISurface> surface) {
  const std::shared_ptr<ISurface> target = surface.lock();
  std::lock_guard<std::recursive_timed_mutex> lock(lock_);
  surfaces_.remove_if([&](const std::weak_ptr<ISurface>& entry) { return entry.lock() == target; });
}

void Surfaces::clearAll() {
  std::lock_guard<std::recursive_timed_mutex> lock(lock_);
  surfaces_.clear();
}

bool Surfaces::rayHitsAny(const math::Ray& ray, double maxDistance) const {
  std::lock_guard<std::recursive_timed_mutex> lock(lock_);
  for (const auto& entry : surfaces_) {
    // The strong pointer keeps a surface alive for its own test even if its owner
    // lets go meanwhile.
    if (const auto surface = entry.lock()) {
      if (surface->hitTest(ray, maxDistance)) return true;
    }
  }
  return false;
}

// Expired and repeated entries count too, so this can exceed the number of live surfaces.
std::size_t Surfaces::size() const {
  std::lock_guard<std::recursive_timed_mutex> lock(lock_);
  return surfaces_.size();
}

}  // namespace vornsys::acoustics
