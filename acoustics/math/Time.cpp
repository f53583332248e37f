/*
 * Converts time values between seconds, milliseconds and microseconds, singly, in place over an
 * array, or copied from one array into another, by multiplying with a factor from a table chosen
 * by the source and target unit.
 */
#include "acoustics/math/Time.h"

#include <cstring>

namespace vornsys::acoustics {

namespace {

bool known(Time::Unit unit) { return unit >= Time::Seconds && unit <= Time::Microseconds; }

// Factor from one unit to another: 1000 per step towards the smaller unit.
double factor(Time::Unit from, Time::Unit to) {
  // Rows are the source unit and columns the target: Milliseconds (1) to Microseconds (2) gives
  // 1000, so 2.5 ms becomes 2500 µs.
  static const double kFactors[3][3] = {{1.0, 1000.0, 1000000.0}, {0.001, 1.0, 1000.0}, {0.000001, 0.001, 1.0}};
  // Callers check known() first, since the units index the table directly.
  return kFactors[from][to];
}

}  // namespace

double Time::convert(Unit from, double value, Unit to) {
  if (!known(from) || !known(to)) return value;
  return value * factor(from, to);
}

bool Time::convert(Unit from, double* values, Unit to, unsigned long count) {
  if (values == nullptr || count == 0 || !known(from) || !known(to)) return false;
  const double f = factor(from, to);
  for (unsigned long i = 0; i < count; ++i) values[i] *= f;
  return true;
}

bool Time::convert(Unit from, const double* source, Unit to, double* target, unsigned long count) {
  if (source == nullptr || target == nullptr || count == 0) return false;
  // Copying first lets the in-place form do the conversion; memmove allows source and target to
  // overlap.
  std::memmove(target, source, count * sizeof(double));
  return convert(from, target, to, count);
}

}  // namespace vornsys::acoustics
