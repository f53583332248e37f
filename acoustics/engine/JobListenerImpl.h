#pragma once

// The JUCE-facing half of a job listener, shared by the job wrapper that registers it.
#include <juce_core/juce_core.h>

#include "acoustics/engine/JobListener.h"

namespace vornsys::acoustics {

class JobListener::Impl : public juce::Thread::Listener {
 public:
  // Called by the JUCE job on the thread that asks the job to stop.
  void exitSignalSent() override {
    state.store(kStopRequested);
    if (auto* flag = exitRef.load()) flag->store(true);
  }

  // Moves to the new state; false when the listener was already there.
  bool transition(uint32_t to) { return state.exchange(to) != to; }

  std::atomic<std::atomic<bool>*> exitRef{nullptr};
  std::atomic<uint32_t> state{kNew};
};

}  // namespace vornsys::acoustics
