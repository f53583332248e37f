/*
 * Converts between the symmetric beam's two aim rays and its steering and spreading, and bounds
 * each aim angle. Steering is the mean of the top ray's direction and the bottom angle, and
 * spreading is their difference, so the top ray is the upper beam edge and the bottom angle the
 * lower one. The updates and the bounds run under the constraints lock.
 */
#include "acoustics/beam/BeamConstraintsSymImpl.h"

#include <algorithm>
#include <cmath>

#include "acoustics/beam/AimGeometry.h"

namespace vornsys::acoustics {

double BeamConstraintsSymImpl::getCvalue() const { return moduleLength_ / 2.0; }

void BeamConstraintsSymImpl::calcSteerSpreadFromAngles(Angle top, Angle bottom, double distance, Angle& steer,
                                                       Angle& spread) const {
  double direction = 0.0;
  if (!AimGeometry::directionFromTopAim(top.Radians(), distance, getCvalue(), direction)) {
    return;
  }
  // Example: a direction of 0.3 rad and a bottom angle of -0.1 rad give a steer of 0.1 and a
  // spread of 0.4.
  steer = Angle((direction + bottom.Radians()) / 2.0);
  spread = Angle(direction - bottom.Radians());
}

void BeamConstraintsSymImpl::calcAnglesFromSteerSpread(Angle steer, Angle spread, double distance, Angle& top,
                                                       Angle& bottom) const {
  const double upperEdge = steer.Radians() + spread.Radians() / 2.0;
  double topAngle = 0.0;
  // The same example backwards: steer 0.1 and spread 0.4 give an upper edge of 0.3 and a bottom of
  // -0.1. A failed conversion returns before either output is written.
  if (!AimGeometry::topAimFromDirection(upperEdge, distance, getCvalue(), topAngle)) return;
  top = Angle(topAngle);
  bottom = Angle(steer.Radians() - spread.Radians() / 2.0);
}

// The bottom distance is ignored; only the top distance enters the conversion.
void BeamConstraintsSymImpl::getSteerSpreadFromAngles(Angle top, double topDistance, Angle bottom, double,
                                                      Angle& steer, Angle& spread) const {
  calcSteerSpreadFromAngles(top, bottom, topDistance, steer, spread);
}

void BeamConstraintsSymImpl::updateSpreadSteerFromAngles() {
  Lock guard(lock_);
  // These start at zero, so a conversion that fails stores 0 for both steering and spreading.
  Angle steer(0.0);
  Angle spread(0.0);
  calcSteerSpreadFromAngles(Angle(topAngle_), Angle(bottomAngle_), topDistance_, steer, spread);
  steering_ = steer.Radians();
  spreading_ = spread.Radians();
}

void BeamConstraintsSymImpl::updateAnglesFromSpreadSteer() {
  Lock guard(lock_);
  // These are seeded with the stored angles, so a failed conversion leaves them unchanged.
  Angle top(topAngle_);
  Angle bottom(bottomAngle_);
  calcAnglesFromSteerSpread(Angle(steering_), Angle(spreading_), topDistance_, top, bottom);
  topAngle_ = top.Radians();
  bottomAngle_ = bottom.Radians();
}

BeamConstraints::Angle BeamConstraintsSymImpl::getMaxTopAngle() const {
  Lock guard(lock_);
  const double s = spreadMaximum().Radians();
  // The top ray may exceed the bottom angle by at most the maximum spread, and may not pass the
  // upper edge of a beam steered to its maximum.
  return Angle(std::min(bottomAngle_ + s, steerMaximum().Radians() + s / 2.0));
}

BeamConstraints::Angle BeamConstraintsSymImpl::getMinTopAngle() const {
  Lock guard(lock_);
  // The top ray may not aim below the bottom aim point as seen from the top.
  const double forward = bottomDistance_ * std::cos(bottomAngle_);
  // The forward term is the horizontal distance to the bottom aim point; when it is 0 this bound
  // falls back to 0 rad.
  const double m =
      forward == 0.0 ? 0.0 : std::atan((bottomDistance_ * std::sin(bottomAngle_) - getArrayLength()) / forward);
  return Angle(std::max(steerMinimum().Radians(), m));
}

BeamConstraints::Angle BeamConstraintsSymImpl::getMaxBottomAngle() const {
  Lock guard(lock_);
  // The bottom ray may not aim above the top aim point as seen from the bottom.
  const double forward = topDistance_ * std::cos(topAngle_);
  const double n =
      forward == 0.0 ? 0.0 : std::atan((topDistance_ * std::sin(topAngle_) + getArrayLength()) / forward);
  return Angle(std::min(steerMaximum().Radians(), n));
}

BeamConstraints::Angle BeamConstraintsSymImpl::getMinBottomAngle() const {
  Lock guard(lock_);
  const double s = spreadMaximum().Radians();
  // This mirrors the top maximum: at most the maximum spread below the top angle, and not below
  // the lower edge of a beam steered to its minimum.
  return Angle(std::max(steerMinimum().Radians() - s / 2.0, topAngle_ - s));
}

}  // namespace vornsys::acoustics
