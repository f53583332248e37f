#pragma once

#include "acoustics/beam/BeamSteerImpl.h"

namespace vornsys::acoustics {

// "Asymmetric Delay": steering only, with a one-sided shading taper falling from the
// bottom of the column to its top. No array EQ.
class BeamSteerAsymImpl : public BeamSteerImpl {
 public:
  BeamSteerAsymImpl() : BeamSteerImpl(AsymmetricDelay) {}

  void calculateBeam() override;
};

}  // namespace vornsys::acoustics
