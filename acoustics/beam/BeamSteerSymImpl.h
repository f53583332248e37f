#pragma once

#include "acoustics/beam/BeamSteerImpl.h"

namespace vornsys::acoustics {

// "Symmetric Gain+Delay": steering plus a curved wavefront (the column behaves like a
// convex arc) and a symmetric shading taper, with the array EQ of the spread table.
class BeamSteerSymImpl : public BeamSteerImpl {
 public:
  BeamSteerSymImpl() : BeamSteerImpl(SymmetricGainDelay) {}

  void calculateBeam() override;
  // Spreading delays of the arc, on centred positions.
  void computeSpread();
  // The angle the column's arc subtends, from fitted coefficients per shading and
  // module count; 0 for a count outside 1 to 3.
  Angle getTargetArcAngle() const;
  void getArrayEqValues();

  static double getP1value(bool smoothing, unsigned modules);
  static double getP2value(bool smoothing, unsigned modules);
  static double getP3value(bool smoothing, unsigned modules);
};

}  // namespace vornsys::acoustics
