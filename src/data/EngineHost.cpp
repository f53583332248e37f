/*
 * Keeps engine 0 of the engine factory behind an atomically swapped shared pointer, so other
 * threads can read it while it is replaced, and runs a caller-set hook after each replacement.
 */
#include "src/data/EngineHost.h"

#include "acoustics/engine/EngineFactory.h"
#include "acoustics/engine/IVornAcoustics.h"

namespace vornsys {

namespace {
constexpr acoustics::EngineFactory::EngineId kEngineId = 0;
}  // namespace

EngineHost::EngineHost() = default;

EngineHost::~EngineHost() = default;

std::shared_ptr<acoustics::IVornAcoustics> EngineHost::engine() const { return std::atomic_load(&engine_); }

void EngineHost::setEngine(std::shared_ptr<acoustics::IVornAcoustics> engine) {
  std::atomic_store(&engine_, std::move(engine));
}

bool EngineHost::CreateEngine() {
  setEngine(acoustics::EngineFactory::GetEngine(kEngineId));
  return engine() != nullptr;
}

// The hook is copied under the lock and run outside it, so a hook may itself call
// setOnEngineReplaced without deadlock.
bool EngineHost::RecreateEngine() {
  setEngine(nullptr);
  acoustics::EngineFactory::DestroyEngine(kEngineId);
  setEngine(acoustics::EngineFactory::GetEngine(kEngineId));
  std::function<void()> hook;
  {
    std::lock_guard<std::mutex> lock(hookMutex_);
    hook = onEngineReplaced_;
  }
  if (hook) hook();
  return engine() != nullptr;
}

void EngineHost::ReleaseEngine() {
  setEngine(nullptr);
  acoustics::EngineFactory::DestroyEngine(kEngineId);
}

void EngineHost::setOnEngineReplaced(std::function<void()> hook) {
  std::lock_guard<std::mutex> lock(hookMutex_);
  onEngineReplaced_ = std::move(hook);
}

}  // namespace vornsys
