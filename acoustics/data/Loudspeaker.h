#pragma once

#include <vector>

#include "acoustics/cluster/HardwareComponent.h"

namespace vornsys::acoustics {

// One loudspeaker module as the acoustics library sees it: a hardware component that
// also knows its drivers, which beam algorithms it supports and its mute state.
class Loudspeaker : public virtual HardwareComponent {
 public:
  ~Loudspeaker() override = default;

  virtual int getIndex() const = 0;
  virtual void setMute(bool muted) = 0;
  virtual bool isMuted() const = 0;
  virtual void toggleMute() = 0;
  virtual bool hasBeams() const = 0;
  virtual int getMaxBeams() const = 0;
  // Supported beam algorithms (1 symmetric, 2 asymmetric, 3 spiral), ascending.
  virtual const std::vector<int>& getAlgorithmTypes() const = 0;
};

}  // namespace vornsys::acoustics
