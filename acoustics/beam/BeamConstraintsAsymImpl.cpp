/*
 * Asymmetric beam constraints: steering comes from the top aim alone, as the direction AimGeometry
 * gives from a viewpoint c below the top ray, and spreading stays 0. getCvalue picks c and the
 * calc helpers convert in each direction. The top-angle limits are the top angles that the
 * steering limits map to at the stored top distance.
 */
#include "acoustics/beam/BeamConstraintsAsymImpl.h"

#include "acoustics/beam/AimGeometry.h"

namespace vornsys::acoustics {

double BeamConstraintsAsymImpl::getCvalue() const {
  Lock guard(lock_);
  if (smoothing_) {
    switch (moduleCount_) {
      case 1:
        return 0.3;
      case 2:
        return 0.85;
      case 3:
        return 1.35;
      default:
        break;
    }
  }
  // Without smoothing, or with a module count outside 1 to 3 (it starts at 0), c is half a module,
  // about 0.492.
  return moduleLength_ / 2.0;
}

void BeamConstraintsAsymImpl::calcSteerFromAngle(Angle top, double distance, Angle& steer) const {
  double direction = 0.0;
  if (AimGeometry::directionFromTopAim(top.Radians(), distance, getCvalue(), direction)) {
    steer = Angle(direction);
  }
}

void BeamConstraintsAsymImpl::calcAnglesFromSteer(Angle steer, double distance, Angle& top) const {
  double topAngle = 0.0;
  if (AimGeometry::topAimFromDirection(steer.Radians(), distance, getCvalue(), topAngle)) {
    top = Angle(topAngle);
  }
}

void BeamConstraintsAsymImpl::getSteerSpreadFromAngles(Angle top, double topDistance, Angle, double, Angle& steer,
                                                       Angle& spread) const {
  calcSteerFromAngle(top, topDistance, steer);
  spread = Angle(0.0);
}

void BeamConstraintsAsymImpl::updateSpreadSteerFromAngles() {
  Lock guard(lock_);
  // Seeded with the stored steering, so steering stays as it was when no direction can be derived.
  Angle steer(steering_);
  calcSteerFromAngle(Angle(topAngle_), topDistance_, steer);
  steering_ = steer.Radians();
  spreading_ = 0.0;
}

// A top distance of 0 (only from a saved beam) gives no top angle for the steering: the
// stored one stays as it is, rather than being clamped to limits that have no solution
// either.
void BeamConstraintsAsymImpl::updateAnglesFromSpreadSteer() {
  Lock guard(lock_);
  double topAngle = 0.0;
  if (!AimGeometry::topAimFromDirection(steering_, topDistance_, getCvalue(), topAngle)) return;
  Angle top(topAngle);
  setTopAngle(top);
}

bool BeamConstraintsAsymImpl::setTopAngle(Angle& angle) {
  Lock guard(lock_);
  const bool accepted = BeamConstraintsImpl::setTopAngle(angle);
  // Keeps the bottom aim at or below the top aim, the same rule getMaxBottomAngle sets for the
  // bottom setter.
  if (topAngle_ < bottomAngle_) bottomAngle_ = topAngle_;
  return accepted;
}

BeamConstraints::Angle BeamConstraintsAsymImpl::getMaxTopAngle() const {
  Lock guard(lock_);
  // Stays 0 when the top distance is 0, so both top limits collapse to 0.
  Angle top(0.0);
  calcAnglesFromSteer(steerMaximum(), topDistance_, top);
  return top;
}

BeamConstraints::Angle BeamConstraintsAsymImpl::getMinTopAngle() const {
  Lock guard(lock_);
  Angle top(0.0);
  calcAnglesFromSteer(steerMinimum(), topDistance_, top);
  return top;
}

// The bottom aim never lies above the top aim.
BeamConstraints::Angle BeamConstraintsAsymImpl::getMaxBottomAngle() const {
  Lock guard(lock_);
  return Angle(topAngle_);
}

BeamConstraints::Angle BeamConstraintsAsymImpl::getMinBottomAngle() const { return getMinTopAngle(); }

}  // namespace vornsys::acoustics
