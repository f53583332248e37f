#pragma once

#include "acoustics/engine/PropChange.h"
#include "acoustics/engine/PropChangeListener.h"
#include "src/Utility/Math/Angle.h"

namespace vornsys::acoustics::testing {

inline math::Angle Deg(double degrees) { return math::Angle::FromDegrees(degrees); }

// Counts the change notifications a change set raises.
class ChangeCounter : public PropChangeListener {
 public:
  explicit ChangeCounter(PropChange& changes) : changes_(changes) { changes_.addListener(this); }
  ~ChangeCounter() { changes_.removeListener(this); }
  void onPropChange(PropChange::ChangeType) override { ++count_; }
  // Notifications since the last call.
  int take() {
    const int n = count_;
    count_ = 0;
    return n;
  }

 private:
  PropChange& changes_;
  int count_ = 0;
};

}  // namespace vornsys::acoustics::testing
