#include "acoustics/engine/EngineFactory.h"

#include <mutex>
#include <unordered_map>

#include "acoustics/engine/VornAcousticsImpl.h"

namespace vornsys::acoustics {

namespace {

struct Registry {
  std::recursive_timed_mutex lock;
  std::unordered_map<EngineFactory::EngineId, std::shared_ptr<IVornAcoustics>> engines;
};

Registry& registry() {
  static Registry instance;
  return instance;
}

}  // namespace

std::shared_ptr<IVornAcoustics> EngineFactory::GetEngine(EngineId id) {
  Registry& r = registry();
  std::lock_guard<std::recursive_timed_mutex> lock(r.lock);
  auto& entry = r.engines[id];
  if (!entry) {
    try {
      entry = VornAcousticsImpl::create();
    } catch (...) {
      r.engines.erase(id);
      throw;
    }
  }
  return entry;
}

void EngineFactory::DestroyEngine(EngineId id) {
  std::shared_ptr<IVornAcoustics> released;
  {
    Registry& r = registry();
    std::lock_guard<std::recursive_timed_mutex> lock(r.lock);
    const auto found = r.engines.find(id);
    if (found == r.engines.end()) return;
    released = std::move(found->second);
    r.engines.erase(found);
  }
  // The engine's destruction waits for its jobs; it happens here, outside the registry
  // lock, when this was the last reference.
}

}  // namespace vornsys::acoustics
