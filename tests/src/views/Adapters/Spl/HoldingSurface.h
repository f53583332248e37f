#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "acoustics/engine/CalcListener.h"
#include "acoustics/engine/ISurface.h"
#include "src/Utility/Math/Ray.h"

namespace vornsys::testing {

// A surface that blocks no sound, but holds every calculation job that asks it until the
// test lets go: a calculation is then certainly under way while the test edits the scene.
class HoldingSurface : public acoustics::ISurface {
 public:
  bool hitTest(const math::Ray&, double) const override {
    std::unique_lock<std::mutex> lock(mutex_);
    entered_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return released_; });
    return false;
  }
  bool Holding() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return entered_;
  }
  void Release() {
    std::lock_guard<std::mutex> lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  mutable bool entered_ = false;
  bool released_ = false;
};

// Lets go of the surface's hold should the calculation it holds be cancelled: a
// cancellation waits for the held job, and would otherwise wait for ever.
struct LetGoOnCancel : acoustics::CalcListener {
  explicit LetGoOnCancel(HoldingSurface& surface) : holding(surface) {}
  void OnCalcStart() override {}
  void OnCalcEnd(bool cancelled) override {
    if (cancelled) holding.Release();
  }
  void OnData(std::uint64_t) override {}
  HoldingSurface& holding;
};

}  // namespace vornsys::testing
