#pragma once

#include <memory>

#include "acoustics/beam/BeamSteer.h"

namespace vornsys::acoustics {

class BeamConstraintsImpl;

// Makes the initialised constraints object of a beam algorithm.
class BeamConstraintsFactory {
 public:
  static BeamConstraintsFactory& instance();

  // Empty for an algorithm outside 1 to 3.
  std::shared_ptr<BeamConstraintsImpl> getBeamConstraints(BeamSteer::BeamAlgorithm algorithm) const;

 private:
  BeamConstraintsFactory() = default;
};

}  // namespace vornsys::acoustics
