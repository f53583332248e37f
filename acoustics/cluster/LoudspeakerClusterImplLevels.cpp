// Gain, delay, mute, headroom and beam EQ of the loudspeaker cluster.
#include <algorithm>
#include <cfloat>
#include <map>
#include <utility>

#include "acoustics/beam/BeamSteerImpl.h"
#include "acoustics/cluster/LoudspeakerClusterImpl.h"
#include "acoustics/data/LoudspeakerImpl.h"
#include "acoustics/data/Transducer.h"
#include "acoustics/data/Transformer.h"
#include "acoustics/math/ArrivalsSumCrossPower.h"
#include "acoustics/math/Decibel.h"
#include "acoustics/math/Polar.h"
#include "acoustics/math/Time.h"
#include "src/Utility/Math/FuzzyEqual.h"

namespace vornsys::acoustics {

namespace {

using Lock = std::lock_guard<std::recursive_timed_mutex>;

// setGain never goes below this level in dB, however low the speakers' limit is.
constexpr double kGainFloorDb = -60.0;
// These bound the computed maximum gain; the low bound is also where the beam-EQ peak search in
// calcSpeakersMaxGain starts.
constexpr double kMaxGainLowDb = -50.0;
constexpr double kMaxGainHighDb = 50.0;
// Headroom smaller than this in magnitude is reported as exactly 0, so rounding in the dB
// conversions does not leave a tiny positive or negative remainder.
constexpr double kHeadroomSnap = 1e-14;

double dbToMagnitude(double db) { return Decibel::convert(Decibel::UnitDecibel, db, Decibel::UnitMagnitude, 1.0); }

// The smallest limit of at least 1.0 among the bands of the mask; 1.0 when none qualifies
// or the table is empty.
double driverLimit(const Polar& polar) {
  const MemoryBlock<double>& table = polar.getBandBlock(Polar::kLimitBlock);
  if (table.empty()) return 1.0;
  const std::uint32_t mask = polar.getFrequencyMask().bits();
  double smallest = DBL_MAX;
  for (std::uint64_t k = 0; k < table.size(); ++k) {
    // A zero mask takes every band; otherwise only bands below 32 whose bit is set count. E.g.
    // mask 0b101 takes bands 0 and 2, and bands from 32 on are never taken.
    const bool included = mask == 0 || (k < 32 && ((mask >> k) & 1u) != 0);
    if (included && table[k] >= 1.0) smallest = std::min(smallest, table[k]);
  }
  return smallest == DBL_MAX ? 1.0 : smallest;
}

}  // namespace

// The flag is passed to every module even when it is unchanged, but listeners are notified only on
// a change.
void LoudspeakerClusterImpl::setMute(bool muted) {
  Lock lock(clusterLock_);
  const bool changed = muted != muted_;
  muted_ = muted;
  for (const auto& module : getModules()) module->setMute(muted);
  if (changed) onPropChange(PropChange::ChangeMute);
}

bool LoudspeakerClusterImpl::isMuted() const {
  Lock lock(clusterLock_);
  return muted_;
}

void LoudspeakerClusterImpl::toggleMute() {
  // The lock is recursive, so isMuted and setMute may take it again on this thread; holding it
  // across both makes the read and the flip one step for other threads.
  Lock lock(clusterLock_);
  setMute(!isMuted());
}

double LoudspeakerClusterImpl::clampedMaxGain() const {
  Lock lock(clusterLock_);
  // The limit is computed with a driver-gain scale of 1.0 and clamped to [-50, 50] dB.
  return std::clamp(calcSpeakersMaxGain(1.0), kMaxGainLowDb, kMaxGainHighDb);
}

double LoudspeakerClusterImpl::calcMaxGain() const { return clampedMaxGain(); }

double LoudspeakerClusterImpl::setGain(double gainDb) {
  Lock lock(clusterLock_);
  // E.g. with a maximum of 12 dB, a request of 70 becomes 12 and one of -80 becomes -60; the
  // caller gets back this clamped dB value, not the stored one.
  gainDb = std::max(std::min(gainDb, clampedMaxGain()), kGainFloorDb);
  // The gain is kept in gainUnit_; FuzzyEqual keeps rounding noise from causing a change
  // notification.
  const double stored = Decibel::convert(Decibel::UnitDecibel, gainDb, static_cast<Decibel::Unit>(gainUnit_), 1.0);
  if (!math::FuzzyEqual(stored, gain_)) {
    gain_ = stored;
    onPropChange(PropChange::ChangeGain);
  }
  return gainDb;
}

double LoudspeakerClusterImpl::getGain() const { return getGain(Decibel::UnitDecibel); }

double LoudspeakerClusterImpl::getGain(int decibelUnit) const {
  Lock lock(clusterLock_);
  // A request in the stored unit skips the conversion.
  if (decibelUnit == gainUnit_) return gain_;
  return Decibel::convert(static_cast<Decibel::Unit>(gainUnit_), gain_, static_cast<Decibel::Unit>(decibelUnit), 1.0);
}

double LoudspeakerClusterImpl::getHeadroom() const {
  Lock lock(clusterLock_);
  // Both terms are in dB, so headroom is how far the gain can still rise before reaching the
  // clamped limit.
  const double headroom = clampedMaxGain() - getGain();
  return std::fabs(headroom) < kHeadroomSnap ? 0.0 : headroom;
}

double LoudspeakerClusterImpl::setDelay(double delayMs) {
  Lock lock(clusterLock_);
  // Negative delays become 0; the clamped value in milliseconds is returned, while delay_ is kept
  // in delayUnit_.
  delayMs = std::max(delayMs, 0.0);
  const double stored = Time::convert(Time::Milliseconds, delayMs, static_cast<Time::Unit>(delayUnit_));
  if (!math::FuzzyEqual(stored, delay_)) {
    delay_ = stored;
    onPropChange(PropChange::ChangeDelay);
  }
  return delayMs;
}

double LoudspeakerClusterImpl::getDelay() const { return getDelay(Time::Milliseconds); }

double LoudspeakerClusterImpl::getDelay(int timeUnit) const {
  Lock lock(clusterLock_);
  if (timeUnit == delayUnit_) return delay_;
  return Time::convert(static_cast<Time::Unit>(delayUnit_), delay_, static_cast<Time::Unit>(timeUnit));
}

void LoudspeakerClusterImpl::onPropChange(PropChange::ChangeType kind) {
  {
    Lock lock(clusterLock_);
    if (kind == PropChange::ChangeGain) {
      // A gain change alters the headroom, which the multi-beam cap depends on.
      setMultiBeamCap(calculateMultiBeamMagCap());
    } else if (kind == PropChange::ChangeBeam) {
      // A beam change rebuilds the beam EQ first, because both the maximum gain and the cap read
      // the beamEQ_ table.
      updateBeamEQ();
      const double maxDb = clampedMaxGain();
      const double current = getGain(Decibel::UnitMagnitude);
      const double maxMagnitude = dbToMagnitude(maxDb);
      // E.g. if new beams lower the maximum to 6 dB while the gain sits at 10 dB, setGain(6) fires
      // the gain change through this method, which recomputes the cap, so the cap below is not
      // computed a second time.
      if (current > maxMagnitude && !math::FuzzyEqual(current, maxMagnitude)) {
        // Pulling the gain down raises the gain change, which recomputes the cap.
        setGain(maxDb);
        // On this path the base notification runs while clusterLock_ is still held.
        PropChange::onPropChange(kind);
        return;
      }
      setMultiBeamCap(calculateMultiBeamMagCap());
    }
  }
  // On the other paths the lock scope has closed, so base listeners are notified without
  // clusterLock_.
  PropChange::onPropChange(kind);
}

// ---- gain limit ----

double LoudspeakerClusterImpl::calcSpeakersMaxGain(double scale) const {
  Lock lock(clusterLock_);
  double peakEQ = kMaxGainLowDb;  // kept across modules
  // The result is the smallest dB limit over all modules; with no modules it stays DBL_MAX and
  // clampedMaxGain turns it into 50 dB.
  double result = DBL_MAX;
  for (const auto& module : getModules()) {
    double limit = 0.0;
    double product = scale;
    bool limitTaken = false;
    for (const auto& transformer : module->getChildren<Transformer>()) {
      for (const auto& driver : transformer->getChildren<Transducer>()) {
        product *= driver->getGain();
        // Only the first driver of a module that has a live polar contributes its limit.
        if (!limitTaken) {
          if (const auto polar = driver->getPolar().lock()) {
            limit += driverLimit(*polar);
            limitTaken = true;
          }
        }
        // Each driver is checked against every beam, so the peak reflects the loudest beam EQ bin
        // of any driver seen so far.
        beamLimitPeak(*module, static_cast<std::uint64_t>(driver->getIndex()), peakEQ);
      }
    }
    const double denominator = product * Decibel::convert(Decibel::UnitDecibel, peakEQ, Decibel::UnitPower, 1.0);
    // A zero limit or denominator makes the ratio 0 before the dB conversion; e.g. limit 4 over a
    // denominator of 2 gives a power ratio of 2.
    const double ratio = (limit == 0.0 || denominator == 0.0) ? 0.0 : limit / denominator;
    result = std::min(result, Decibel::convert(Decibel::UnitPower, ratio, Decibel::UnitDecibel, 1.0));
  }
  return result;
}

void LoudspeakerClusterImpl::beamLimitPeak(const LoudspeakerImpl& module, std::uint64_t transducerIndex,
                                           double& peakEQ) const {
  for (std::uint64_t b = 0; b < getNumBeams(); ++b) {
    // A flat 0 dB response is run through the beam's EQ, so a driver with no entry for that beam
    // leaves it flat.
    CepstralBasis eq(CepstralBasis::GainDecibel, CepstralBasis::TimeDelay, 0.0, 0.0);
    applyBeamEQ(eq, b, static_cast<std::uint64_t>(module.getIndex()), transducerIndex);
    const auto& values = eq.values();
    // An empty response counts as a 0 dB peak.
    const double peak = values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
    peakEQ = std::max(peakEQ, peak);
  }
}

// ---- beam EQ and the multi-beam cap ----

void LoudspeakerClusterImpl::updateBeamEQ() {
  Lock lock(clusterLock_);
  beamEQ_.clear();
  // The table and cap are reset before the rebuild, so with no beams the table stays empty and the
  // cap is 1.
  setMultiBeamCap(1.0);
  if (beams_.empty()) return;
  // One slot per beam keeps beamEQ_ indices matching beams_ indices; a null beam leaves its slot
  // empty.
  beamEQ_.resize(beams_.size());
  for (std::size_t i = 0; i < beams_.size(); ++i) {
    const auto& beam = beams_[i];
    if (!beam) continue;
    const double beamGain = dbToMagnitude(beam->getBeamGain());
    // Array EQ shaping applies only when its gain is non-zero and its frequency is positive.
    const bool shaped = beam->getArrayEqGain() != 0.0 && beam->getArrayEqFreq() > 0.0;
    const std::vector<double> arrayEq = shaped ? beam->getArrayEqMagnitudes() : std::vector<double>();
    for (const auto& record : beam->getDriverInformation()) {
      // A record gain of 0 counts as unity, so the driver gets the beam gain alone.
      const double magnitude = (record.gain == 0.0 ? 1.0 : record.gain) * beamGain;
      CepstralBasis eq(CepstralBasis::GainMagnitude, CepstralBasis::TimeDelay, magnitude, record.delay);
      // The array EQ is applied bin by bin only when its length matches the basis; otherwise the
      // driver stays unshaped.
      if (shaped && arrayEq.size() == eq.values().size()) {
        for (std::size_t k = 0; k < arrayEq.size(); ++k) eq.values()[k] *= arrayEq[k];
      }
      // A later record for the same module and transducer replaces the earlier one.
      beamEQ_[i][record.moduleIndex].insert_or_assign(record.transducerIndex, std::move(eq));
    }
  }
}

void LoudspeakerClusterImpl::applyBeamEQ(CepstralBasis& response, std::uint64_t beam, std::uint64_t moduleIndex,
                                         std::uint64_t transducerIndex) const {
  Lock lock(clusterLock_);
  // A missing beam, module or transducer entry leaves the response unchanged.
  if (beam >= beamEQ_.size()) return;
  const auto module = beamEQ_[beam].find(moduleIndex);
  if (module == beamEQ_[beam].end()) return;
  const auto entry = module->second.find(transducerIndex);
  if (entry == module->second.end()) return;
  CepstralBasis::math(response, CepstralBasis::OpCombine, entry->second);
}

double LoudspeakerClusterImpl::calculateMultiBeamMagCap() const {
  Lock lock(clusterLock_);
  const std::size_t n = beams_.size();
  if (n == 0) return 1.0;
  double nDb = static_cast<double>(n);
  // The beam count is converted as a magnitude; e.g. 2 beams is about 6 dB, so with 10 dB of
  // headroom the cap stays 1.
  Decibel::MagnitudeToDecibel(&nDb, 1, 1.0);
  const double headroom = std::max(getHeadroom(), 0.0);
  if (n < 2 || nDb <= headroom) return 1.0;

  // Groups each driver's responses across all beams; a driver with no EQ entry gets a flat unity
  // response.
  std::map<std::pair<std::uint64_t, std::uint64_t>, std::vector<Arrival>> perDriver;
  const math::Vector3T<double> origin;
  for (std::size_t b = 0; b < n; ++b) {
    if (!beams_[b]) continue;
    for (const auto& record : beams_[b]->getDriverInformation()) {
      CepstralBasis response(CepstralBasis::GainMagnitude, CepstralBasis::TimeDelay, 1.0, 0.0);
      if (b < beamEQ_.size()) {
        const auto module = beamEQ_[b].find(record.moduleIndex);
        if (module != beamEQ_[b].end()) {
          const auto entry = module->second.find(record.transducerIndex);
          if (entry != module->second.end()) response = entry->second;
        }
      }
      // Both positions of each arrival are the default vector, so the arrivals differ only in
      // their responses.
      perDriver[{record.moduleIndex, record.transducerIndex}].emplace_back(origin, origin, response);
    }
  }
  const ArrivalsSumCrossPower summer;
  double peak = -DBL_MAX;
  for (const auto& entry : perDriver) {
    const CepstralBasis sum = summer.sumArrivals(entry.second);
    const auto& values = sum.values();
    // The peak is the loudest bin over all the per-driver sums; an empty sum counts as 0.
    peak = std::max(peak, values.empty() ? 0.0 : *std::max_element(values.begin(), values.end()));
  }
  double peakDb = peak;
  Decibel::PowerToDecibel(&peakDb, 1, 1.0);
  if (peakDb <= headroom) return 1.0;
  // The cap is the inverse magnitude of the excess over the headroom; e.g. a 20 dB excess is
  // magnitude 10, giving a cap of 0.1.
  const double m = dbToMagnitude(peakDb - headroom);
  return m != 0.0 ? 1.0 / m : 1.0;
}

void LoudspeakerClusterImpl::setMultiBeamCap(double cap) {
  Lock lock(clusterLock_);
  // Every bin gets the same cap; getMultiBeamCap reads the first bin and answers 1.0 when there
  // are none.
  for (auto& value : multiBeamCap_.values()) value = cap;
}

double LoudspeakerClusterImpl::getMultiBeamCap() const {
  Lock lock(clusterLock_);
  return multiBeamCap_.values().empty() ? 1.0 : multiBeamCap_.values()[0];
}

}  // namespace vornsys::acoustics
