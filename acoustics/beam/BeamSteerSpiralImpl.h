#pragma once

#include "acoustics/beam/BeamSteerImpl.h"
#include "src/Utility/Math/Vector3T.h"

namespace vornsys::acoustics {

// "Asymmetric Spiral": every pair of neighbouring drivers aims at its own point on the
// line between a top and a bottom target, widened a little beyond the two aim points.
// Never shaded.
class BeamSteerSpiralImpl : public BeamSteerImpl {
 public:
  // Fewer drivers than this get no spiral delays.
  static constexpr size_t kMinimumDrivers = 12;

  BeamSteerSpiralImpl() : BeamSteerImpl(AsymmetricSpiral) {}

  void calculateBeam() override;
  // The two targets (x forward, z relative to the middle of the column) and the open and
  // incident angles; left as they were when the aim points can't give them.
  void targetCoverageExpansion();
  void computeDelay();
  void getArrayEqValues();

  math::Vector3T<double> getTopTarget() const;
  math::Vector3T<double> getBottomTarget() const;
  double getOpenAngle() const;
  double getIncidentAngle() const;

 private:
  math::Vector3T<double> topTarget_;
  math::Vector3T<double> bottomTarget_;
  double openAngle_ = 0.0;
  double incidentAngle_ = 0.0;
};

}  // namespace vornsys::acoustics
