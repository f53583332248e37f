#pragma once

#include <string>

namespace vornsys::acoustics {

// Band model of a level: fractional-octave bands, or one band summed over a fixed range.
// Stored and exchanged as the plain number, so values outside the list can occur.
enum Bandwidth : int {
  Broadband = 0,
  Octave = 1,
  ThirdOctave = 3,
  SixthOctave = 6,
  TwelfthOctave = 12,
  TwentyFourthOctave = 24,
  FortyEighthOctave = 48,
  VocalBands = -2,
  AllBands = -1,
};

// The display name of a band model; empty for a value that is not a band model.
std::string bandwidthName(Bandwidth bandwidth);

}  // namespace vornsys::acoustics
