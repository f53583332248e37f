#include "acoustics/math/ArrivalBands.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>

namespace vornsys::acoustics {

namespace {

constexpr int kBands = ArrivalBands::kBands;

// The Hilbert-transform matrix by columns: the minimum-phase delay then builds up band
// level by band level over all output bands at once, each output still summing its
// terms in the order of the input bands.
const std::array<double, kBands * kBands>& matrixByColumns() {
  static const std::array<double, kBands* kBands> columns = [] {
    std::array<double, kBands * kBands> c{};
    const auto& m = CepstralBasisTables::hilbertTransformMatrix(ThirdOctave);
    for (int j = 0; j < kBands; ++j) {
      for (int k = 0; k < kBands; ++k) c[k * kBands + j] = m[j * kBands + k];
    }
    return c;
  }();
  return columns;
}

// The minimum-phase delay sums, sum[j] = sum over k of M[j][k] level[k], built up column
// by column so every output band takes its terms in the order of the input bands.
__attribute__((always_inline)) inline void hilbertSums(const double* __restrict columns,
                                                       const double* __restrict level, double* __restrict sum) {
  double acc[kBands] = {};
  for (int k = 0; k < kBands; ++k) {
    const double* column = columns + k * kBands;
    const double weight = level[k];
    for (int j = 0; j < kBands; ++j) acc[j] += column[j] * weight;
  }
  for (int j = 0; j < kBands; ++j) sum[j] = acc[j];
}

void hilbertSumsPlain(const double* columns, const double* level, double* sum) { hilbertSums(columns, level, sum); }

#if defined(__x86_64__)
// The same with wider vectors where the processor has them; each sum still takes the
// same products in the same order (where the processor can, a product and its sum may
// be rounded once, in a multiply-add).
__attribute__((target("avx512f"))) void hilbertSums512(const double* columns, const double* level, double* sum) {
  hilbertSums(columns, level, sum);
}

__attribute__((target("avx2"))) void hilbertSums256(const double* columns, const double* level, double* sum) {
  hilbertSums(columns, level, sum);
}
#endif

void (*const hilbertSumsBest)(const double*, const double*, double*) = [] {
#if defined(__x86_64__)
  if (__builtin_cpu_supports("avx512f")) return &hilbertSums512;
  if (__builtin_cpu_supports("avx2")) return &hilbertSums256;
#endif
  return &hilbertSumsPlain;
}();

}  // namespace

int ArrivalBands::append(uint32_t mask) {
  const int row = count_++;
  if (masks_.size() < static_cast<size_t>(count_)) {
    const size_t rows = std::max<size_t>(static_cast<size_t>(count_), 2 * masks_.size());
    masks_.resize(rows);
    magnitude_.resize(rows * kBands);
    totalDelay_.resize(rows * kBands);
    initialPhase_.resize(rows * kBands);
  }
  masks_[static_cast<size_t>(row)] = mask;
  return row;
}

bool ArrivalBands::append(const Arrival& arrival) {
  const auto& r = arrival.getResponse();
  if (r.values().size() != kBands || r.times().size() != kBands || arrival.getTotalDelay().size() != kBands ||
      arrival.getInitialPhase().size() != kBands) {
    return false;
  }
  const int row = append(r.mask().bits());
  std::copy(r.values().begin(), r.values().end(), magnitude(row));
  std::copy(arrival.getTotalDelay().begin(), arrival.getTotalDelay().end(), totalDelay(row));
  std::copy(arrival.getInitialPhase().begin(), arrival.getInitialPhase().end(), initialPhase(row));
  return true;
}

void ArrivalBands::derive(const double* magnitude, const double* delay, double* totalDelay, double* initialPhase) {
  // Band levels in decibels re 1 of the magnitudes plus one machine epsilon; a band at
  // or below zero reads as the epsilon.
  double level[kBands];
  for (int k = 0; k < kBands; ++k) {
    const double v = magnitude[k] + DBL_EPSILON;
    level[k] = 20.0 * std::log10(v > 0.0 ? v : DBL_EPSILON);
  }
  static const double* columns = matrixByColumns().data();
  double sum[kBands];
  hilbertSumsBest(columns, level, sum);
  for (int j = 0; j < kBands; ++j) totalDelay[j] = delay[j] + 0.001 * sum[j];

  const double* intercept = CepstralBasisTables::yIntercept(ThirdOctave).data();
  const double* across = CepstralBasisTables::finalPhase(ThirdOctave).data();
  double below = 0.0;
  for (int k = 0; k < kBands; ++k) {
    initialPhase[k] = 1000.0 * (intercept[k] * totalDelay[k] + below);
    below += across[k] * totalDelay[k];
  }
}

}  // namespace vornsys::acoustics
