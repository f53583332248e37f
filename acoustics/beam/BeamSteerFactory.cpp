/*
 * Creates beams of the three steering algorithms through one shared factory instance.
 */
#include "acoustics/beam/BeamSteerFactory.h"

#include "acoustics/beam/BeamSteerAsymImpl.h"
#include "acoustics/beam/BeamSteerSpiralImpl.h"
#include "acoustics/beam/BeamSteerSymImpl.h"

namespace vornsys::acoustics {

BeamSteerFactory& BeamSteerFactory::instance() {
  // Built on first use and kept for the rest of the program.
  static BeamSteerFactory factory;
  return factory;
}

std::shared_ptr<BeamSteer> BeamSteerFactory::createBeam(BeamSteer::BeamAlgorithm algorithm) const {
  std::shared_ptr<BeamSteerImpl> beam;
  switch (algorithm) {
    case BeamSteer::SymmetricGainDelay:
      beam = std::make_shared<BeamSteerSymImpl>();
      break;
    case BeamSteer::AsymmetricDelay:
      beam = std::make_shared<BeamSteerAsymImpl>();
      break;
    case BeamSteer::AsymmetricSpiral:
      beam = std::make_shared<BeamSteerSpiralImpl>();
      break;
    // Any other value gives an empty pointer. Each valid call builds a new, separate beam.
    default:
      return nullptr;
  }
  return beam;
}

}  // namespace vornsys::acoustics
