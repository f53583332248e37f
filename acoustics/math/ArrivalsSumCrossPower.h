#pragma once

#include "acoustics/math/ArrivalBands.h"
#include "acoustics/math/ArrivalsSum.h"

namespace vornsys::acoustics {

// The level model of the program: per band, the power sum of the arrivals plus, for every
// pair, a cross term weighted by the correlation envelope of their delay difference in
// periods of the band centre:
//   P[k] = sum_i |Hi|^2 + sum_{i<j} 2 |Hi| |Hj| E(dtau f) cos(2 pi dtau f - dphi0).
// Fully coherent where E is 1, a plain power sum where E is 0. Stateless; runs on many
// threads at once.
class ArrivalsSumCrossPower : public ArrivalsSum {
 public:
  // Power per band (Gain 1, Time 0, delays 0). Arrivals whose blocks do not cover the band
  // grid take no part; pairs whose masks share no band add no cross term.
  CepstralBasis sumArrivals(const std::vector<Arrival>& arrivals) const override;
  // The same sum over arrivals held as band rows, added into power (28 values). Takes
  // no memory once the calling thread has summed a point with as many arrivals.
  void sumBands(const ArrivalBands& bands, double* power) const;
};

}  // namespace vornsys::acoustics
