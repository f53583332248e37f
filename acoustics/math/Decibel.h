#pragma once

namespace vornsys::acoustics {

// Conversions between magnitudes, powers and levels in decibels against a reference.
// Array forms work in place (or copy first), answer false for a null pointer, an empty
// array or an unsupported unit, and never throw.
class Decibel {
 public:
  enum Unit : int { UnitMagnitude = 0, UnitPower = 1, UnitDecibel = 2 };

  // Answers the value unchanged when the pair of units is not supported.
  static double convert(Unit from, double value, Unit to, double reference);
  static bool convert(Unit from, double* values, Unit to, unsigned long count, double reference);
  static bool convert(Unit from, const double* source, Unit to, double* target, unsigned long count,
                      double reference);

  // The reference does not take part in these two.
  static bool MagnitudeToPower(double* values, unsigned long count);
  static bool PowerToMagnitude(double* values, unsigned long count);
  // A value at or below 0 reads as the reference level (0 dB).
  static bool MagnitudeToDecibel(double* values, unsigned long count, double reference);
  static bool PowerToDecibel(double* values, unsigned long count, double reference);
  static bool DecibelToMagnitude(double* values, unsigned long count, double reference);
  static bool DecibelToPower(double* values, unsigned long count, double reference);
};

}  // namespace vornsys::acoustics
