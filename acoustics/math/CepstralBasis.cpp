/*
 * Holds a 28-band response as a value block and a delay-or-phase block, each tagged with its unit,
 * and converts, combines and sums it band by band. math, sum and avg bring their operands into the
 * needed units through convert, which delegates to Decibel and Phase. The static calc methods use
 * the third-octave tables to turn levels, delays and delay differences into delays, phase offsets
 * and correlations.
 */
#include "acoustics/math/CepstralBasis.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <stdexcept>

#include "acoustics/math/CepstralBasisTables.h"
#include "acoustics/math/Decibel.h"
#include "acoustics/math/Phase.h"

namespace vornsys::acoustics {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Every basis shares this third-octave grid of 28 centres, and its size sets the length that both
// blocks must have.
const MemoryBlock<double>& bandTable() { return CepstralBasisTables::freqs(ThirdOctave); }

// Units arrive as plain ints, so convert skips any conversion whose source or target falls outside
// these ranges.
bool knownGain(int gain) { return gain >= 0 && gain <= 2; }
bool knownTime(int time) { return time == 0 || time == 1; }

bool containsZero(const MemoryBlock<double>& block) {
  return std::find(block.begin(), block.end(), 0.0) != block.end();
}

// Replaces values at or below 0 (and NaN) by the given floor before a conversion to dB.
void floorSilence(MemoryBlock<double>& values, double floor) {
  for (double& v : values) {
    if (!(v > 0.0)) v = floor;
  }
}

}  // namespace

const double CepstralBasis::kSilenceDecibel = 20.0 * std::log10(DBL_EPSILON);

CepstralBasis::CepstralBasis(Gain gain, Time time) : CepstralBasis(gain, time, 0.0, 0.0) {}

CepstralBasis::CepstralBasis(Gain gain, Time time, double value, double second)
    : gain_(gain),
      time_(time),
      values_(bandTable().size(), value),
      second_(bandTable().size(), second),
      freqs_(&bandTable()) {}

CepstralBasis::CepstralBasis(Gain gain, double value) : CepstralBasis(gain, TimeDelay, value, 0.0) {}

CepstralBasis::CepstralBasis(MemoryBlock<double> values, MemoryBlock<double> second, Gain gain, Time time)
    : CepstralBasis(std::move(values), std::move(second), gain, time, FrequencyMask()) {}

CepstralBasis::CepstralBasis(MemoryBlock<double> values, MemoryBlock<double> second, Gain gain, Time time,
                             FrequencyMask mask)
    : mask_(mask),
      gain_(gain),
      time_(time),
      values_(std::move(values)),
      second_(std::move(second)),
      freqs_(&bandTable()) {
  // Blocks of the wrong length empty both blocks. The result is an incomplete basis, on which
  // convert and math do nothing and sum returns 0.
  if (values_.size() != freqs_->size() || second_.size() != freqs_->size()) {
    values_ = MemoryBlock<double>();
    second_ = MemoryBlock<double>();
  }
}

bool CepstralBasis::isComplete() const { return !values_.empty() && values_.size() == second_.size(); }

CepstralBasis& CepstralBasis::convert(CepstralBasis& basis, Gain gain, Time time) {
  if (!basis.isComplete()) return basis;
  // Gain is converted before time, and a skipped or failed step leaves that unit as it was.
  if (gain != basis.gain_ && knownGain(gain) && knownGain(basis.gain_)) convertGain(basis, gain);
  if (time != basis.time_ && knownTime(time) && knownTime(basis.time_)) convertTime(basis, time);
  return basis;
}

void CepstralBasis::convertGain(CepstralBasis& basis, Gain gain) {
  auto& v = basis.values_;
  // Powers floor at epsilon squared and magnitudes at epsilon, so a silent band reaches
  // kSilenceDecibel from either unit: 10 log10(eps^2) equals 20 log10(eps).
  if (gain == GainDecibel) {
    const bool power = basis.gain_ == GainPower;
    floorSilence(v, power ? DBL_EPSILON * DBL_EPSILON : DBL_EPSILON);
  }
  const auto from = static_cast<Decibel::Unit>(basis.gain_);
  const auto to = static_cast<Decibel::Unit>(gain);
  if (Decibel::convert(from, v.data(), to, v.size(), 1.0)) basis.gain_ = gain;
}

void CepstralBasis::convertTime(CepstralBasis& basis, Time time) {
  auto& t = basis.second_;
  const auto& f = *basis.freqs_;
  if (f.size() != t.size()) return;
  const bool done = time == TimePhase ? Phase::delayToPhase(t.data(), f.data(), t.size(), Phase::Seconds)
                                      : Phase::phaseToDelay(t.data(), f.data(), t.size(), Phase::Seconds);
  if (done) basis.time_ = time;
}

CepstralBasis& CepstralBasis::math(CepstralBasis& a, Operation op, const CepstralBasis& b) {
  if (a.values_.size() != b.values_.size() || a.values_.empty()) return a;
  if (op != OpCombine && op != OpRemove) return a;
  // Phases without an exact zero are worked as delays: a is taken to delays, the operation
  // recurses, and the result is taken back to phases.
  if (a.time_ == TimePhase && !containsZero(a.second_)) {
    convert(a, a.gain_, TimeDelay);
    math(a, op, b);
    return convert(a, a.gain_, TimePhase);
  }
  CepstralBasis converted(b);
  convert(converted, a.gain_, a.time_);

  // Every band takes part: a zero in both responses is just a zero band (a silent band of
  // an equaliser must silence the result, whatever else is zero).
  combineValues(a, op, converted);

  const auto& bs = converted.second_;
  auto& as = a.second_;
  if (as.size() != bs.size() || as.empty()) return a;
  // For example, a delay of 0.002 s with OpRemove of 0.001 s leaves 0.001 s.
  if (a.time_ == TimeDelay) {
    const double sign = op == OpCombine ? 1.0 : -1.0;
    for (uint64_t k = 0; k < as.size(); ++k) as[k] += sign * bs[k];
    return a;
  }
  // Phases with an exact zero could not be taken to delays above; when both hold one
  // there is nothing to add, otherwise the pair cannot be combined.
  if (containsZero(as) && containsZero(bs)) return a;
  throw std::invalid_argument("Invalid arguments CepstralBasis::math");
}

void CepstralBasis::combineValues(CepstralBasis& a, Operation op, const CepstralBasis& b) {
  auto& av = a.values_;
  const auto& bv = b.values_;
  const bool level = a.gain_ == GainDecibel;
  for (uint64_t k = 0; k < av.size(); ++k) {
    if (level) {
      av[k] += op == OpCombine ? bv[k] : -bv[k];
    } else if (op == OpCombine) {
      av[k] *= bv[k];
    } else {
      // A zero on either side gives 0 rather than infinity or NaN, so 0.5/0.25 is 2 but 0.5/0 is
      // 0.
      av[k] = av[k] != 0.0 && bv[k] != 0.0 ? av[k] / bv[k] : 0.0;
    }
  }
}

MemoryBlock<double> CepstralBasis::calcMinPhaseDelay(CepstralBasis response) {
  if (!response.isComplete()) return {};
  // The response is taken by value, so the caller's copy is untouched. Raising every value by one
  // epsilon keeps zero bands positive before the dB conversion.
  for (double& v : response.values_) v += DBL_EPSILON;
  convert(response, GainDecibel, response.time_);
  const auto& m = CepstralBasisTables::hilbertTransformMatrix(ThirdOctave);
  const uint64_t n = response.values_.size();
  // A matrix that is not n by n, or values left outside dB by the conversion, give an empty
  // result.
  if (n * n != m.size() || response.gain_ != GainDecibel) return {};
  MemoryBlock<double> delays(n, 0.0);
  const double* level = response.values_.data();
  for (uint64_t j = 0; j < n; ++j) {
    const double* row = m.data() + j * n;
    double sum = 0.0;
    for (uint64_t k = 0; k < n; ++k) sum += row[k] * level[k];
    // The matrix gives milliseconds per dB and each of its rows sums to zero, so a level shared by
    // all bands adds no delay; the factor 0.001 turns the product into seconds.
    delays[j] = 0.001 * sum;
  }
  return delays;
}

MemoryBlock<double> CepstralBasis::calcInitialPhase(const MemoryBlock<double>& delays, Bandwidth bandwidth) {
  MemoryBlock<double> phases(delays.size(), 0.0);
  const auto& intercept = CepstralBasisTables::yIntercept(bandwidth);
  const auto& across = CepstralBasisTables::finalPhase(bandwidth);
  // Tables exist only for third octaves, so any other bandwidth returns all zeros.
  if (intercept.size() != delays.size() || across.size() != delays.size()) return phases;
  double below = 0.0;  // phase gathered over the bands below, radians per 1000
  for (uint64_t k = 0; k < delays.size(); ++k) {
    // yIntercept[k] is minus the sum of finalPhase below k, so equal delays in every band give a
    // phase of 0 in each band.
    phases[k] = 1000.0 * (intercept[k] * delays[k] + below);
    below += across[k] * delays[k];
  }
  return phases;
}

MemoryBlock<double> CepstralBasis::calcCorrelation(const MemoryBlock<double>& x, const MemoryBlock<double>& dphi,
                                                   Bandwidth bandwidth) {
  const uint64_t n = CepstralBasisTables::freqs(bandwidth).size();
  MemoryBlock<double> rho(n, 0.0);
  if (x.size() != n || dphi.size() != n) return rho;
  for (uint64_t k = 0; k < n; ++k) {
    // With x at 0 and dphi at 0 the cosine is 1 and rho is the envelope value alone; at x of 0.5
    // it is minus the envelope.
    rho[k] = CepstralBasisTables::correlationEnvelopeValue(x[k], bandwidth) * std::cos(kTwoPi * x[k] - dphi[k]);
  }
  return rho;
}

double CepstralBasis::sum(Gain gain, const FrequencyMask& mask) const {
  // An incomplete basis, or a mask whose bits() is 0, sums to 0.
  if (!isComplete() || mask.bits() == 0) return 0.0;
  if (gain == gain_) return sumBlock(values_, mask);
  // Other units are summed from a converted copy, and the time unit is kept.
  CepstralBasis copy(*this);
  convert(copy, gain, time_);
  return sumBlock(copy.values_, mask);
}

double CepstralBasis::sum(Time time, const FrequencyMask& mask) const {
  if (!isComplete() || mask.bits() == 0) return 0.0;
  if (time == time_) return sumBlock(second_, mask);
  CepstralBasis copy(*this);
  convert(copy, gain_, time);
  return sumBlock(copy.second_, mask);
}

// The average runs over the bands the mask names; mask bits above the band grid name no
// band and do not count.
double CepstralBasis::avg(Gain gain, const FrequencyMask& mask) const { return average(sum(gain, mask), mask); }

double CepstralBasis::avg(Time time, const FrequencyMask& mask) const { return average(sum(time, mask), mask); }

double CepstralBasis::average(double total, const FrequencyMask& mask) const {
  int bands = 0;
  // Only bands of the block can count, so a mask with bits 0 to 29 set counts 28 bands.
  for (uint64_t k = 0; k < values_.size() && k < 32; ++k) {
    if (mask.test(static_cast<unsigned>(k))) ++bands;
  }
  return total == 0.0 || bands == 0 ? 0.0 : total / bands;
}

double CepstralBasis::sumBlock(const MemoryBlock<double>& block, const FrequencyMask& mask) const {
  double total = 0.0;
  for (uint64_t k = 0; k < block.size() && k < 32; ++k) {
    if (mask.test(static_cast<unsigned>(k))) total += block[k];
  }
  return total;
}

}  // namespace vornsys::acoustics
