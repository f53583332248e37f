/*
 * Shared storage and setters of all beam constraints. Each setter takes the lock and clamps its
 * candidate. storeIfChanged writes the candidate only when it differs beyond FuzzyEqual, then runs
 * the virtual hook that re-derives the other description of the beam and queues the change notice.
 * Compound setters call the simple ones and read the derived values back afterwards, locking again
 * inside the calls they make.
 */
#include "acoustics/beam/BeamConstraintsImpl.h"

#include <algorithm>
#include <cmath>

#include "src/Utility/Math/FuzzyEqual.h"

namespace vornsys::acoustics {

using math::FuzzyEqual;
using math::FuzzyIsZero;

void BeamConstraintsImpl::notifyChange() { lock_.raiseAfterUnlock(*this, PropChange::ChangeBeam); }

// The base hooks do nothing; an algorithm class derives its steering and spreading here from the
// default aims (angles 0, distances 15).
void BeamConstraintsImpl::initialize() {
  Lock guard(lock_);
  updateSpreadSteerFromAngles();
}

// Both limits are inclusive; a NaN steering fails both comparisons and is invalid.
bool BeamConstraintsImpl::isValidSteering(double steer) const {
  return steerMinimum().Radians() <= steer && steer <= steerMaximum().Radians();
}

bool BeamConstraintsImpl::isValidSpreading(double spread) const {
  return spreadMinimum().Radians() <= spread && spread <= spreadMaximum().Radians();
}

std::uint32_t BeamConstraintsImpl::getModuleCount() const {
  Lock guard(lock_);
  return static_cast<std::uint32_t>(moduleCount_);
}

// Three modules give 3 × 0.984, about 2.95; before setModuleCount the count is 0, and so is the
// length.
double BeamConstraintsImpl::getArrayLength() const {
  Lock guard(lock_);
  return moduleCount_ * moduleLength_;
}

BeamConstraints::Angle BeamConstraintsImpl::getSteering() const {
  Lock guard(lock_);
  return Angle(steering_);
}

BeamConstraints::Angle BeamConstraintsImpl::getSpreading() const {
  Lock guard(lock_);
  return Angle(spreading_);
}

bool BeamConstraintsImpl::getSmoothing() const {
  Lock guard(lock_);
  return smoothing_;
}

BeamConstraints::Angle BeamConstraintsImpl::getTopAngle() const {
  Lock guard(lock_);
  return Angle(topAngle_);
}

BeamConstraints::Angle BeamConstraintsImpl::getBottomAngle() const {
  Lock guard(lock_);
  return Angle(bottomAngle_);
}

double BeamConstraintsImpl::getBottomDistance() const {
  Lock guard(lock_);
  return bottomDistance_;
}

double BeamConstraintsImpl::getTopDistance() const {
  Lock guard(lock_);
  return topDistance_;
}

double BeamConstraintsImpl::distanceMinimumFor(double angle) {
  // The minimum reach is horizontal, so the slant distance grows as 1.4 / cos: 1.4 at angle 0 and
  // 2.8 at 60 degrees, the same for the negative angle.
  const double c = std::cos(angle);
  return c == 0.0 ? kMinimumAimReach : kMinimumAimReach / c;
}

double BeamConstraintsImpl::bottomDistanceMinimum() const {
  Lock guard(lock_);
  return distanceMinimumFor(bottomAngle_);
}

double BeamConstraintsImpl::topDistanceMinimum() const {
  Lock guard(lock_);
  return distanceMinimumFor(topAngle_);
}

BeamConstraints::Vec3 BeamConstraintsImpl::getTopPoint() const {
  Lock guard(lock_);
  // The top aim is measured from the top of the column, so the array length is added to its
  // height.
  return Vec3(topDistance_ * std::cos(topAngle_), 0.0, getArrayLength() + topDistance_ * std::sin(topAngle_));
}

BeamConstraints::Vec3 BeamConstraintsImpl::getBottomPoint() const {
  Lock guard(lock_);
  return Vec3(bottomDistance_ * std::cos(bottomAngle_), 0.0, bottomDistance_ * std::sin(bottomAngle_));
}

BeamConstraints::Angle BeamConstraintsImpl::spreadMaximum() const {
  Lock guard(lock_);
  // A module count of 0 (before setModuleCount) falls to the default, the one-module limit.
  switch (moduleCount_) {
    case 2:
      return SpreadLimitTwoMod();
    case 3:
      return SpreadLimitThreeMod();
    default:
      return SpreadLimitOneMode();
  }
}

// The base class has no conversion and leaves steer and spread as they were passed in.
void BeamConstraintsImpl::getSteerSpreadFromAngles(Angle, double, Angle, double, Angle&, Angle&) const {}

bool BeamConstraintsImpl::setModuleCount(unsigned count) {
  Lock guard(lock_);
  // 0 becomes 1 and 5 becomes 3; the clamped count is stored, but the return below still reports
  // false for them.
  const int clamped = count == 0 ? 1 : (count > 3 ? 3 : static_cast<int>(count));
  if (clamped != moduleCount_) {
    moduleCount_ = clamped;
    // The spreading limit depends on the module count; the stored spreading is clamped in
    // place, so it never counts as a change of its own.
    clampSpreading(spreading_);
    // The aim angles are derived again from the steering and the just-clamped spreading.
    updateAnglesFromSpreadSteer();
    notifyChange();
  }
  return count >= 1 && count <= 3;
}

void BeamConstraintsImpl::setSmoothing(bool smoothing) {
  Lock guard(lock_);
  // An unchanged setting returns before any update or notice.
  if (smoothing == smoothing_) return;
  smoothing_ = smoothing;
  // Steering is re-derived from the kept aims under the new setting first, then the aims from it,
  // so the two agree again.
  updateSpreadSteerFromAngles();
  updateAnglesFromSpreadSteer();
  notifyChange();
}

namespace {

// Upper limit first, so a maximum below the minimum wins. True when within the limits.
bool clampAngle(double& angle, double maximum, double minimum) {
  // With maximum 0.1 and minimum 0.2, 0.15 becomes 0.1 and never reaches the lower test.
  if (angle > maximum) {
    angle = maximum;
    return false;
  }
  if (angle < minimum) {
    angle = minimum;
    return false;
  }
  return true;
}

// An algorithm that can't use an angle keeps it at 0.
bool clampCapability(bool capable, double& angle, double maximum, double minimum) {
  // FuzzyIsZero lets rounding noise pass on to the limits instead of counting as a rejected value.
  if (!capable && !FuzzyIsZero(angle)) {
    angle = 0.0;
    return false;
  }
  return clampAngle(angle, maximum, minimum);
}

}  // namespace

bool BeamConstraintsImpl::clampSteering(double& steer) const {
  return clampCapability(canSteer(), steer, steerMaximum().Radians(), steerMinimum().Radians());
}

bool BeamConstraintsImpl::clampSpreading(double& spread) const {
  return clampCapability(canSpread(), spread, spreadMaximum().Radians(), spreadMinimum().Radians());
}

void BeamConstraintsImpl::storeIfChanged(double candidate, double& stored, Update update) {
  // A value equal within FuzzyEqual is a no-op: no store, no hook and no notice, so setting the
  // same value twice announces one change.
  if (FuzzyEqual(candidate, stored)) return;
  stored = candidate;
  (this->*update)();
  notifyChange();
}

bool BeamConstraintsImpl::setAngle(Angle& angle, bool accepted, double candidate, double& stored, Update update) {
  // Written back only when clamped, so the caller sees the value that was stored.
  if (!accepted) angle = Angle(candidate);
  storeIfChanged(candidate, stored, update);
  return accepted;
}

bool BeamConstraintsImpl::setSteering(Angle& steer) {
  Lock guard(lock_);
  double candidate = steer.Radians();
  const bool accepted = clampSteering(candidate);
  return setAngle(steer, accepted, candidate, steering_, &BeamConstraintsImpl::updateAnglesFromSpreadSteer);
}

bool BeamConstraintsImpl::setSteering(Angle& steer, Angle& top, Angle& bottom) {
  Lock guard(lock_);
  const bool accepted = setSteering(steer);
  // Read after the setter, so the caller gets the angles the hook just derived, or the unchanged
  // ones when nothing was stored.
  top = Angle(topAngle_);
  bottom = Angle(bottomAngle_);
  return accepted;
}

bool BeamConstraintsImpl::setSpreading(Angle& spread) {
  Lock guard(lock_);
  double candidate = spread.Radians();
  const bool accepted = clampSpreading(candidate);
  return setAngle(spread, accepted, candidate, spreading_, &BeamConstraintsImpl::updateAnglesFromSpreadSteer);
}

bool BeamConstraintsImpl::setSpreading(Angle& spread, Angle& top, Angle& bottom) {
  Lock guard(lock_);
  const bool accepted = setSpreading(spread);
  top = Angle(topAngle_);
  bottom = Angle(bottomAngle_);
  return accepted;
}

bool BeamConstraintsImpl::setTopDistance(double distance) {
  Lock guard(lock_);
  const double minimum = topDistanceMinimum();
  // At angle 0 the minimum is 1.4, so a distance of 1.0 stores 1.4 and returns false. A NaN
  // distance also stores the minimum, since std::max returns its first argument when the
  // comparison fails.
  storeIfChanged(std::max(minimum, distance), topDistance_, &BeamConstraintsImpl::updateSpreadSteerFromAngles);
  return distance >= minimum;
}

bool BeamConstraintsImpl::setBottomDistance(double distance) {
  Lock guard(lock_);
  const double minimum = bottomDistanceMinimum();
  storeIfChanged(std::max(minimum, distance), bottomDistance_, &BeamConstraintsImpl::updateSpreadSteerFromAngles);
  return distance >= minimum;
}

bool BeamConstraintsImpl::setTopAngle(Angle& angle) {
  Lock guard(lock_);
  const double maximum = getMaxTopAngle().Radians();
  const double minimum = getMinTopAngle().Radians();
  double candidate = angle.Radians();
  const bool accepted = clampAngle(candidate, maximum, minimum);
  return setAngle(angle, accepted, candidate, topAngle_, &BeamConstraintsImpl::updateSpreadSteerFromAngles);
}

bool BeamConstraintsImpl::setTopAngle(Angle& angle, Angle& steer, Angle& spread) {
  Lock guard(lock_);
  const bool accepted = setTopAngle(angle);
  steer = Angle(steering_);
  spread = Angle(spreading_);
  return accepted;
}

bool BeamConstraintsImpl::setBottomAngle(Angle& angle) {
  Lock guard(lock_);
  const double maximum = getMaxBottomAngle().Radians();
  const double minimum = getMinBottomAngle().Radians();
  double candidate = angle.Radians();
  const bool accepted = clampAngle(candidate, maximum, minimum);
  return setAngle(angle, accepted, candidate, bottomAngle_, &BeamConstraintsImpl::updateSpreadSteerFromAngles);
}

bool BeamConstraintsImpl::setBottomAngle(Angle& angle, Angle& steer, Angle& spread) {
  Lock guard(lock_);
  const bool accepted = setBottomAngle(angle);
  steer = Angle(steering_);
  spread = Angle(spreading_);
  return accepted;
}

// The distance goes first, so its minimum follows the angle stored before the call.
bool BeamConstraintsImpl::setTopValues(Angle& angle, double& distance) {
  Lock guard(lock_);
  // The distance setter's answer is dropped; only the angle's acceptance is returned.
  setTopDistance(distance);
  return setTopAngle(angle);
}

bool BeamConstraintsImpl::setTopValues(Angle& angle, double& distance, Angle& steer, Angle& spread) {
  Lock guard(lock_);
  setTopDistance(distance);
  return setTopAngle(angle, steer, spread);
}

bool BeamConstraintsImpl::setBottomValues(Angle& angle, double& distance) {
  Lock guard(lock_);
  setBottomDistance(distance);
  return setBottomAngle(angle);
}

bool BeamConstraintsImpl::setBottomValues(Angle& angle, double& distance, Angle& steer, Angle& spread) {
  Lock guard(lock_);
  setBottomDistance(distance);
  return setBottomAngle(angle, steer, spread);
}

// Saved beams come back exactly, out-of-range values and a distance of 0 included: the
// conversions read a distance of 0 as no aim point (steering and spreading 0, the saved
// angles kept). Only a distance with no meaning at all (negative, not a number, infinite)
// is replaced by its minimum for the loaded angle, since it would turn every angle and
// delay into NaN; the code that reads the file says so in the log.
void BeamConstraintsImpl::loadValues(Angle top, double topDistance, Angle bottom, double bottomDistance) {
  Lock guard(lock_);
  // Stored without the angle limits the setters apply.
  topAngle_ = top.Radians();
  bottomAngle_ = bottom.Radians();
  topDistance_ = isLoadableDistance(topDistance) ? topDistance : distanceMinimumFor(topAngle_);
  bottomDistance_ = isLoadableDistance(bottomDistance) ? bottomDistance : distanceMinimumFor(bottomAngle_);
  // One derivation from the loaded aims, then a notice even when nothing differs, since
  // storeIfChanged is bypassed.
  updateSpreadSteerFromAngles();
  notifyChange();
}

}  // namespace vornsys::acoustics
