/*
 * Evaluates a shelf with two real poles and two real zeros. arrayEqSlope turns gain and tilt into
 * a slope s. arrayEqResponse derives from s a base and a scaled corner w, puts each root at
 * exp(-base^n w), and writes k times the zeros' magnitude over the poles' at each frequency.
 */
#include "acoustics/beam/ArrayEqResponse.h"

#include <algorithm>
#include <cmath>

#include "acoustics/math/Decibel.h"

namespace vornsys::acoustics {

namespace {

constexpr double kSlopePerDb = 0.02666666666666667;
constexpr double kSlopePerTilt = 0.06;
constexpr double kBaseDivisor = -40.0;
constexpr double kFrequencyScale = 6.785840131753954;  // 2 pi x 1.08
constexpr double kFrequencyOffset = 0.068;
constexpr double kMaximumTilt = 10.0;
constexpr double kTwoPi = 6.283185307179586;

// |1 - (a + b) e^-iw + a b e^-2iw|
double secondOrderMagnitude(double a, double b, double cosW, double sinW, double cos2W, double sin2W) {
  const double re = 1.0 - (a + b) * cosW + a * b * cos2W;
  const double im = (a + b) * sinW - a * b * sin2W;
  return std::hypot(re, im);
}

}  // namespace

// Both terms take the gain's sign: gain 6 with tilt 2 gives 0.16 + 0.12 = 0.28, and gain -6 gives
// -0.28.
double arrayEqSlope(double gainDb, double tilt) {
  if (gainDb == 0.0) return 0.0;
  const double towardGain = std::copysign(kSlopePerTilt * std::fabs(tilt), gainDb);
  return kSlopePerDb * gainDb + towardGain;
}

bool arrayEqResponse(const double* frequencies, double* out, size_t count, bool normalise, double gainDb,
                     double frequency, double tilt, double sampleRate) {
  if (!(tilt >= 0.0 && tilt <= kMaximumTilt) || frequencies == nullptr || out == nullptr || count == 0) {
    return false;
  }
  if (gainDb == 0.0) {  // no shelf: the slope is 0 and the curve flat
    std::fill(out, out + count, 1.0);
    return true;
  }
  const double s = arrayEqSlope(gainDb, tilt);
  // gainDb / s is always positive and at most 37.5, so base lies between about 0.115 and 1, and
  // the divisor below stays positive.
  const double base = std::pow(10.0, gainDb / (kBaseDivisor * s));
  const double w = kFrequencyScale / sampleRate * frequency / (base - kFrequencyOffset);
  const double sMinus = std::min(s, 0.0);
  const double sPlus = std::max(s, 0.0);
  const double p1 = std::exp(-std::pow(base, sMinus + 1.0) * w);
  const double p2 = std::exp(-std::pow(base, sMinus + 2.0) * w);
  const double z1 = std::exp(-std::pow(base, 1.0 - sPlus) * w);
  const double z2 = std::exp(-std::pow(base, 2.0 - sPlus) * w);
  const double r = normalise ? Decibel::convert(Decibel::UnitDecibel, -gainDb, Decibel::UnitMagnitude, 1.0) : 1.0;
  // At half the sample rate each second-order factor equals (1 + a)(1 + b), so k makes the curve
  // end exactly at r there.
  const double k = (p1 + 1.0) * (p2 + 1.0) / ((z1 + 1.0) * (z2 + 1.0)) * r;
  for (size_t i = 0; i < count; ++i) {
    const double omega = kTwoPi * frequencies[i] / sampleRate;
    const double cosW = std::cos(omega);
    const double sinW = std::sin(omega);
    const double cos2W = std::cos(2.0 * omega);
    const double sin2W = std::sin(2.0 * omega);
    const double zeros = secondOrderMagnitude(z1, z2, cosW, sinW, cos2W, sin2W);
    const double poles = secondOrderMagnitude(p1, p2, cosW, sinW, cos2W, sin2W);
    // A corner frequency of 0 puts every root at 1, so at frequency 0 both factors vanish; 0 is
    // written instead of 0/0.
    out[i] = zeros == 0.0 || poles == 0.0 ? 0.0 : k * zeros / poles;
  }
  return true;
}

}  // namespace vornsys::acoustics
