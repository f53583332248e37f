#pragma once

#include <memory>

#include "acoustics/beam/BeamSteer.h"

namespace vornsys::acoustics {

// Makes a beam of an algorithm, without modules; the cluster feeds it. Every beam made
// here recalculates when the speed of sound changes.
class BeamSteerFactory {
 public:
  static BeamSteerFactory& instance();

  // Empty for an algorithm outside 1 to 3.
  std::shared_ptr<BeamSteer> createBeam(BeamSteer::BeamAlgorithm algorithm) const;

 private:
  BeamSteerFactory() = default;
};

}  // namespace vornsys::acoustics
