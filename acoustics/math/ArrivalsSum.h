#pragma once

#include <vector>

#include "acoustics/math/Arrival.h"
#include "acoustics/math/CepstralBasis.h"

namespace vornsys::acoustics {

// Turns all arrivals at one point into the point's power spectrum.
class ArrivalsSum {
 public:
  virtual ~ArrivalsSum() = default;
  virtual CepstralBasis sumArrivals(const std::vector<Arrival>& arrivals) const = 0;
};

}  // namespace vornsys::acoustics
