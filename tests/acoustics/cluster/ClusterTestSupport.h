#pragma once

#include <memory>
#include <vector>

#include "acoustics/cluster/LoudspeakerClusterImpl.h"
#include "acoustics/data/LoudspeakerImpl.h"
#include "acoustics/engine/PropChange.h"
#include "acoustics/engine/PropChangeListener.h"

namespace vornsys::acoustics::testsupport {

// A fresh copy of the generated LN24VT model (the catalogue is read once per run).
std::shared_ptr<LoudspeakerImpl> MakeModule();
// A cluster stacked with that many modules.
std::shared_ptr<LoudspeakerClusterImpl> MakeCluster(int modules);

// Records every change kind raised on the change set it listens to.
class ChangeRecorder : public PropChangeListener {
 public:
  explicit ChangeRecorder(PropChange& changes) : changes_(changes) { changes_.addListener(this); }
  ~ChangeRecorder() { changes_.removeListener(this); }
  void onPropChange(PropChange::ChangeType kind) override { kinds.push_back(kind); }
  int count(PropChange::ChangeType kind) const {
    int n = 0;
    for (auto k : kinds) n += (k == kind);
    return n;
  }
  std::vector<PropChange::ChangeType> kinds;

 private:
  PropChange& changes_;
};

// Restores the process-wide air to its defaults when a test ends.
class EnvironmentGuard {
 public:
  EnvironmentGuard();
  ~EnvironmentGuard();
};

}  // namespace vornsys::acoustics::testsupport
