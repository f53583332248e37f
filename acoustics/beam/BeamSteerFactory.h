#pragma once

#include <memory>

#include "acoustics/beam/BeamSteer.h"

namespace vornsys::acoustics {

// Makes a beam of an algorithm, without modules; the cluster feeds it.
class BeamSteerFactory {
 public:
  static BeamSteerFactory& instance();

  // Empty for an algorithm outside 1 to 3.
  std::shared_ptr<BeamSteer> createBeam(BeamSteer::BeamAlgorithm algorithm) const;

 private:
  BeamSteerFactory() = default;
};

}  // namespace vornsys::acoustics
