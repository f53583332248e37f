#include "acoustics/math/ArrivalsSumCrossPower.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#define VORN_HAVE_X86_PATHS 1
#endif

#include "acoustics/math/ArrivalBands.h"
#include "acoustics/math/CepstralBasisTables.h"

namespace vornsys::acoustics {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kInverseTwoPi = 1.0 / kTwoPi;
constexpr int kBands = CepstralBasisTables::kBandCount;
// Delay differences (hundredths of a period) from which the envelope rounds to its zero tail.
constexpr double kReach = CepstralBasisTables::kEnvelopeZeroFrom - 0.5;
// Adding and taking away 1.5 * 2^52 rounds a double of magnitude below 2^51 to the
// nearest integer (halves to even) in the default rounding mode, without a library call,
// so the band loops below stay vectorisable on any x86-64.
constexpr double kRoundingShift = 6755399441055744.0;

// sin and cos of 2 pi t for |t| <= 1/2 turn, to about one unit in the last place. t is
// split into quarter turns q and a rest of at most 1/8 turn, whose sine and cosine come
// from their Taylor series (the first term left out is below 5e-17); q then swaps and
// negates them. Plain arithmetic, the same on every processor; phasorBandsAvx2 below
// does the same four bands at a time.
inline void sinCosTurns(double t, double& s, double& c) {
  const double q = (4.0 * t + kRoundingShift) - kRoundingShift;
  const double x = kTwoPi * (t - 0.25 * q);
  const double x2 = x * x;
  const double sx =
      x * (1.0 +
           x2 * (-1.0 / 6 +
                 x2 * (1.0 / 120 +
                       x2 * (-1.0 / 5040 +
                             x2 * (1.0 / 362880 + x2 * (-1.0 / 39916800 +
                                                        x2 * (1.0 / 6227020800 + x2 * (-1.0 / 1307674368000.0))))))));
  const double cx =
      1.0 +
      x2 * (-0.5 +
            x2 * (1.0 / 24 +
                  x2 * (-1.0 / 720 +
                        x2 * (1.0 / 40320 + x2 * (-1.0 / 3628800 +
                                                  x2 * (1.0 / 479001600 + x2 * (-1.0 / 87178291200.0 +
                                                                                x2 * (1.0 / 20922789888000.0))))))));
  // q runs from -2 to 2: an odd q swaps sine and cosine; the sine changes sign for
  // q = -1, 2 and -2 (quarters 3 and 2), the cosine for q = 1, 2 and -2 (quarters 1 and
  // 2). Compared as doubles so the selections stay vector blends.
  const bool odd = (q == 1.0) | (q == -1.0);
  const bool opposite = (q == 2.0) | (q == -2.0);
  const double swapS = odd ? cx : sx;
  const double swapC = odd ? sx : cx;
  s = (opposite | (q == -1.0)) ? -swapS : swapS;
  c = (opposite | (q == 1.0)) ? -swapC : swapC;
}

// The cross term of a pair, 2 |Hi| |Hj| E(x) cos(2 pi x - dphi0), with x = dtau f, is
// rewritten with each arrival's band phasor: the angle 2 pi f tau - phi0 of one arrival
// minus that of the other is exactly the cosine's argument, so
//   |Hi| |Hj| cos(thetaI - thetaJ) = re_i re_j + im_i im_j,
// where re = |H| cos(theta), im = |H| sin(theta) are formed once per arrival and band.
// No trigonometry is left in the pair loop. Per band the arrivals are ordered by total
// delay, so the pairs an arrival can
// still correlate with are a run that ends where the envelope reaches zero; everything
// beyond it contributes exactly nothing and is skipped. The per-band data of all
// arrivals lies in a few contiguous arrays, kept per thread and reused point after point.
struct Workspace {
  int count = 0;
  std::vector<double> delay;  // [band][arrival], seconds; +infinity where there is no phase
  std::vector<double> re;     // [band][arrival]
  std::vector<double> im;     // [band][arrival]
  std::vector<int> order;     // arrivals of the current band by delay
  std::vector<double> sortedDelay, sortedRe, sortedIm;
  std::vector<uint32_t> sortedMasks;

  // Grows only: a point with fewer arrivals uses the front of the arrays.
  void resize(int n) {
    count = n;
    const size_t rows = static_cast<size_t>(n);
    if (order.size() >= rows) return;
    delay.resize(rows * kBands);
    re.resize(rows * kBands);
    im.resize(rows * kBands);
    order.resize(rows);
    sortedDelay.resize(rows);
    sortedRe.resize(rows);
    sortedIm.resize(rows);
    sortedMasks.resize(rows);
  }
};

// The per-band phasors (re, im), delays (at, seconds) and powers of
// one arrival, band by band with no call and no branch, so the compiler can take several
// bands per instruction.
__attribute__((always_inline)) inline void phasorBands(const double* f, const double* v, const double* tau,
                                                       const double* phi0, double* re, double* im, double* at,
                                                       double* power) {
  for (int k = 0; k < kBands; ++k) {
    // The angle 2 pi f tau - phi0 in whole turns, brought to within half a turn of zero.
    const double turns = f[k] * tau[k] - phi0[k] * kInverseTwoPi;
    const double reduced = turns - ((turns + kRoundingShift) - kRoundingShift);
    // Beyond 2^51 turns the shift leaves a rest of up to a whole turn, which the
    // quarter-turn split still takes; only a turn count that is no number has no phase.
    const bool defined = reduced - reduced == 0.0;
    double s, c;
    sinCosTurns(defined ? reduced : 0.0, s, c);
    power[k] += v[k] * v[k];
    // No defined phase (a delay that is not a finite number, here or in a band below):
    // the band keeps its power but correlates with nothing, placed beyond every reach.
    re[k] = defined ? v[k] * c : 0.0;
    im[k] = defined ? v[k] * s : 0.0;
    at[k] = defined ? tau[k] : std::numeric_limits<double>::infinity();
  }
}

void phasorBandsPlain(const double* f, const double* v, const double* tau, const double* phi0, double* re, double* im,
                      double* at, double* power) {
  phasorBands(f, v, tau, phi0, re, im, at, power);
}

#ifdef VORN_HAVE_X86_PATHS
// phasorBands four bands at a time with 256-bit vectors, operation for operation the
// same (multiplies and adds kept apart, so both give the same numbers).
// One Horner step, coefficient + x2 * acc, in the order the scalar series takes it.
__attribute__((target("avx2"))) inline __m256d hornerStep(__m256d acc, __m256d x2, double coefficient) {
  return _mm256_add_pd(_mm256_set1_pd(coefficient), _mm256_mul_pd(x2, acc));
}

__attribute__((target("avx2"))) void phasorBandsAvx2(const double* f, const double* v, const double* tau,
                                                     const double* phi0, double* re, double* im, double* at,
                                                     double* power) {
  const __m256d shift = _mm256_set1_pd(kRoundingShift);
  const __m256d zero = _mm256_setzero_pd();
  const __m256d one = _mm256_set1_pd(1.0), minusOne = _mm256_set1_pd(-1.0);
  const __m256d two = _mm256_set1_pd(2.0), minusTwo = _mm256_set1_pd(-2.0);
  const __m256d sign = _mm256_set1_pd(-0.0);
  static_assert(kBands % 4 == 0, "whole vectors of bands");
  for (int k = 0; k < kBands; k += 4) {
    const __m256d fk = _mm256_loadu_pd(f + k);
    const __m256d tk = _mm256_loadu_pd(tau + k);
    const __m256d vk = _mm256_loadu_pd(v + k);
    const __m256d turns =
        _mm256_sub_pd(_mm256_mul_pd(fk, tk), _mm256_mul_pd(_mm256_loadu_pd(phi0 + k), _mm256_set1_pd(kInverseTwoPi)));
    const __m256d reduced = _mm256_sub_pd(turns, _mm256_sub_pd(_mm256_add_pd(turns, shift), shift));
    const __m256d defined = _mm256_cmp_pd(_mm256_sub_pd(reduced, reduced), zero, _CMP_EQ_OQ);
    const __m256d t = _mm256_and_pd(reduced, defined);
    const __m256d q = _mm256_sub_pd(_mm256_add_pd(_mm256_mul_pd(_mm256_set1_pd(4.0), t), shift), shift);
    const __m256d x = _mm256_mul_pd(_mm256_set1_pd(kTwoPi), _mm256_sub_pd(t, _mm256_mul_pd(_mm256_set1_pd(0.25), q)));
    const __m256d x2 = _mm256_mul_pd(x, x);
    __m256d sp = _mm256_set1_pd(-1.0 / 1307674368000.0);
    sp = hornerStep(sp, x2, 1.0 / 6227020800);
    sp = hornerStep(sp, x2, -1.0 / 39916800);
    sp = hornerStep(sp, x2, 1.0 / 362880);
    sp = hornerStep(sp, x2, -1.0 / 5040);
    sp = hornerStep(sp, x2, 1.0 / 120);
    sp = hornerStep(sp, x2, -1.0 / 6);
    sp = hornerStep(sp, x2, 1.0);
    const __m256d sx = _mm256_mul_pd(x, sp);
    __m256d cp = _mm256_set1_pd(1.0 / 20922789888000.0);
    cp = hornerStep(cp, x2, -1.0 / 87178291200.0);
    cp = hornerStep(cp, x2, 1.0 / 479001600);
    cp = hornerStep(cp, x2, -1.0 / 3628800);
    cp = hornerStep(cp, x2, 1.0 / 40320);
    cp = hornerStep(cp, x2, -1.0 / 720);
    cp = hornerStep(cp, x2, 1.0 / 24);
    cp = hornerStep(cp, x2, -0.5);
    const __m256d cx = _mm256_add_pd(one, _mm256_mul_pd(x2, cp));
    const __m256d isOne = _mm256_cmp_pd(q, one, _CMP_EQ_OQ);
    const __m256d isMinusOne = _mm256_cmp_pd(q, minusOne, _CMP_EQ_OQ);
    const __m256d odd = _mm256_or_pd(isOne, isMinusOne);
    const __m256d opposite = _mm256_or_pd(_mm256_cmp_pd(q, two, _CMP_EQ_OQ), _mm256_cmp_pd(q, minusTwo, _CMP_EQ_OQ));
    const __m256d swapS = _mm256_blendv_pd(sx, cx, odd);
    const __m256d swapC = _mm256_blendv_pd(cx, sx, odd);
    const __m256d sine = _mm256_xor_pd(swapS, _mm256_and_pd(_mm256_or_pd(opposite, isMinusOne), sign));
    const __m256d cosine = _mm256_xor_pd(swapC, _mm256_and_pd(_mm256_or_pd(opposite, isOne), sign));
    _mm256_storeu_pd(power + k, _mm256_add_pd(_mm256_loadu_pd(power + k), _mm256_mul_pd(vk, vk)));
    _mm256_storeu_pd(re + k, _mm256_and_pd(_mm256_mul_pd(vk, cosine), defined));
    _mm256_storeu_pd(im + k, _mm256_and_pd(_mm256_mul_pd(vk, sine), defined));
    _mm256_storeu_pd(at + k, _mm256_blendv_pd(_mm256_set1_pd(std::numeric_limits<double>::infinity()), tk, defined));
  }
}
#endif

bool hasAvx2();

// Fills the per-band phasors and delays of one arrival and adds its power.
void loadArrival(const ArrivalBands& bands, int row, const double* f, Workspace& w, double* power) {
  double re[kBands], im[kBands], at[kBands];
  const double* v = bands.magnitude(row);
  const double* tau = bands.totalDelay(row);
  const double* phi0 = bands.initialPhase(row);
#ifdef VORN_HAVE_X86_PATHS
  if (hasAvx2()) {
    phasorBandsAvx2(f, v, tau, phi0, re, im, at, power);
  } else {
    phasorBandsPlain(f, v, tau, phi0, re, im, at, power);
  }
#else
  phasorBandsPlain(f, v, tau, phi0, re, im, at, power);
#endif
  const size_t n = static_cast<size_t>(w.count);
  for (int k = 0; k < kBands; ++k) {
    const size_t slot = k * n + row;
    w.re[slot] = re[k];
    w.im[slot] = im[k];
    w.delay[slot] = at[k];
  }
}

// Brings the order to ascending delay of this band; starts from the previous band's
// order, which is nearly right, so insertion sort is close to linear.
void orderByDelay(const double* key, int n, std::vector<int>& order) {
  for (int i = 1; i < n; ++i) {
    const int item = order[i];
    const double value = key[item];
    int j = i;
    for (; j > 0 && key[order[j - 1]] > value; --j) order[j] = order[j - 1];
    order[j] = item;
  }
}

void gatherBand(int k, const ArrivalBands& bands, Workspace& w) {
  const size_t base = static_cast<size_t>(k) * w.count;
  for (int i = 0; i < w.count; ++i) {
    const int a = w.order[i];
    w.sortedDelay[i] = w.delay[base + a];
    w.sortedRe[i] = w.re[base + a];
    w.sortedIm[i] = w.im[base + a];
    w.sortedMasks[i] = bands.mask(a);
  }
}

// A delay difference (later minus earlier, seconds) in hundredths of a period of the
// band centre, formed as the level model forms it, so the pairs and envelope entries
// are exactly the model's.
inline double hundredthsOf(double later, double earlier, double f) { return 100.0 * ((later - earlier) * f); }

// Envelope index of a delay difference in hundredths of a period (never negative here):
// the nearest integer, halves away from zero.
inline int envelopeIndex(double hundredths) {
  const int whole = static_cast<int>(hundredths);
  return whole + static_cast<int>(hundredths - whole >= 0.5);
}

// First arrival at or after from that is out of reach of arrival a. Arrivals further
// along are later still, and the end never moves back as a grows, so finding all ends of
// a band costs one pass.
inline int reachEnd(const double* tau, int a, int from, int n, double f) {
  int end = from > a + 1 ? from : a + 1;
  while (end < n && hundredthsOf(tau[end], tau[a], f) < kReach) ++end;
  return end;
}

// Sum over pairs of one band of E(x) (re_a re_b + im_a im_b), arrivals ordered by delay.
template <bool kCheckMasks>
double crossSum(const Workspace& w, double f, const double* envelope) {
  const double* tau = w.sortedDelay.data();
  const double* re = w.sortedRe.data();
  const double* im = w.sortedIm.data();
  const uint32_t* masks = w.sortedMasks.data();
  const int n = w.count;
  double total = 0.0;
  int end = 0;
  for (int a = 0; a + 1 < n; ++a) {
    end = reachEnd(tau, a, end, n, f);
    const double ta = tau[a], ra = re[a], ia = im[a];
    double sum = 0.0;
    for (int b = a + 1; b < end; ++b) {
      if (kCheckMasks && (masks[a] & masks[b]) == 0) continue;
      sum += envelope[envelopeIndex(hundredthsOf(tau[b], ta, f))] * (ra * re[b] + ia * im[b]);
    }
    total += sum;
  }
  return total;
}

#ifdef VORN_HAVE_X86_PATHS
// The compiler's own vector headers leave the unused upper halves of some conversions
// undefined on purpose, and GCC 12 warns about that inside them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
// crossSum<false> four pairs at a time, where the processor has 256-bit vectors and
// gathers: the same delay differences, envelope indices and products; only the order in
// which the pair terms are added differs.
__attribute__((target("avx2,fma"))) double crossSumAvx2(const Workspace& w, double f, const double* envelope) {
  const double* tau = w.sortedDelay.data();
  const double* re = w.sortedRe.data();
  const double* im = w.sortedIm.data();
  const int n = w.count;
  const __m256d hundred = _mm256_set1_pd(100.0);
  const __m256d half = _mm256_set1_pd(0.5);
  const __m256d frequency = _mm256_set1_pd(f);
  __m256d total = _mm256_setzero_pd();
  double tail = 0.0;
  int end = 0;
  for (int a = 0; a + 1 < n; ++a) {
    end = reachEnd(tau, a, end, n, f);
    const __m256d ta = _mm256_set1_pd(tau[a]);
    const __m256d ra = _mm256_set1_pd(re[a]);
    const __m256d ia = _mm256_set1_pd(im[a]);
    int b = a + 1;
    for (; b + 4 <= end; b += 4) {
      const __m256d delta = _mm256_sub_pd(_mm256_loadu_pd(tau + b), ta);
      const __m256d hundredths = _mm256_mul_pd(hundred, _mm256_mul_pd(delta, frequency));
      // Rounded as in envelopeIndices below.
      const __m128i index = _mm256_cvttpd_epi32(_mm256_add_pd(hundredths, half));
      const __m256d e = _mm256_i32gather_pd(envelope, index, 8);
      const __m256d product =
          _mm256_fmadd_pd(ra, _mm256_loadu_pd(re + b), _mm256_mul_pd(ia, _mm256_loadu_pd(im + b)));
      total = _mm256_fmadd_pd(e, product, total);
    }
    for (; b < end; ++b) {
      tail += envelope[envelopeIndex(hundredthsOf(tau[b], tau[a], f))] * (re[a] * re[b] + im[a] * im[b]);
    }
  }
  alignas(32) double lanes[4];
  _mm256_store_pd(lanes, total);
  return tail + ((lanes[0] + lanes[1]) + (lanes[2] + lanes[3]));
}

// The envelope indices of eight delay differences in hundredths (never negative): the
// nearest whole numbers, halves up, as the truncation of the difference plus a half.
// That sum is exact except just below a half under a power of two (1.5, 3.5, 7.5 ...
// less one unit in the last place), where it rounds up: one double each, never met.
__attribute__((target("avx512f"))) inline __m256i envelopeIndices(__m512d hundredths) {
  return _mm512_cvttpd_epi32(_mm512_add_pd(hundredths, _mm512_set1_pd(0.5)));
}

// The same eight pairs at a time with 512-bit vectors.
__attribute__((target("avx512f"))) double crossSumAvx512(const Workspace& w, double f, const double* envelope) {
  const double* tau = w.sortedDelay.data();
  const double* re = w.sortedRe.data();
  const double* im = w.sortedIm.data();
  const int n = w.count;
  const __m512d hundred = _mm512_set1_pd(100.0);
  const __m512d frequency = _mm512_set1_pd(f);
  __m512d total = _mm512_setzero_pd();
  int end = 0;
  for (int a = 0; a + 1 < n; ++a) {
    end = reachEnd(tau, a, end, n, f);
    const __m512d ta = _mm512_set1_pd(tau[a]);
    const __m512d ra = _mm512_set1_pd(re[a]);
    const __m512d ia = _mm512_set1_pd(im[a]);
    int b = a + 1;
    for (; b + 8 <= end; b += 8) {
      const __m512d hundredths =
          _mm512_mul_pd(hundred, _mm512_mul_pd(_mm512_sub_pd(_mm512_loadu_pd(tau + b), ta), frequency));
      const __m512d e = _mm512_i32gather_pd(envelopeIndices(hundredths), envelope, 8);
      const __m512d product =
          _mm512_fmadd_pd(ra, _mm512_loadu_pd(re + b), _mm512_mul_pd(ia, _mm512_loadu_pd(im + b)));
      total = _mm512_fmadd_pd(e, product, total);
    }
    if (b < end) {
      // The last few pairs of the run under a mask; lanes past the run read nothing.
      const __mmask8 live = static_cast<__mmask8>((1u << (end - b)) - 1u);
      const __m512d hundredths = _mm512_maskz_mul_pd(
          live, hundred, _mm512_mul_pd(_mm512_sub_pd(_mm512_maskz_loadu_pd(live, tau + b), ta), frequency));
      const __m512d e = _mm512_mask_i32gather_pd(_mm512_setzero_pd(), live, envelopeIndices(hundredths), envelope, 8);
      const __m512d product = _mm512_fmadd_pd(ra, _mm512_maskz_loadu_pd(live, re + b),
                                              _mm512_mul_pd(ia, _mm512_maskz_loadu_pd(live, im + b)));
      total = _mm512_fmadd_pd(e, product, total);
    }
  }
  return _mm512_reduce_add_pd(total);
}
#pragma GCC diagnostic pop

bool hasAvx2() {
  static const bool supported = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  return supported;
}

bool hasAvx512() {
  static const bool supported = __builtin_cpu_supports("avx512f");
  return supported;
}
#endif

double bandCrossSum(const Workspace& w, double f, const double* envelope, bool masksMatter) {
  if (masksMatter) return crossSum<true>(w, f, envelope);
#ifdef VORN_HAVE_X86_PATHS
  if (hasAvx512()) return crossSumAvx512(w, f, envelope);
  if (hasAvx2()) return crossSumAvx2(w, f, envelope);
#endif
  return crossSum<false>(w, f, envelope);
}

}  // namespace

void ArrivalsSumCrossPower::sumBands(const ArrivalBands& bands, double* power) const {
  thread_local Workspace w;
  const int n = bands.size();
  w.resize(n);
  const double* f = CepstralBasisTables::freqs(ThirdOctave).data();
  uint32_t common = FrequencyMask::kAllBands;
  for (int row = 0; row < n; ++row) {
    loadArrival(bands, row, f, w, power);
    common &= bands.mask(row);
  }
  if (n < 2) return;

  const double* envelope = CepstralBasisTables::autoCorrelationEnvelope(ThirdOctave).data();
  for (int i = 0; i < n; ++i) w.order[i] = i;
  for (int k = 0; k < kBands; ++k) {
    orderByDelay(&w.delay[static_cast<size_t>(k) * n], n, w.order);
    gatherBand(k, bands, w);
    power[k] += 2.0 * bandCrossSum(w, f[k], envelope, common == 0);
  }
}

CepstralBasis ArrivalsSumCrossPower::sumArrivals(const std::vector<Arrival>& arrivals) const {
  CepstralBasis power(CepstralBasis::GainPower, CepstralBasis::TimeDelay);
  if (arrivals.empty() || !arrivals.front().getResponse().isComplete()) return power;
  thread_local ArrivalBands bands;
  bands.clear();
  for (const auto& a : arrivals) bands.append(a);
  sumBands(bands, power.values().data());
  return power;
}

}  // namespace vornsys::acoustics
