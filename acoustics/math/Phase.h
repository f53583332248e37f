#pragma once

namespace vornsys::acoustics {

// Conversions between delays and phases at given frequencies (Hz). The phase grows with
// the delay. Array forms answer false for a null pointer or an empty array.
class Phase {
 public:
  // Unit of the delay; any other value is taken as seconds.
  enum Time : int { Seconds = 0, Milliseconds = 1 };

  static double delayToPhase(double delay, double frequency, Time unit);
  static bool delayToPhase(double* delays, const double* frequencies, unsigned long count, Time unit);
  static bool delayToPhase(const double* delays, const double* frequencies, double* phases, unsigned long count,
                           Time unit);

  // A phase or a frequency of exactly 0 gives a delay of 0.
  static double phaseToDelay(double phase, double frequency, Time unit);
  static bool phaseToDelay(double* phases, const double* frequencies, unsigned long count, Time unit);
  static bool phaseToDelay(const double* phases, const double* frequencies, double* delays, unsigned long count,
                           Time unit);
};

}  // namespace vornsys::acoustics
