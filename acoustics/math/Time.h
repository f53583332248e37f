#pragma once

namespace vornsys::acoustics {

// Conversions between seconds, milliseconds and microseconds. An unknown unit leaves the
// value unchanged (the array forms then answer false).
class Time {
 public:
  enum Unit : int { Seconds = 0, Milliseconds = 1, Microseconds = 2 };

  static double convert(Unit from, double value, Unit to);
  static bool convert(Unit from, double* values, Unit to, unsigned long count);
  static bool convert(Unit from, const double* source, Unit to, double* target, unsigned long count);
};

}  // namespace vornsys::acoustics
