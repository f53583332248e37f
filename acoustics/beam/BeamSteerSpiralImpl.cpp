#include "acoustics/beam/BeamSteerSpiralImpl.h"

#include <cmath>
#include <memory>

#include "acoustics/beam/BeamConstraintsImpl.h"
#include "acoustics/beam/BeamConstraintsSpiral.h"
#include "acoustics/data/EQRequestDataSpiral.h"
#include "src/Utility/Math/Angle.h"

namespace vornsys::acoustics {

namespace {

constexpr double kTopWidening = 0.04363323129985824;       // 2.5 degrees
constexpr double kSteepTopWidening = 0.03490658503988659;  // 2 degrees
constexpr double kBottomWidening = 0.017453292519943295;   // 1 degree
// A target line rising more than this above the top aim widens the top less.
constexpr double kSteepLineDegrees = 10.0;
constexpr double kHalfPi = 1.5707963267948966;

double atanOfQuotient(double numerator, double denominator) {
  return numerator == 0.0 || denominator == 0.0 ? 0.0 : std::atan(numerator / denominator);
}

// Direction of the line from the bottom aim point to the top aim point. With both points
// at one horizontal distance the line is vertical: the bottom aim's region ends at the
// top point's distance, so the bottom point gets there from nearer the column, and the
// direction tends to straight up (or down) on the way. Taking that limit keeps the
// targets following the aim points; skipping them instead would keep the targets of an
// earlier aim, or none at all, and leave the beam unsteered. Two coinciding points give
// no direction and count as level.
double targetLineDirection(double dx, double dz) {
  if (dx != 0.0) return atanOfQuotient(dz, dx);
  if (dz == 0.0) return 0.0;
  return dz > 0.0 ? kHalfPi : -kHalfPi;
}

}  // namespace

math::Vector3T<double> BeamSteerSpiralImpl::getTopTarget() const {
  Lock guard(beamLock());
  return topTarget_;
}

math::Vector3T<double> BeamSteerSpiralImpl::getBottomTarget() const {
  Lock guard(beamLock());
  return bottomTarget_;
}

double BeamSteerSpiralImpl::getOpenAngle() const {
  Lock guard(beamLock());
  return openAngle_;
}

double BeamSteerSpiralImpl::getIncidentAngle() const {
  Lock guard(beamLock());
  return incidentAngle_;
}

void BeamSteerSpiralImpl::targetCoverageExpansion() {
  Lock guard(beamLock());
  const auto spiral = std::dynamic_pointer_cast<BeamConstraintsSpiral>(constraints_);
  if (!spiral) return;
  const auto top = spiral->getTopPoint();
  const auto bottom = spiral->getBottomPoint();
  const double topAngle = spiral->getTopAngle().Radians();
  const double line = targetLineDirection(top.x - bottom.x, top.z - bottom.z);
  const double rise = math::Angle(line - topAngle).Degrees();
  const double widenedTop = topAngle + (rise > kSteepLineDegrees ? kSteepTopWidening : kTopWidening);
  const double widenedBottom = spiral->getBottomAngle().Radians() - kBottomWidening;
  openAngle_ = widenedTop - widenedBottom;

  // Heights relative to the middle of the column, like the centred driver positions.
  const double halfLength = spiral->getArrayLength() / 2.0;
  const double topDistance = spiral->getTopDistance();
  const double bottomDistance = spiral->getBottomDistance();
  topTarget_ = {topDistance * std::cos(widenedTop), 0.0, halfLength + topDistance * std::sin(widenedTop)};
  bottomTarget_ = {bottomDistance * std::cos(widenedBottom), 0.0,
                   -halfLength + bottomDistance * std::sin(widenedBottom)};
  incidentAngle_ = atanOfQuotient(topTarget_.z - bottomTarget_.z, topTarget_.x - bottomTarget_.x) - widenedTop;
}

// Walking down the column, each pair of neighbours aims at the next of evenly spaced
// points from the top target to the bottom target.
void BeamSteerSpiralImpl::computeDelay() {
  Lock guard(beamLock());
  const size_t n = drivers_.size();
  if (n < kMinimumDrivers) return;
  const double stepX = (topTarget_.x - bottomTarget_.x) / static_cast<double>(n - 2);
  const double stepZ = (topTarget_.z - bottomTarget_.z) / static_cast<double>(n - 2);
  const double inverseSpeed = getSpeedOfSoundInv();
  drivers_[0].spreadDelay = 0.0;
  for (size_t i = 1; i < n; ++i) {
    const double k = static_cast<double>(i - 1);
    const double targetX = topTarget_.x - k * stepX;
    const double targetZ = topTarget_.z - k * stepZ;
    const double above = targetZ - (drivers_[i - 1].position + drivers_[i].position) / 2.0;
    const double theta = atanOfQuotient(above, targetX);
    drivers_[i].spreadDelay = drivers_[i - 1].spreadDelay -
                              (drivers_[i - 1].position - drivers_[i].position) * std::sin(theta) * inverseSpeed;
  }
}

void BeamSteerSpiralImpl::getArrayEqValues() {
  Lock guard(beamLock());
  if (!constraints_) return;
  EQRequestDataSpiral request(static_cast<int>(getNumLoudspeakers()), math::Angle(incidentAngle_).Degrees(),
                              math::Angle(openAngle_).Degrees(), constraints_->getTopDistance());
  applyArrayEqTable(AsymmetricSpiral, request);
}

void BeamSteerSpiralImpl::calculateBeam() {
  Lock guard(beamLock());
  if (getNumLoudspeakers() == 0) return;
  setupDrivers();
  offsetDrivers(OffsetCenter);
  targetCoverageExpansion();
  computeDelay();
  computeFinalDelay();
  getArrayEqValues();
  notifyBeamChanged();
}

}  // namespace vornsys::acoustics
