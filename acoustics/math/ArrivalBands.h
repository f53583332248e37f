#pragma once

#include <cstdint>
#include <vector>

#include "acoustics/math/Arrival.h"
#include "acoustics/math/CepstralBasisTables.h"

namespace vornsys::acoustics {

// The arrivals at one receiver point as rows of band values, the form the summation
// reads: per arrival its magnitudes, total delays (seconds) and initial phases (radians)
// on the 28 bands, and its band mask. Meant to live per thread and be refilled point
// after point: clear() keeps the storage, so once the rows have grown to the most
// arrivals a point gets, filling them takes no memory.
class ArrivalBands {
 public:
  static constexpr int kBands = CepstralBasisTables::kBandCount;

  void clear() { count_ = 0; }
  int size() const { return count_; }

  // Appends a row for the caller to fill and returns its index.
  int append(uint32_t mask);
  // Appends an arrival's stored blocks; an arrival whose blocks don't cover the band
  // grid takes no part (false).
  bool append(const Arrival& arrival);

  double* magnitude(int row) { return magnitude_.data() + offset(row); }
  double* totalDelay(int row) { return totalDelay_.data() + offset(row); }
  double* initialPhase(int row) { return initialPhase_.data() + offset(row); }
  const double* magnitude(int row) const { return magnitude_.data() + offset(row); }
  const double* totalDelay(int row) const { return totalDelay_.data() + offset(row); }
  const double* initialPhase(int row) const { return initialPhase_.data() + offset(row); }
  uint32_t mask(int row) const { return masks_[static_cast<size_t>(row)]; }

  // What an arrival derives at construction, from its magnitudes and delays (seconds):
  // the total delay (delay plus the minimum-phase group delay of the magnitudes) and the
  // initial phase. The same operations in the same order as the arrival's own
  // derivation, so both give the same numbers; no memory is taken.
  static void derive(const double* magnitude, const double* delay, double* totalDelay, double* initialPhase);

 private:
  static size_t offset(int row) { return static_cast<size_t>(row) * kBands; }

  int count_ = 0;
  std::vector<double> magnitude_;
  std::vector<double> totalDelay_;
  std::vector<double> initialPhase_;
  std::vector<uint32_t> masks_;
};

}  // namespace vornsys::acoustics
