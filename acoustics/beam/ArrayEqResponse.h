#pragma once

#include <cstddef>

namespace vornsys::acoustics {

// Slope of the array-EQ shelf: grows with the gain and, in the gain's direction, with
// the tilt. 0 for a gain of 0 (a flat curve).
double arrayEqSlope(double gainDb, double tilt);

// Magnitude of the array-EQ shelf (two real poles, two real zeros) at each frequency:
// about gainDb higher toward low frequencies than at half the sample rate, the transition
// near `frequency`, its steepness set by `tilt`. Normalised, the curve ends at
// 10^(-gainDb / 20) at half the sample rate. False (nothing written) for a tilt outside
// 0 to 10, a missing list or no frequencies.
bool arrayEqResponse(const double* frequencies, double* out, size_t count, bool normalise, double gainDb,
                     double frequency, double tilt, double sampleRate);

}  // namespace vornsys::acoustics
