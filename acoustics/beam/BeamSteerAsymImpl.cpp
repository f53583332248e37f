#include "acoustics/beam/BeamSteerAsymImpl.h"

#include "src/Utility/Math/FuzzyEqual.h"

namespace vornsys::acoustics {

void BeamSteerAsymImpl::calculateBeam() {
  Lock guard(beamLock());
  if (getNumLoudspeakers() == 0) return;
  setupDrivers();
  offsetDrivers(OffsetBottom);
  if (constraints_ && math::FuzzyIsZero(getSteer().Radians())) {
    clearDriverDelays();
  } else {
    computeSteer();
    computeFinalDelay();
  }
  // Positions stay measured from the lowest driver, so the taper is one-sided.
  computeShade();
  compensateTotalPower();
  notifyBeamChanged();
}

}  // namespace vornsys::acoustics
