#pragma once

#include "acoustics/beam/BeamConstraintsImpl.h"

namespace vornsys::acoustics {

// Constraints of the asymmetric beam: a steering angle derived from the top aim, no
// spreading. With smoothing (gain shading) the viewpoint below the top ray lies further
// down the longer the column is, which shifts the steering for the tapered column.
class BeamConstraintsAsymImpl : public virtual BeamConstraintsImpl {
 public:
  Angle getMaxTopAngle() const override;
  Angle getMinTopAngle() const override;
  Angle getMaxBottomAngle() const override;
  Angle getMinBottomAngle() const override;
  void getSteerSpreadFromAngles(Angle top, double topDistance, Angle bottom, double bottomDistance, Angle& steer,
                                Angle& spread) const override;
  bool canSteer() const override { return true; }
  bool canSpread() const override { return false; }
  bool canSmooth() const override { return true; }
  // The common setter; a top angle lowered below the bottom angle drags it along.
  bool setTopAngle(Angle& angle) override;
  using BeamConstraintsImpl::setTopAngle;
  // Goes through setTopAngle, so the top-angle limits apply and a change is announced.
  void updateAnglesFromSpreadSteer() override;
  void updateSpreadSteerFromAngles() override;

  double getCvalue() const;
  // Leaves steer as it was when the top aim point lies in the column's plane.
  void calcSteerFromAngle(Angle top, double distance, Angle& steer) const;
  // Inverts calcSteerFromAngle; leaves top as it was for a distance of 0.
  void calcAnglesFromSteer(Angle steer, double distance, Angle& top) const;
};

}  // namespace vornsys::acoustics
