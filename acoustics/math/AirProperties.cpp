/*
 * Air models for the calculation: the speed of sound from temperature and humidity, which uses the
 * interpolated water-vapour pressure to get the vapour's mole fraction, and per-frequency
 * absorption coefficients. The functions are free and share no state.
 */
#include "acoustics/math/AirProperties.h"

#include <cmath>

namespace vornsys::acoustics {

namespace {

constexpr double kPascalsToAtmospheres = 9.869232667160129e-6;
constexpr double kDryAirFactor = 4.551294949163998;  // sqrt(29 / 1.4): h = 0 gives c0

// Guards both divisions in calcSpeedOfSound: a zero on either side gives 0 instead of a division
// by zero.
double ratioOrZero(double numerator, double denominator) {
  return numerator == 0.0 || denominator == 0.0 ? 0.0 : numerator / denominator;
}

}  // namespace

double calcSpeedOfSound(double celsius, double humidityPercent) {
  const double dry = 331.45 * std::sqrt((celsius + 273.15) / 273.15);
  // Exactly 0 percent skips the mixture terms. With them, h = 0 gives gamma 7/5 and molar mass 29,
  // so the result would equal dry anyway.
  if (humidityPercent == 0.0) return dry;
  // Mole fraction of water vapour.
  const double h = humidityPercent * 0.01 * calcWaterVaporPressure(celsius) * kPascalsToAtmospheres;
  const double gamma = ratioOrZero(7.0 + h, 5.0 + h);
  const double molarMass = 29.0 - 11.0 * h;
  const double ratio = ratioOrZero(gamma, molarMass);
  return dry * kDryAirFactor * (ratio == 0.0 ? 0.0 : std::sqrt(ratio));
}

double calcWaterVaporPressure(double celsius) {
  struct Point {
    double celsius, pascals;
  };
  static const Point kTable[] = {{5, 872}, {10, 1228}, {15, 1705}, {20, 2338}, {30, 4243}, {40, 7376}};
  constexpr int kLast = sizeof(kTable) / sizeof(kTable[0]) - 1;
  int segment = 0;
  while (segment + 1 < kLast && celsius >= kTable[segment + 1].celsius) ++segment;
  const Point& a = kTable[segment];
  const Point& b = kTable[segment + 1];
  return a.pascals + (celsius - a.celsius) * (b.pascals - a.pascals) / (b.celsius - a.celsius);
}

bool calcAirLossCoefficients(const double* frequencies, double* coefficients, unsigned long count, double celsius,
                             double humidityPercent) {
  // Rejected before anything is written, so coefficients keeps its old contents.
  if (frequencies == nullptr || coefficients == nullptr || count == 0) return false;
  constexpr double kReferenceKelvin = 293.15;
  constexpr double kInverseReferenceKelvin = 1.0 / kReferenceKelvin;
  constexpr double kTriplePointKelvin = 273.16;
  const double t = celsius + 273.15;
  const double relative = t * kInverseReferenceKelvin;
  // Molar concentration of water vapour, percent.
  const double c = -6.8346 * std::pow(kTriplePointKelvin / t, 1.261) + 4.6151;
  const double h = humidityPercent * std::pow(10.0, c);
  // Relaxation frequencies of oxygen and nitrogen.
  const double frO = 24.0 + 40400.0 * h * (0.02 + h) / (0.391 + h);
  const double frN =
      std::pow(relative, -0.5) * (9.0 + 280.0 * h * std::exp(-4.17 * (std::pow(relative, -1.0 / 3.0) - 1.0)));
  const double classical = 1.84e-11 * std::sqrt(relative);
  const double molecular = std::pow(relative, -2.5);
  const double oxygen = 0.01275 * std::exp(-2239.1 / t);
  const double nitrogen = 0.1068 * std::exp(-3352.0 / t);
  // Everything above depends only on temperature and humidity, so each frequency costs only its
  // square and the two relaxation terms.
  for (unsigned long i = 0; i < count; ++i) {
    const double f2 = frequencies[i] * frequencies[i];
    coefficients[i] =
        -8.686 * f2 * (classical + molecular * (oxygen / (frO + f2 / frO) + nitrogen / (frN + f2 / frN)));
  }
  return true;
}

}  // namespace vornsys::acoustics
