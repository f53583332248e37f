#pragma once

#include "tools/vlfgen/SpmModel.h"

namespace vornsys::vlfgen {

// The column's driver type from textbook physics: a rigid circular piston in a narrow
// closed cabinet. Off-axis it follows the baffled-piston law 2*J1(x)/x with
// x = k*a*sin(theta); behind the baffle plane the cabinet shades it, little at low
// frequencies (the box is small against the wavelength) and up to 20 dB at the back at
// high ones. Every band value is the power average over the third-octave band, so the
// piston's sharp nulls become the smooth band levels a measurement would show.
class PistonDriver {
 public:
  static constexpr double kSpeedOfSound = 343.0;      // m/s at 20 degrees C
  static constexpr double kRadius = 0.0185;           // m: a 37 mm cone in a 41 mm pitch
  static constexpr double kCabinetHalfWidth = 0.055;  // m: sets the shading behind the baffle
  static constexpr double kReferenceLevel = 76.0;     // dB SPL at 1 m per band, in the pass band
  static constexpr double kResonance = 180.0;         // Hz, closed-box resonance
  static constexpr double kResonanceQ = 0.7;
  static constexpr double kBreakup = 18000.0;  // Hz, cone break-up roll-off
  static constexpr double kBreakupQ = 0.6;
  static constexpr double kThermalLimit = 12.6;     // power ratio over the reference drive (11 dB)
  static constexpr double kExcursionLimit = 10.0;   // at and below resonance (10 dB)
  static constexpr double kAcousticCentre = 0.008;  // m behind the baffle

  // Exact base-10 third-octave centre of band k (0 = 31.6 Hz, 15 = 1 kHz, 27 = 15.8 kHz).
  static double bandCentre(int band);
  // On-axis band level, dB SPL at 1 m for the reference drive.
  static double onAxisLevel(int band);
  // Band-averaged attenuation, dB (>= 0), at theta degrees off the axis.
  static double attenuation(int band, double thetaDegrees);
  // Largest power ratio over the reference drive: the excursion limit near and below
  // resonance, the thermal limit above it.
  static double limit(int band);
  // Delay of the acoustic centre (behind the baffle) towards theta, seconds.
  static double delay(double thetaDegrees);

  // The polar record of this driver on a grid of the given step.
  static SpmPolar makePolar(int id, float resolutionDegrees);

 private:
  template <typename F>
  static double bandAverage(int band, F powerAt);
};

}  // namespace vornsys::vlfgen
