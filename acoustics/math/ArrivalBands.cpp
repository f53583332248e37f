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
  static const std::array<double, kBands * kBands> columns = [] {
    std::array<double, kBands * kBands> c{};
    const auto& m = CepstralBasisTables::hilbertTransformMatrix(ThirdOctave);
    for (int j = 0; j < kBands; ++j) {
      for (int k = 0; k < kBands; ++k) c[k * kBands + j] = m[j * kBands + k];
    }
    return c;
  }();
  return columns;
}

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
  if (r.values().size() != kBands || r.times().size() != kBands ||
      arrival.getTotalDelay().size() != kBands || arrival.getInitialPhase().size() != kBands) {
    return false;
  }
  const int row = append(r.mask().bits());
  std::copy(r.values().begin(), r.values().end(), magnitude(row));
  std::copy(arrival.getTotalDelay().begin(), arrival.getTotalDelay().end(), totalDelay(row));
  std::copy(arrival.getInitialPhase().begin(), arrival.getInitialPhase().end(), initialPhase(row));
  return true;
}

void ArrivalBands::derive(const double* magnitude, const double* delay, double* totalDelay,
                          double* initialPhase) {
  // Band levels in decibels re 1 of the magnitudes plus one machine epsilon; a band at
  // or below zero reads as the epsilon.
  double level[kBands];
  for (int k = 0; k < kBands; ++k) {
    const double v = magnitude[k] + DBL_EPSILON;
    level[k] = 20.0 * std::log10(v > 0.0 ? v : DBL_EPSILON);
  }
  const double* columns = matrixByColumns().data();
  double sum[kBands] = {};
  for (int k = 0; k < kBands; ++k) {
    const double* column = columns + k * kBands;
    for (int j = 0; j < kBands; ++j) sum[j] += column[j] * level[k];
  }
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
