#pragma once

#include "acoustics/beam/BeamConstraintsImpl.h"

namespace vornsys::acoustics {

// Constraints of the symmetric beam: steering and spreading, whose two aim rays are the
// beam's upper and lower edges. The conversions look at the top aim point from half a
// module length below the start of the top ray.
class BeamConstraintsSymImpl : public virtual BeamConstraintsImpl {
 public:
  Angle getMaxTopAngle() const override;
  Angle getMinTopAngle() const override;
  Angle getMaxBottomAngle() const override;
  Angle getMinBottomAngle() const override;
  void getSteerSpreadFromAngles(Angle top, double topDistance, Angle bottom, double bottomDistance, Angle& steer,
                                Angle& spread) const override;
  bool canSteer() const override { return true; }
  bool canSpread() const override { return true; }
  bool canSmooth() const override { return true; }
  void updateAnglesFromSpreadSteer() override;
  void updateSpreadSteerFromAngles() override;

  double getCvalue() const;
  // Leaves the outputs as they were when the top aim point lies in the column's plane.
  void calcSteerSpreadFromAngles(Angle top, Angle bottom, double distance, Angle& steer, Angle& spread) const;
  // Inverts calcSteerSpreadFromAngles for the same top distance; leaves the outputs as
  // they were for a distance of 0.
  void calcAnglesFromSteerSpread(Angle steer, Angle spread, double distance, Angle& top, Angle& bottom) const;
};

}  // namespace vornsys::acoustics
