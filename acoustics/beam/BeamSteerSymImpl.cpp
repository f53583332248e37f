/*
 * Computes the symmetric gain-and-delay beam: steering, then spreading delays that make the column
 * act as a convex arc, then shading, power compensation and array EQ. The arc angle is a quadratic
 * in the spread, with coefficients chosen by smoothing and module count, and the driver span is
 * the arc's chord.
 */
#include "acoustics/beam/BeamSteerSymImpl.h"

#include <algorithm>
#include <cmath>

#include "acoustics/data/EQRequestDataSpread.h"
#include "src/Utility/Math/Angle.h"
#include "src/Utility/Math/FuzzyEqual.h"

namespace vornsys::acoustics {

namespace {

// Spreading of at most a degree is treated as none.
constexpr double kSpreadThresholdDegrees = 1.0;
constexpr double kMinimumSearchStart = 1000000.0;

// Rows: smoothing off, smoothing on; columns: one to three modules.
double coefficient(const double (&table)[2][3], bool smoothing, unsigned modules) {
  // A count outside one to three has no table column and yields 0.
  if (modules < 1 || modules > 3) return 0.0;
  return table[smoothing ? 1 : 0][modules - 1];
}

}  // namespace

double BeamSteerSymImpl::getP1value(bool smoothing, unsigned modules) {
  static const double table[2][3] = {{-0.0017661, 0.0043621, 0.0041977}, {-0.014699, 0.0076287, -0.0067785}};
  return coefficient(table, smoothing, modules);
}

double BeamSteerSymImpl::getP2value(bool smoothing, unsigned modules) {
  static const double table[2][3] = {{1.0079, 0.85699, 0.78615}, {1.7177, 0.95441, 1.3496}};
  return coefficient(table, smoothing, modules);
}

double BeamSteerSymImpl::getP3value(bool smoothing, unsigned modules) {
  static const double table[2][3] = {{5.4609, 1.5587, 1.3001}, {5.1162, 3.2146, 0.93714}};
  return coefficient(table, smoothing, modules);
}

BeamSteerImpl::Angle BeamSteerSymImpl::getTargetArcAngle() const {
  Lock guard(beamLock());
  const unsigned modules = getNumLoudspeakers();
  const bool smoothing = getSmoothing();
  const double spread = getSpread().Degrees();
  // For example, with smoothing off, one module and a spread of 10 degrees: -0.0017661*100 +
  // 1.0079*10 + 5.4609 gives about 15.36 degrees.
  const double degrees = getP1value(smoothing, modules) * spread * spread + getP2value(smoothing, modules) * spread +
                         getP3value(smoothing, modules);
  return Angle::FromDegrees(modules >= 1 && modules <= 3 ? degrees : 0.0);
}

void BeamSteerSymImpl::computeSpread() {
  Lock guard(beamLock());
  if (getSpread().Degrees() <= kSpreadThresholdDegrees) {
    for (DriverInfo& driver : drivers_) driver.spreadDelay = 0.0;
    return;
  }
  double min = 0.0;
  double max = 0.0;
  getDriverSpan(min, max);
  const double length = max - min;
  // The column is the chord of an arc that subtends the target angle.
  const double chordFactor = 2.0 * std::sin(getTargetArcAngle().Radians() / 2.0);
  // The radius is L / (2 sin(θ/2)), so a 1 m span at 60 degrees gives a radius of 1 m. A zero
  // angle or a zero span gives radius 0, and then every delay is 0.
  const double radius = chordFactor == 0.0 || length == 0.0 ? 0.0 : length / chordFactor;
  const double inverseSpeed = getSpeedOfSoundInv();
  double smallest = kMinimumSearchStart;
  for (DriverInfo& driver : drivers_) {
    const double u = driver.position == 0.0 || radius == 0.0 ? 0.0 : driver.position / radius;
    // The delay is the arc's sagitta at the driver divided by the speed of sound. With radius 2 m
    // and a driver 1 m off centre, u is 0.5 and (1 - cos(asin 0.5)) * 2 is about 0.268 m.
    driver.spreadDelay = (1.0 - std::cos(std::asin(u))) * radius * inverseSpeed;
    smallest = std::min(smallest, driver.spreadDelay);
  }
  // Shifts every delay so the smallest spreading delay becomes 0.
  for (DriverInfo& driver : drivers_) driver.spreadDelay -= smallest;
}

void BeamSteerSymImpl::getArrayEqValues() {
  Lock guard(beamLock());
  EQRequestDataSpread request(getSmoothing(), getSpread().Degrees(), static_cast<int>(getNumLoudspeakers()));
  applyArrayEqTable(SymmetricGainDelay, request);
}

void BeamSteerSymImpl::calculateBeam() {
  Lock guard(beamLock());
  if (getNumLoudspeakers() == 0) return;
  setupDrivers();
  offsetDrivers(OffsetBottom);
  // Delays are cleared only when constraints exist and both steer and spread are near zero.
  // Otherwise steering runs on bottom-referenced positions and spreading on centred ones.
  if (constraints_ && math::FuzzyIsZero(getSteer().Radians()) && math::FuzzyIsZero(getSpread().Radians())) {
    clearDriverDelays();
  } else {
    computeSteer();
    offsetDrivers(OffsetCenter);
    computeSpread();
    computeFinalDelay();
  }
  offsetDrivers(OffsetCenter);
  computeShade();
  compensateTotalPower();
  getArrayEqValues();
  notifyBeamChanged();
}

}  // namespace vornsys::acoustics
