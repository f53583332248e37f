#pragma once

#include <cfloat>
#include <cmath>

namespace vornsys::math {

// Tolerance of every "did this value really change" test in the system.
inline constexpr double kFuzzyTolerance = 25.0 * DBL_EPSILON;

// Values below the tolerance in magnitude are all equal; larger values are compared
// relative to the larger magnitude.
inline bool FuzzyEqual(double a, double b) {
  const double m = std::fmax(std::fabs(a), std::fabs(b));
  return m < kFuzzyTolerance || std::fabs(a - b) <= kFuzzyTolerance * m;
}

inline bool FuzzyIsZero(double a) { return std::fabs(a) < kFuzzyTolerance; }

}  // namespace vornsys::math
