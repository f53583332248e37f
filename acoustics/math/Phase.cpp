/*
 * Converts between delay and phase with phase = 2π × frequency × delay. The single-value functions
 * do the arithmetic, and every array overload reaches them through eachElement; the in-place forms
 * pass one array as both source and target.
 */
#include "acoustics/math/Phase.h"

namespace vornsys::acoustics {

namespace {

constexpr double kTwoPi = 6.283185307179586;
// 2π / 1000, for delays in milliseconds: 1 ms at 1000 Hz gives 2π.
constexpr double kTwoPiPerMillisecond = 0.006283185307179587;

// Applies a single-value conversion element by element (source and target may coincide).
template <typename Convert>
bool eachElement(const double* source, const double* frequencies, double* target, unsigned long count,
                 Phase::Time unit, Convert convert) {
  // A null pointer or an empty count refuses the whole call before anything is written.
  if (source == nullptr || frequencies == nullptr || target == nullptr || count == 0) return false;
  for (unsigned long i = 0; i < count; ++i) target[i] = convert(source[i], frequencies[i], unit);
  return true;
}

}  // namespace

double Phase::delayToPhase(double delay, double frequency, Time unit) {
  return (unit == Milliseconds ? kTwoPiPerMillisecond : kTwoPi) * frequency * delay;
}

bool Phase::delayToPhase(double* delays, const double* frequencies, unsigned long count, Time unit) {
  return delayToPhase(delays, frequencies, delays, count, unit);
}

bool Phase::delayToPhase(const double* delays, const double* frequencies, double* phases, unsigned long count,
                         Time unit) {
  return eachElement(delays, frequencies, phases, count, unit,
                     [](double d, double f, Time u) { return delayToPhase(d, f, u); });
}

double Phase::phaseToDelay(double phase, double frequency, Time unit) {
  // Checked first so a frequency of 0 never reaches the division.
  if (phase == 0.0 || frequency == 0.0) return 0.0;
  // π at 500 Hz gives π / (2π × 500) = 0.001 s, returned as 1 in milliseconds.
  const double seconds = phase / (kTwoPi * frequency);
  return unit == Milliseconds ? 1000.0 * seconds : seconds;
}

bool Phase::phaseToDelay(double* phases, const double* frequencies, unsigned long count, Time unit) {
  return phaseToDelay(phases, frequencies, phases, count, unit);
}

bool Phase::phaseToDelay(const double* phases, const double* frequencies, double* delays, unsigned long count,
                         Time unit) {
  return eachElement(phases, frequencies, delays, count, unit,
                     [](double p, double f, Time u) { return phaseToDelay(p, f, u); });
}

}  // namespace vornsys::acoustics
