#include "acoustics/beam/BeamSteerFactory.h"

#include "acoustics/beam/BeamSteerAsymImpl.h"
#include "acoustics/beam/BeamSteerSpiralImpl.h"
#include "acoustics/beam/BeamSteerSymImpl.h"

namespace vornsys::acoustics {

BeamSteerFactory& BeamSteerFactory::instance() {
  static BeamSteerFactory factory;
  return factory;
}

std::shared_ptr<BeamSteer> BeamSteerFactory::createBeam(BeamSteer::BeamAlgorithm algorithm) const {
  switch (algorithm) {
    case BeamSteer::SymmetricGainDelay: return std::make_shared<BeamSteerSymImpl>();
    case BeamSteer::AsymmetricDelay: return std::make_shared<BeamSteerAsymImpl>();
    case BeamSteer::AsymmetricSpiral: return std::make_shared<BeamSteerSpiralImpl>();
    default: return nullptr;
  }
}

}  // namespace vornsys::acoustics
