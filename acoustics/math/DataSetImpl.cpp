#include "acoustics/math/DataSetImpl.h"

#include <sched.h>

#include <algorithm>
#include <cfloat>

#include "acoustics/math/CoverageMapFreqs.h"
#include "acoustics/math/Decibel.h"

namespace vornsys::acoustics {

namespace {

constexpr double kReferencePower = 4e-10;    // (20 micropascals)^2
constexpr uint32_t kVocalBands = 0x7fc000u;  // third-octave bands 14 to 22, 800 Hz to 5 kHz

// Points between two checks for cancellation, minus one: fewer as the work per point
// (the number of arrivals) grows. 511 for one arrival per point, 0 from 512 on.
unsigned long cancelInterval(unsigned long maxArrivals) {
  const unsigned long arrivals = maxArrivals == 0 ? 1 : maxArrivals;
  const int log2 = 63 - __builtin_clzl(arrivals);
  return log2 >= 9 ? 0 : (512ul >> log2) - 1;
}

// Index of the first centre not below the frequency; 0 when it lies above all of them.
size_t firstCentreNotBelow(const std::vector<double>& centres, double frequencyHz) {
  for (size_t i = 0; i < centres.size(); ++i) {
    if (centres[i] >= frequencyHz) return i;
  }
  return 0;
}

bool isPowerSpectrum(const CepstralBasis& response) {
  return response.gain() == CepstralBasis::GainPower && !response.values().empty();
}

}  // namespace

void DataSetImpl::sumArrivalData(PointArrivals& arrivals, unsigned long first, unsigned long last,
                                 const std::atomic<bool>& cancel, const unsigned long& maxArrivals) {
  if (arrivals.empty()) return;
  resizeResults(arrivals.size());
  const unsigned long interval = cancelInterval(maxArrivals);
  const unsigned long end = std::min<unsigned long>(last, arrivals.size());
  for (unsigned long a = first; a < end; ++a) {
    if ((a & interval) == 0) {
      if (cancel.load()) return;
      sched_yield();
    }
    results_[a].id = arrivals[a].first;
    results_[a].response = summer_.sumArrivals(arrivals[a].second);
  }
}

void DataSetImpl::sumPointBands(unsigned long count, unsigned long first, unsigned long last,
                                const std::atomic<bool>& cancel, unsigned long maxArrivals,
                                const PointCollector& collect) {
  if (count == 0) return;
  resizeResults(count);
  thread_local ArrivalBands rows;
  const unsigned long interval = cancelInterval(maxArrivals);
  const unsigned long end = std::min(last, count);
  for (unsigned long a = first; a < end; ++a) {
    if ((a & interval) == 0) {
      if (cancel.load()) return;
      sched_yield();
    }
    rows.clear();
    Entry& entry = results_[a];
    entry.id = collect(a, rows);
    if (entry.response.gain() != CepstralBasis::GainPower ||
        entry.response.values().size() != static_cast<uint64_t>(ArrivalBands::kBands)) {
      entry.response = CepstralBasis(CepstralBasis::GainPower, CepstralBasis::TimeDelay);
    }
    double* power = entry.response.values().data();
    std::fill(power, power + entry.response.values().size(), 0.0);
    summer_.sumBands(rows, power);
  }
}

// All jobs of one calculation ask for the same size, so only the first one changes the
// vector, before any entry is written; later entry writes need no lock.
void DataSetImpl::resizeResults(size_t count) {
  std::lock_guard<std::recursive_timed_mutex> lock(lock_);
  if (results_.size() != count) results_.resize(count);
}

void DataSetImpl::GetSPL(Levels& out, Bandwidth bandwidth, double frequencyHz) {
  switch (bandwidth) {
    case Octave:
      sumOctaves(out, frequencyHz);
      break;
    case ThirdOctave:
      copyThirds(out, frequencyHz);
      break;
    case VocalBands:
      sumBands(out, FrequencyMask(kVocalBands));
      break;
    case AllBands:
      sumBands(out, FrequencyMask());
      break;
    default:
      out.clear();
      break;  // no levels for a band model without a band list
  }
  double lowest = DBL_MAX;
  double highest = -DBL_MAX;  // levels below 0 dB are possible (powers below the reference)
  for (auto& level : out) {
    level.second = Decibel::convert(Decibel::UnitPower, level.second, Decibel::UnitDecibel, kReferencePower);
    lowest = std::min(lowest, level.second);
    highest = std::max(highest, level.second);
  }
  // A published data set may be summed by several readers at once (a map's worker and
  // the test-automation dump): the range is stored as one pair, under the lock, so no
  // reader sees the minimum of one answer with the maximum of another.
  std::lock_guard<std::recursive_timed_mutex> lock(lock_);
  minLevel_ = lowest;
  maxLevel_ = out.empty() ? DBL_MIN : highest;
}

void DataSetImpl::GetMinMax(double& min, double& max) {
  std::lock_guard<std::recursive_timed_mutex> lock(lock_);
  min = minLevel_;
  max = maxLevel_;
}

void DataSetImpl::resetLevels(Levels& out) const { out.assign(results_.size(), {0ull, 0.0}); }

void DataSetImpl::sumBands(Levels& out, const FrequencyMask& mask) const {
  resetLevels(out);
  for (size_t i = 0; i < results_.size(); ++i) {
    out[i] = {results_[i].id, results_[i].response.sum(CepstralBasis::GainPower, mask)};
  }
}

void DataSetImpl::sumOctaves(Levels& out, double frequencyHz) const {
  resetLevels(out);
  const size_t octave = firstCentreNotBelow(lookupBandFrequencies(Octave, true), frequencyHz);
  const size_t centre = 3 * octave;
  for (size_t i = 0; i < results_.size(); ++i) {
    const auto& r = results_[i].response;
    if (!isPowerSpectrum(r) || centre >= r.values().size()) continue;
    const auto& p = r.values();
    double power = p[centre];
    if (centre > 0) power += p[centre - 1];
    if (centre + 1 < p.size()) power += p[centre + 1];
    out[i] = {results_[i].id, power};
  }
}

void DataSetImpl::copyThirds(Levels& out, double frequencyHz) const {
  resetLevels(out);
  const size_t band = firstCentreNotBelow(lookupBandFrequencies(ThirdOctave, true), frequencyHz);
  for (size_t i = 0; i < results_.size(); ++i) {
    const auto& r = results_[i].response;
    if (isPowerSpectrum(r) && r.values().size() > band) out[i] = {results_[i].id, r.values()[band]};
  }
}

}  // namespace vornsys::acoustics
