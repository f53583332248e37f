#include "acoustics/math/ArrivalsSumCrossPower.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "acoustics/math/CepstralBasisTables.h"

namespace vornsys::acoustics {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr int kBands = CepstralBasisTables::kBandCount;
// Delay differences (hundredths of a period) from which the envelope rounds to its zero tail.
constexpr double kReach = CepstralBasisTables::kEnvelopeZeroFrom - 0.5;

// The cross term of a pair, 2 |Hi| |Hj| E(x) cos(2 pi x - dphi0), with x = dtau f, is
// rewritten with each arrival's band phasor: the angle 2 pi f tau - phi0 of one arrival
// minus that of the other is exactly the cosine's argument, so
//   |Hi| |Hj| cos(thetaI - thetaJ) = re_i re_j + im_i im_j,
// where re = |H| cos(theta), im = |H| sin(theta) are formed once per arrival and band.
// No trigonometry is left in the pair loop. Per band the arrivals are ordered by total
// delay, so the pairs an arrival can still correlate with are a run that ends where the
// envelope reaches zero; everything beyond it contributes exactly nothing and is skipped.
struct Workspace {
  int count = 0;
  std::vector<double> tau;  // [band][arrival], seconds; +infinity where there is no phase
  std::vector<double> re;   // [band][arrival]
  std::vector<double> im;   // [band][arrival]
  std::vector<uint32_t> masks;
  std::vector<int> order;  // arrivals of the current band by delay
  std::vector<double> sortedTau, sortedRe, sortedIm;
  std::vector<uint32_t> sortedMasks;

  void resize(int n) {
    count = n;
    tau.resize(static_cast<size_t>(n) * kBands);
    re.resize(tau.size());
    im.resize(tau.size());
    masks.resize(n);
    order.resize(n);
    sortedTau.resize(n);
    sortedRe.resize(n);
    sortedIm.resize(n);
    sortedMasks.resize(n);
  }
};

bool coversBandGrid(const Arrival& a) {
  const auto& r = a.getResponse();
  return r.values().size() == kBands && r.times().size() == kBands &&
         a.getTotalDelay().size() == kBands && a.getInitialPhase().size() == kBands;
}

// Fills the per-band phasors and delays of one arrival and adds its power.
void loadArrival(const Arrival& a, int slot, const double* f, Workspace& w, double* power) {
  const double* v = a.getResponse().values().data();
  const double* tau = a.getTotalDelay().data();
  const double* phi0 = a.getInitialPhase().data();
  const size_t n = static_cast<size_t>(w.count);
  for (int k = 0; k < kBands; ++k) {
    const double theta = kTwoPi * f[k] * tau[k] - phi0[k];
    const size_t at = k * n + slot;
    power[k] += v[k] * v[k];
    if (std::isfinite(theta)) {
      w.re[at] = v[k] * std::cos(theta);
      w.im[at] = v[k] * std::sin(theta);
      w.tau[at] = tau[k];
    } else {
      // No defined phase (a delay that is not a finite number, here or in a band below):
      // the band keeps its power but correlates with nothing, placed beyond every reach.
      w.re[at] = w.im[at] = 0.0;
      w.tau[at] = std::numeric_limits<double>::infinity();
    }
  }
  w.masks[slot] = a.getResponse().mask().bits();
}

// Brings the order to ascending delay of this band; starts from the previous band's
// order, which is nearly right, so insertion sort is close to linear.
void orderByDelay(const double* tau, std::vector<int>& order) {
  for (size_t i = 1; i < order.size(); ++i) {
    const int item = order[i];
    const double key = tau[item];
    size_t j = i;
    for (; j > 0 && tau[order[j - 1]] > key; --j) order[j] = order[j - 1];
    order[j] = item;
  }
}

void gatherBand(int k, Workspace& w) {
  const size_t base = static_cast<size_t>(k) * w.count;
  for (int i = 0; i < w.count; ++i) {
    const int a = w.order[i];
    w.sortedTau[i] = w.tau[base + a];
    w.sortedRe[i] = w.re[base + a];
    w.sortedIm[i] = w.im[base + a];
    w.sortedMasks[i] = w.masks[a];
  }
}

// Envelope index of a delay difference in hundredths of a period: the nearest integer,
// halves away from zero, without a branch (the halves fall at random).
inline int envelopeIndex(double hundredths) {
  const int whole = static_cast<int>(hundredths);
  return whole + static_cast<int>(hundredths - whole >= 0.5);
}

// Sum over pairs of one band of E(x) (re_a re_b + im_a im_b), arrivals ordered by delay.
template <bool kCheckMasks>
double crossSum(const Workspace& w, double f, const double* envelope) {
  const double* tau = w.sortedTau.data();
  const double* re = w.sortedRe.data();
  const double* im = w.sortedIm.data();
  const uint32_t* masks = w.sortedMasks.data();
  const int n = w.count;
  double total = 0.0;
  for (int a = 0; a + 1 < n; ++a) {
    const double ta = tau[a], ra = re[a], ia = im[a];
    double sum = 0.0;
    for (int b = a + 1; b < n; ++b) {
      const double hundredths = 100.0 * ((tau[b] - ta) * f);
      if (!(hundredths < kReach)) break;  // later arrivals are further apart still
      if (kCheckMasks && (masks[a] & masks[b]) == 0) continue;
      sum += envelope[envelopeIndex(hundredths)] * (ra * re[b] + ia * im[b]);
    }
    total += sum;
  }
  return total;
}

}  // namespace

CepstralBasis ArrivalsSumCrossPower::sumArrivals(const std::vector<Arrival>& arrivals) const {
  CepstralBasis power(CepstralBasis::GainPower, CepstralBasis::TimeDelay);
  if (arrivals.empty() || !arrivals.front().getResponse().isComplete()) return power;

  thread_local Workspace w;
  int n = 0;
  for (const auto& a : arrivals) n += coversBandGrid(a) ? 1 : 0;
  w.resize(n);
  const double* f = CepstralBasisTables::freqs(ThirdOctave).data();
  double* p = power.values().data();
  uint32_t common = FrequencyMask::kAllBands;
  int slot = 0;
  for (const auto& a : arrivals) {
    if (!coversBandGrid(a)) continue;
    loadArrival(a, slot, f, w, p);
    common &= w.masks[slot];
    ++slot;
  }
  if (n < 2) return power;

  const double* envelope = CepstralBasisTables::autoCorrelationEnvelope(ThirdOctave).data();
  for (int i = 0; i < n; ++i) w.order[i] = i;
  for (int k = 0; k < kBands; ++k) {
    orderByDelay(&w.tau[static_cast<size_t>(k) * n], w.order);
    gatherBand(k, w);
    const double cross = common != 0 ? crossSum<false>(w, f[k], envelope)
                                     : crossSum<true>(w, f[k], envelope);
    p[k] += 2.0 * cross;
  }
  return power;
}

}  // namespace vornsys::acoustics
