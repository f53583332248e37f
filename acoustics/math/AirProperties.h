#pragma once

namespace vornsys::acoustics {

// Speed of sound (m/s) in air of the given temperature (degrees Celsius) and relative
// humidity (percent): dry air scaled by the heat-capacity ratio and molar mass of the
// mixture with water vapour.
double calcSpeedOfSound(double celsius, double humidityPercent);

// Saturation pressure of water vapour (Pa), interpolated linearly between table values
// from 5 to 40 degrees Celsius and extended along the end segments outside them.
double calcWaterVaporPressure(double celsius);

// Air absorption after ISO 9613-1 at the reference pressure, as a level change in dB per
// metre (negative), one per frequency (Hz). False, writing nothing, for a null pointer or
// a count of 0.
bool calcAirLossCoefficients(const double* frequencies, double* coefficients, unsigned long count, double celsius,
                             double humidityPercent);

}  // namespace vornsys::acoustics
