/*
 * Builds the constraints object for a beam algorithm, one class per algorithm. It runs
 * initialize() on each object it returns, so steering and spreading already match the default aim
 * values.
 */
#include "acoustics/beam/BeamConstraintsFactory.h"

#include "acoustics/beam/BeamConstraintsAsymImpl.h"
#include "acoustics/beam/BeamConstraintsSpiralImpl.h"
#include "acoustics/beam/BeamConstraintsSymImpl.h"

namespace vornsys::acoustics {

BeamConstraintsFactory& BeamConstraintsFactory::instance() {
  // A function-local static: built once on first use, with thread-safe initialisation.
  static BeamConstraintsFactory factory;
  return factory;
}

std::shared_ptr<BeamConstraintsImpl> BeamConstraintsFactory::getBeamConstraints(
    BeamSteer::BeamAlgorithm algorithm) const {
  std::shared_ptr<BeamConstraintsImpl> constraints;
  switch (algorithm) {
    case BeamSteer::SymmetricGainDelay:
      constraints = std::make_shared<BeamConstraintsSymImpl>();
      break;
    case BeamSteer::AsymmetricDelay:
      constraints = std::make_shared<BeamConstraintsAsymImpl>();
      // The asymmetric beam is shaded from the start.
      constraints->setSmoothing(true);
      break;
    case BeamSteer::AsymmetricSpiral:
      constraints = std::make_shared<BeamConstraintsSpiralImpl>();
      break;
    // Returns before initialize(), so no object is built.
    default:
      return nullptr;
  }
  constraints->initialize();
  return constraints;
}

}  // namespace vornsys::acoustics
