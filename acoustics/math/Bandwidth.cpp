/*
 * Gives the display name of each band model. A value outside the enumeration can occur because the
 * model is stored as a plain number; it falls through the switch to an empty string.
 */
#include "acoustics/math/Bandwidth.h"

namespace vornsys::acoustics {

std::string bandwidthName(Bandwidth bandwidth) {
  switch (bandwidth) {
    case Broadband:
      return "Broadband";
    case Octave:
      return "Octave";
    case ThirdOctave:
      return "1/3 Octave";
    case SixthOctave:
      return "1/6 Octave";
    case TwelfthOctave:
      return "1/12 Octave";
    case TwentyFourthOctave:
      return "1/24 Octave";
    case FortyEighthOctave:
      return "1/48 Octave";
    case VocalBands:
      return "Vocal Bands";
    case AllBands:
      return "All Bands";
  }
  return {};
}

}  // namespace vornsys::acoustics
