/*
 * Turns a column's modules into per-driver delay and gain records, and keeps the beam gain and the
 * array-EQ magnitudes. A calculation first runs setupDrivers, then an offset, then the steering,
 * delay and shading steps, which all work on the shared drivers_ vector. Each step takes the beam
 * lock, which is the constraints' lock when constraints exist. The cluster learns of a finished
 * beam only through notifyBeamChanged, after that lock is released.
 */
#include "acoustics/beam/BeamSteerImpl.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "acoustics/beam/ArrayEqResponse.h"
#include "acoustics/beam/BeamConstraintsFactory.h"
#include "acoustics/beam/BeamConstraintsImpl.h"
#include "acoustics/data/IEQData.h"
#include "acoustics/data/LoudspeakerImpl.h"
#include "acoustics/data/Transducer.h"
#include "acoustics/math/CoverageMapFreqs.h"
#include "acoustics/math/Environment.h"
#include "src/Utility/Math/FuzzyEqual.h"

namespace vornsys::acoustics {

namespace {

// The sample rate handed to the array-EQ response calculation.
constexpr double kArrayEqSampleRate = 48000.0;
// Shading falls to -9 dB at the driver farthest from the reference height.
constexpr double kShadingEdgeMagnitude = 0.35481338923357547;
constexpr double kPi = 3.141592653589793;

}  // namespace

// The magnitudes start flat (1.0 per third-octave band) before any table has been applied.
BeamSteerImpl::BeamSteerImpl(BeamAlgorithm algorithm)
    : algorithm_(algorithm), arrayEqMagnitudes_(lookupBandFrequencies(ThirdOctave, true).size(), 1.0) {
  constraints_ = BeamConstraintsFactory::instance().getBeamConstraints(algorithm);
  // Registering as a listener makes every constraints change reach onPropChange and recalculate
  // the beam.
  if (constraints_) constraints_->addListener(this);
}

BeamSteerImpl::~BeamSteerImpl() {
  if (constraints_) constraints_->removeListener(this);
}

// The constraints are fixed from construction to destruction, so the pointer is read
// without a lock.
ChangeDeferringMutex& BeamSteerImpl::beamLock() const {
  // Sharing the constraints' lock keeps the beam and its constraints from being locked in opposite
  // orders.
  return constraints_ ? constraints_->getConstraintsLock() : ownLock_;
}

std::shared_ptr<BeamConstraints> BeamSteerImpl::getConstraints() const {
  Lock guard(beamLock());
  return constraints_;
}

std::shared_ptr<BeamConstraintsImpl> BeamSteerImpl::constraintsImpl() const {
  Lock guard(beamLock());
  return constraints_;
}

std::vector<BeamSteer::DriverInfo> BeamSteerImpl::getDriverInformation() const {
  Lock guard(beamLock());
  return drivers_;
}

std::uint32_t BeamSteerImpl::getNumDrivers() const { return static_cast<std::uint32_t>(getDrivers().size()); }

std::uint32_t BeamSteerImpl::getNumLoudspeakers() const {
  Lock guard(beamLock());
  return static_cast<std::uint32_t>(modules_.size());
}

BeamSteer::BeamAlgorithm BeamSteerImpl::getAlgorithm() const {
  Lock guard(beamLock());
  return algorithm_;
}

double BeamSteerImpl::getBeamGain() const {
  Lock guard(beamLock());
  return beamGain_;
}

void BeamSteerImpl::setBeamGain(double gainDb) {
  Lock guard(beamLock());
  // Example: a request of 14 dB is stored as 10 dB. A value fuzzy-equal to the current gain does
  // nothing and does not recalculate.
  const double clamped = std::clamp(gainDb, getMinBeamGain(), getMaxBeamGain());
  if (math::FuzzyEqual(clamped, beamGain_)) return;
  beamGain_ = clamped;
  onPropChange(PropChange::ChangeBeam);
}

double BeamSteerImpl::getArrayEqGain() const {
  Lock guard(beamLock());
  return arrayEqGain_;
}

double BeamSteerImpl::getArrayEqFreq() const {
  Lock guard(beamLock());
  return arrayEqFreq_;
}

double BeamSteerImpl::getArrayEqTilt() const {
  Lock guard(beamLock());
  return arrayEqTilt_;
}

void BeamSteerImpl::setModuleCount(unsigned count) {
  Lock guard(beamLock());
  if (constraints_) constraints_->setModuleCount(count);
}

void BeamSteerImpl::onPropChange(PropChange::ChangeType) { calculateBeam(); }

void BeamSteerImpl::followSpeedOfSound() {
  Lock guard(beamLock());
  // The comparison is exact. The stored value is 0 before the first calculation, so the first call
  // always calculates.
  if (computedSpeedOfSoundInv_ == getSpeedOfSoundInv()) return;
  calculateBeam();
}

void BeamSteerImpl::notifyBeamChanged() { beamLock().raiseAfterUnlock(*this, PropChange::ChangeBeam); }

void BeamSteerImpl::addLoudspeaker(LoudspeakerImpl* module) {
  // A null module is ignored before the lock is taken. Otherwise the new module count is passed on
  // to the constraints.
  if (module == nullptr) return;
  Lock guard(beamLock());
  modules_.push_back(module);
  updateModuleCount();
}

void BeamSteerImpl::removeLoudspeaker(LoudspeakerImpl* module) {
  if (module == nullptr) return;
  Lock guard(beamLock());
  const auto found = std::find(modules_.begin(), modules_.end(), module);
  // Only the first matching entry is removed. The count is passed on even when nothing was found.
  if (found != modules_.end()) modules_.erase(found);
  updateModuleCount();
}

void BeamSteerImpl::clearLoudspeakers() {
  Lock guard(beamLock());
  modules_.clear();
  setModuleCount(0);
}

void BeamSteerImpl::updateModuleCount() {
  Lock guard(beamLock());
  setModuleCount(static_cast<unsigned>(modules_.size()));
}

BeamSteerImpl::Angle BeamSteerImpl::getSteer() const {
  const auto constraints = constraintsImpl();
  // Without constraints the steer and spread read as 0 and smoothing as off.
  return constraints ? constraints->getSteering() : Angle(0.0);
}

BeamSteerImpl::Angle BeamSteerImpl::getSpread() const {
  const auto constraints = constraintsImpl();
  return constraints ? constraints->getSpreading() : Angle(0.0);
}

bool BeamSteerImpl::getSmoothing() const {
  const auto constraints = constraintsImpl();
  return constraints ? constraints->getSmoothing() : false;
}

double BeamSteerImpl::getSpeedOfSoundInv() const { return Environment::instance().getSpeedOfSoundInv(); }

std::list<std::shared_ptr<Transducer>> BeamSteerImpl::collectTransducers(Node& node) {
  return node.getDescendants<Transducer>();
}

std::vector<std::shared_ptr<Transducer>> BeamSteerImpl::getDrivers() const {
  Lock guard(beamLock());
  std::vector<std::shared_ptr<Transducer>> drivers;
  for (LoudspeakerImpl* module : modules_) {
    // Drivers are flattened in module order, so the records follow the modules' stacking order.
    for (auto& driver : collectTransducers(*module)) drivers.push_back(std::move(driver));
  }
  return drivers;
}

void BeamSteerImpl::setupDrivers() {
  Lock guard(beamLock());
  // Read before the steps read it: should the air change meanwhile, its announcement
  // finds this value out of date and calculates once more.
  computedSpeedOfSoundInv_ = getSpeedOfSoundInv();
  // Records are sized from the flattened driver count. A null transducer is skipped and leaves its
  // slot at the default record, and the index check keeps a longer second walk from writing past
  // the end.
  drivers_.assign(getNumDrivers(), DriverInfo{});
  size_t i = 0;
  for (LoudspeakerImpl* module : modules_) {
    const double moduleHeight = module->getLocation().z;
    const auto moduleIndex = static_cast<std::uint64_t>(module->getIndex());
    for (const auto& transducer : collectTransducers(*module)) {
      if (!transducer || i >= drivers_.size()) continue;
      DriverInfo& record = drivers_[i++];
      // A driver's height is its own z plus its module's z, so positions share one column frame.
      record.position = transducer->getLocation().z + moduleHeight;
      record.transducerIndex = static_cast<std::uint64_t>(transducer->getIndex());
      record.moduleIndex = moduleIndex;
    }
  }
}

void BeamSteerImpl::getDriverSpan(double& min, double& max) const {
  Lock guard(beamLock());
  // With no drivers, min stays at the largest double and max at the lowest.
  min = std::numeric_limits<double>::max();
  max = std::numeric_limits<double>::lowest();
  for (const DriverInfo& driver : drivers_) {
    min = std::min(min, driver.position);
    max = std::max(max, driver.position);
  }
}

void BeamSteerImpl::offsetDrivers(OffsetType type) {
  Lock guard(beamLock());
  if (drivers_.empty()) return;
  double min = 0.0;
  double max = 0.0;
  getDriverSpan(min, max);
  double reference = 0.0;
  switch (type) {
    case OffsetBottom:
      // Example: heights 0.2, 0.5 and 0.8 with OffsetCenter use a reference of 0.5 and become
      // -0.3, 0 and 0.3. OffsetBottom would give 0, 0.3 and 0.6.
      reference = min;
      break;
    case OffsetCenter:
      reference = (min + max) / 2.0;
      break;
    case OffsetTop:
      reference = max;
      break;
    // Any other offset type keeps a reference of 0, so positions are not shifted.
    default:
      break;
  }
  for (DriverInfo& driver : drivers_) driver.position -= reference;
}

namespace {

// Shifts a delay of every record so the smallest becomes 0.
void shiftToZero(std::vector<BeamSteer::DriverInfo>& drivers, double BeamSteer::DriverInfo::*delay, double start) {
  // Callers pass the largest double as start, so the smallest value among the records wins. With
  // no records, nothing is shifted.
  double smallest = start;
  for (const auto& driver : drivers) smallest = std::min(smallest, driver.*delay);
  for (auto& driver : drivers) driver.*delay -= smallest;
}

}  // namespace

// Delays that grow with height by sin(steer) tilt the beam toward the steering angle.
void BeamSteerImpl::computeSteer() {
  Lock guard(beamLock());
  if (modules_.empty()) return;
  const double factor = std::sin(getSteer().Radians()) * getSpeedOfSoundInv();
  // Example: at a 30° steer with the speed of sound at 343 m/s, a driver at 0.686 m gets 0.5 ×
  // 0.686 / 343 = 1 ms. A negative steer gives negative delays, which the shift raises so the
  // smallest is 0.
  for (DriverInfo& driver : drivers_) driver.steerDelay = factor * driver.position;
  shiftToZero(drivers_, &DriverInfo::steerDelay, std::numeric_limits<double>::max());
}

void BeamSteerImpl::clearDriverDelays() {
  Lock guard(beamLock());
  for (DriverInfo& driver : drivers_) {
    driver.steerDelay = 0.0;
    driver.spreadDelay = 0.0;
    driver.delay = 0.0;
  }
}

void BeamSteerImpl::computeFinalDelay() {
  Lock guard(beamLock());
  // The steering and spreading parts are added, then shifted so the smallest final delay is 0.
  for (DriverInfo& driver : drivers_) driver.delay = driver.steerDelay + driver.spreadDelay;
  shiftToZero(drivers_, &DriverInfo::delay, std::numeric_limits<double>::max());
}

// A raised-cosine taper: 1 at the reference height, -9 dB at the farthest driver.
void BeamSteerImpl::computeShade() {
  Lock guard(beamLock());
  if (!constraints_ || !getSmoothing()) {
    for (DriverInfo& driver : drivers_) driver.gain = 0.0;  // unshaded
    return;
  }
  // k lies between -1 and 0. At position 0 the cosine argument is π, giving gain 1. At ±farthest
  // it is acos(1 − 2m), giving gain m, the edge magnitude; the cosine is even around π, so the
  // taper is the same on both sides.
  const double k = std::acos(1.0 - 2.0 * kShadingEdgeMagnitude) / kPi - 1.0;
  double farthest = std::numeric_limits<double>::min();
  // Positions are compared by size, so a centred offset tapers both ends and a bottom offset
  // tapers toward the top only.
  for (const DriverInfo& driver : drivers_) farthest = std::max(farthest, std::fabs(driver.position));
  const double scale = farthest == 0.0 || k == 0.0 ? 0.0 : k / farthest;
  for (DriverInfo& driver : drivers_) {
    driver.gain = 0.5 - 0.5 * std::cos((driver.position * scale + 1.0) * kPi);
  }
}

// A shaded column keeps the power of as many unshaded drivers.
void BeamSteerImpl::compensateTotalPower() {
  Lock guard(beamLock());
  double power = 0.0;
  for (const DriverInfo& driver : drivers_) power += driver.gain * driver.gain;
  const double count = static_cast<double>(drivers_.size());
  // Example: gains 1 and 0.5 give a power of 1.25 and a factor of √(2/1.25) ≈ 1.265, so the
  // squares again add to 2. Unshaded gains of 0 give a power of 0 and stay 0.
  const double factor = drivers_.empty() || power == 0.0 ? 0.0 : std::sqrt(count / power);
  for (DriverInfo& driver : drivers_) driver.gain *= factor;
}

void BeamSteerImpl::applyArrayEqTable(int algorithm, IEQRequestData& request) {
  Lock guard(beamLock());
  // Only the first module's tables are consulted; the others' are never read.
  if (modules_.empty() || modules_.front() == nullptr) return;
  const auto& tables = modules_.front()->getBeamEQTables();
  const auto found = tables.find(algorithm);
  EQCoefficients answer;  // three zeros: no array EQ
  // When the table is missing or empty, the zero coefficients flow on, and computeArrayEq turns
  // them into flat magnitudes.
  if (found != tables.end() && found->second) answer = found->second->getCoeffcients(&request);
  arrayEqFreq_ = answer.lowCut;
  arrayEqTilt_ = answer.tilt;
  arrayEqGain_ = answer.boostOrCut;
  computeArrayEq();
}

bool BeamSteerImpl::computeArrayEq() {
  Lock guard(beamLock());
  if (arrayEqMagnitudes_.empty()) return false;
  // A gain of 0 or a frequency that is not positive (NaN included) means no array EQ: all bands
  // reset to 1.0 and the result is false.
  if (arrayEqGain_ == 0.0 || !(arrayEqFreq_ > 0.0)) {
    std::fill(arrayEqMagnitudes_.begin(), arrayEqMagnitudes_.end(), 1.0);
    return false;
  }
  const std::vector<double>& centres = lookupBandFrequencies(arrayEqBandwidth_, false);
  // A band count that differs from the stored magnitudes leaves them as they were and reports
  // false.
  if (centres.size() != arrayEqMagnitudes_.size()) return false;
  return arrayEqResponse(centres.data(), arrayEqMagnitudes_.data(), centres.size(), true, arrayEqGain_, arrayEqFreq_,
                         arrayEqTilt_, kArrayEqSampleRate);
}

void BeamSteerImpl::setArrayEqBandwidth(Bandwidth bandwidth) {
  Lock guard(beamLock());
  if (bandwidth == arrayEqBandwidth_) return;
  arrayEqBandwidth_ = bandwidth;
  const size_t bands = lookupBandFrequencies(bandwidth, true).size();
  // Magnitudes are rebuilt flat at the new band count when the size differs. A bandwidth with no
  // bands leaves them empty, and computeArrayEq then returns false.
  if (!arrayEqMagnitudes_.empty() && arrayEqMagnitudes_.size() != bands) arrayEqMagnitudes_.clear();
  if (arrayEqMagnitudes_.empty() && bands > 0) arrayEqMagnitudes_.assign(bands, 1.0);
  computeArrayEq();
}

std::vector<double> BeamSteerImpl::getArrayEqMagnitudes() const {
  Lock guard(beamLock());
  return arrayEqMagnitudes_;
}

}  // namespace vornsys::acoustics
