#include "acoustics/math/ArrivalsSumCrossPower.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#define VORN_HAVE_AVX2_PATH 1
#endif

#include "acoustics/math/CepstralBasisTables.h"

namespace vornsys::acoustics {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kInverseTwoPi = 1.0 / kTwoPi;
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
// The per-band data of all arrivals lies in a few contiguous arrays, reused per thread.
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
    // The angle 2 pi f tau - phi0 in whole turns, brought to the nearest half turn
    // around zero first: the sine and cosine of a small angle are quicker to form.
    double turns = f[k] * tau[k] - phi0[k] * kInverseTwoPi;
    turns -= std::nearbyint(turns);
    const size_t at = k * n + slot;
    power[k] += v[k] * v[k];
    if (std::isfinite(turns)) {
      const double theta = kTwoPi * turns;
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

// First arrival at or after from that is out of reach of arrival a. Arrivals further
// along are later still, and the end never moves back as a grows, so finding all ends of
// a band costs one pass.
inline int reachEnd(const double* tau, int a, int from, int n, double f) {
  int end = from > a + 1 ? from : a + 1;
  while (end < n && 100.0 * ((tau[end] - tau[a]) * f) < kReach) ++end;
  return end;
}

#ifdef VORN_HAVE_AVX2_PATH
// crossSum<false> four pairs at a time, where the processor has 256-bit vectors and
// gathers: the same delay differences, envelope indices and products; only the order in
// which the pair terms are added differs.
__attribute__((target("avx2"))) double crossSumAvx2(const Workspace& w, double f,
                                                      const double* envelope) {
  const double* tau = w.sortedTau.data();
  const double* re = w.sortedRe.data();
  const double* im = w.sortedIm.data();
  const int n = w.count;
  const __m256d hundred = _mm256_set1_pd(100.0);
  const __m256d half = _mm256_set1_pd(0.5);
  const __m256d one = _mm256_set1_pd(1.0);
  const __m256d frequency = _mm256_set1_pd(f);
  const __m256d all = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
  double total = 0.0;
  int end = 0;
  for (int a = 0; a + 1 < n; ++a) {
    end = reachEnd(tau, a, end, n, f);
    const __m256d ta = _mm256_set1_pd(tau[a]);
    const __m256d ra = _mm256_set1_pd(re[a]);
    const __m256d ia = _mm256_set1_pd(im[a]);
    __m256d acc = _mm256_setzero_pd();
    int b = a + 1;
    for (; b + 4 <= end; b += 4) {
      const __m256d delta = _mm256_sub_pd(_mm256_loadu_pd(tau + b), ta);
      const __m256d hundredths = _mm256_mul_pd(hundred, _mm256_mul_pd(delta, frequency));
      const __m128i whole = _mm256_cvttpd_epi32(hundredths);
      const __m256d fraction = _mm256_sub_pd(hundredths, _mm256_cvtepi32_pd(whole));
      const __m256d roundUp = _mm256_and_pd(_mm256_cmp_pd(fraction, half, _CMP_GE_OQ), one);
      const __m128i index = _mm_add_epi32(whole, _mm256_cvttpd_epi32(roundUp));
      const __m256d e = _mm256_mask_i32gather_pd(_mm256_setzero_pd(), envelope, index, all, 8);
      const __m256d product = _mm256_add_pd(_mm256_mul_pd(ra, _mm256_loadu_pd(re + b)),
                                            _mm256_mul_pd(ia, _mm256_loadu_pd(im + b)));
      acc = _mm256_add_pd(acc, _mm256_mul_pd(e, product));
    }
    alignas(32) double lanes[4];
    _mm256_store_pd(lanes, acc);
    double sum = (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
    for (; b < end; ++b) {
      const double hundredths = 100.0 * ((tau[b] - tau[a]) * f);
      sum += envelope[envelopeIndex(hundredths)] * (re[a] * re[b] + im[a] * im[b]);
    }
    total += sum;
  }
  return total;
}

bool hasAvx2() {
  static const bool supported = __builtin_cpu_supports("avx2");
  return supported;
}
#endif

double bandCrossSum(const Workspace& w, double f, const double* envelope, bool masksMatter) {
  if (masksMatter) return crossSum<true>(w, f, envelope);
#ifdef VORN_HAVE_AVX2_PATH
  if (hasAvx2()) return crossSumAvx2(w, f, envelope);
#endif
  return crossSum<false>(w, f, envelope);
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
    p[k] += 2.0 * bandCrossSum(w, f[k], envelope, common == 0);
  }
  return power;
}

}  // namespace vornsys::acoustics
