#include "tools/vlfgen/PistonDriver.h"

#include <algorithm>
#include <cmath>

#include "tools/vlfgen/SpmWriter.h"

namespace vornsys::vlfgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kBandSamples = 9;

double PistonPower(double x) {
  if (std::fabs(x) < 1e-9) return 1.0;
  const double d = 2.0 * std::cyl_bessel_j(1.0, x) / x;
  return d * d;
}

// Second-order high-pass (closed box) and low-pass (break-up), power responses.
double HighPassPower(double f) {
  const double x = f / PistonDriver::kResonance;
  const double q = PistonDriver::kResonanceQ;
  return x * x * x * x / ((1 - x * x) * (1 - x * x) + x * x / (q * q));
}

double LowPassPower(double f) {
  const double x = f / PistonDriver::kBreakup;
  const double q = PistonDriver::kBreakupQ;
  return 1.0 / ((1 - x * x) * (1 - x * x) + x * x / (q * q));
}

double WaveNumber(double f) { return 2 * kPi * f / PistonDriver::kSpeedOfSound; }

// Power transmission at theta: the piston in front of the baffle; behind it the value
// at grazing incidence, shaded further by the cabinet.
double DirectionalPower(double f, double thetaDegrees) {
  const double theta = thetaDegrees * kPi / 180.0;
  const double ka = WaveNumber(f) * PistonDriver::kRadius;
  if (thetaDegrees <= 90.0) return PistonPower(ka * std::sin(theta));
  const double kb = WaveNumber(f) * PistonDriver::kCabinetHalfWidth;
  const double shadowDb = 20.0 * kb * kb / (1.0 + kb * kb);
  const double s = std::sin((theta - kPi / 2) / 2);
  return PistonPower(ka) * std::pow(10.0, -shadowDb * 2 * s * s / 10.0);
}

}  // namespace

double PistonDriver::bandCentre(int band) { return 1000.0 * std::pow(10.0, (band - 15) / 10.0); }

template <typename F>
double PistonDriver::bandAverage(int band, F powerAt) {
  const double centre = bandCentre(band);
  double sum = 0;
  for (int i = 0; i < kBandSamples; ++i) {
    const double octaves = -1.0 / 6.0 + (1.0 / 3.0) * i / (kBandSamples - 1);
    sum += powerAt(centre * std::pow(2.0, octaves));
  }
  return sum / kBandSamples;
}

double PistonDriver::onAxisLevel(int band) {
  const double power = bandAverage(band, [](double f) { return HighPassPower(f) * LowPassPower(f); });
  return kReferenceLevel + 10.0 * std::log10(power);
}

double PistonDriver::attenuation(int band, double thetaDegrees) {
  const double power = bandAverage(band, [&](double f) { return DirectionalPower(f, thetaDegrees); });
  return std::max(0.0, -10.0 * std::log10(power));
}

double PistonDriver::limit(int band) {
  // Cone excursion for a constant drive is flat below resonance and falls as 1/f^2
  // above it, so the excursion headroom grows as f^4.
  const double x = bandCentre(band) / kResonance;
  return std::min(kThermalLimit, kExcursionLimit * (1.0 + x * x * x * x));
}

double PistonDriver::delay(double thetaDegrees) {
  return kAcousticCentre * std::cos(thetaDegrees * kPi / 180.0) / kSpeedOfSound;
}

SpmPolar PistonDriver::makePolar(int id, float resolutionDegrees) {
  SpmPolar polar;
  polar.id = id;
  polar.name = "LN24VT driver";
  polar.secondName = "Baffled piston 37 mm";
  polar.resolutionDegrees = resolutionDegrees;
  for (int k = 0; k < SpmPolar::kBands; ++k) {
    // Tables the system keeps but does not read: centre frequencies and the largest
    // band level; the others stay zero.
    polar.bandTables[0][k] = static_cast<float>(bandCentre(k));
    polar.bandTables[1][k] = static_cast<float>(onAxisLevel(k));
    polar.bandTables[2][k] = static_cast<float>(onAxisLevel(k) + 10.0 * std::log10(limit(k)));
    polar.bandTables[3][k] = static_cast<float>(limit(k));
  }
  polar.vector = {static_cast<float>(-kAcousticCentre), 0.0f, 0.0f};

  const double d = static_cast<double>(resolutionDegrees) * 0.017453292519943295 * 57.29577951308232;
  // Whole steps as the reader counts them: a count within rounding of a whole number is
  // that number, so a 3-degree grid keeps its last column.
  const auto wholeSteps = [d](double span) { return static_cast<int>(std::floor(span / d * (1.0 + 1e-9))); };
  const int thetaCount = wholeSteps(180.0) + 1;
  const int phiCount = wholeSteps(360.0);
  // An axisymmetric driver: one run of polar angles serves every azimuth.
  std::vector<float> attenuationRun, delayRun;
  for (int i = 0; i < thetaCount; ++i) {
    for (int k = 0; k < SpmPolar::kBands; ++k) {
      attenuationRun.push_back(static_cast<float>(attenuation(k, i * d)));
      delayRun.push_back(static_cast<float>(delay(i * d)));
    }
  }
  polar.levels.reserve(SpmWriter::gridSize(resolutionDegrees));
  for (int j = 0; j < phiCount; ++j) {
    polar.levels.insert(polar.levels.end(), attenuationRun.begin(), attenuationRun.end());
    polar.delays.insert(polar.delays.end(), delayRun.begin(), delayRun.end());
  }
  return polar;
}

}  // namespace vornsys::vlfgen
