/*
 * Converts arrays in place between magnitude, power and decibel level. convert checks the pointer,
 * count and both units, then sends the pair to one of six one-way routines. The two decibel
 * directions share toDecibel (scale × log10 of value over reference) and fromDecibel (reference ×
 * exp(level × exponent)). The copying overload copies the source into the target and converts
 * there, and the single-value overload runs the array path on a one-element copy.
 */
#include "acoustics/math/Decibel.h"

#include <cmath>
#include <cstring>

namespace vornsys::acoustics {

namespace {

// exp(L × ln10/20) equals 10^(L/20), so 20 dB on a reference of 1 gives a magnitude of 10; the
// power exponent below gives 100.
const double kMagnitudeExponent = std::log(10.0) / 20.0;  // 0.11512925464970229
const double kPowerExponent = std::log(10.0) / 10.0;      // 0.23025850929940458

bool valid(const double* values, unsigned long count) { return values != nullptr && count > 0; }

bool supported(Decibel::Unit unit) {
  return unit == Decibel::UnitMagnitude || unit == Decibel::UnitPower || unit == Decibel::UnitDecibel;
}

// A reference of 0 would divide by zero; it then stands for "no reference".
double inverseReference(double reference) { return reference == 0.0 ? 1.0 : 1.0 / reference; }

// Multiplies by the reference's inverse instead of dividing for each value: with reference 2e-5
// and scale 20, a magnitude of 0.2 gives 20 × log10(10000) = 80 dB. A value at or below 0 is
// replaced by the reference, which with a nonzero reference gives 0 dB.
bool toDecibel(double* values, unsigned long count, double reference, double scale) {
  if (!valid(values, count)) return false;
  const double inverse = inverseReference(reference);
  for (unsigned long i = 0; i < count; ++i) {
    const double v = values[i] > 0.0 ? values[i] : reference;
    values[i] = scale * std::log10(v * inverse);
  }
  return true;
}

// Inverse of toDecibel: 80 dB against 2e-5 with the magnitude exponent gives 2e-5 × 10^4 = 0.2.
bool fromDecibel(double* values, unsigned long count, double reference, double exponent) {
  if (!valid(values, count)) return false;
  for (unsigned long i = 0; i < count; ++i) values[i] = reference * std::exp(values[i] * exponent);
  return true;
}

}  // namespace

double Decibel::convert(Unit from, double value, Unit to, double reference) {
  double result = value;
  // On any refusal the input value comes back unchanged.
  return convert(from, &result, to, 1, reference) ? result : value;
}

bool Decibel::convert(Unit from, double* values, Unit to, unsigned long count, double reference) {
  if (!valid(values, count)) return false;
  if (!supported(from) || !supported(to)) return false;
  if (from == to) return true;
  switch (from) {
    case UnitMagnitude:
      return to == UnitPower ? MagnitudeToPower(values, count) : MagnitudeToDecibel(values, count, reference);
    case UnitPower:
      return to == UnitMagnitude ? PowerToMagnitude(values, count) : PowerToDecibel(values, count, reference);
    case UnitDecibel:
      return to == UnitMagnitude ? DecibelToMagnitude(values, count, reference)
                                 : DecibelToPower(values, count, reference);
  }
  return false;
}

bool Decibel::convert(Unit from, const double* source, Unit to, double* target, unsigned long count,
                      double reference) {
  if (!valid(source, count) || target == nullptr) return false;
  // memmove, so a target overlapping the source is still copied correctly before the in-place
  // conversion.
  std::memmove(target, source, count * sizeof(double));
  return convert(from, target, to, count, reference);
}

bool Decibel::MagnitudeToPower(double* values, unsigned long count) {
  if (!valid(values, count)) return false;
  for (unsigned long i = 0; i < count; ++i) values[i] *= values[i];
  return true;
}

bool Decibel::PowerToMagnitude(double* values, unsigned long count) {
  if (!valid(values, count)) return false;
  for (unsigned long i = 0; i < count; ++i) values[i] = values[i] > 0.0 ? std::sqrt(values[i]) : 0.0;
  return true;
}

bool Decibel::MagnitudeToDecibel(double* values, unsigned long count, double reference) {
  return toDecibel(values, count, reference, 20.0);
}

bool Decibel::PowerToDecibel(double* values, unsigned long count, double reference) {
  return toDecibel(values, count, reference, 10.0);
}

bool Decibel::DecibelToMagnitude(double* values, unsigned long count, double reference) {
  return fromDecibel(values, count, reference, kMagnitudeExponent);
}

bool Decibel::DecibelToPower(double* values, unsigned long count, double reference) {
  return fromDecibel(values, count, reference, kPowerExponent);
}

}  // namespace vornsys::acoustics
