#pragma once

#include <string>

namespace vornsys::vlfgen {

// The two beam-EQ tables of the LN24VT as XML text, covering every key its beams can
// ask for: shading on and off, 1 to 3 modules, spread 0 to 40 degrees (the largest
// spread any column allows); for the spiral 1 to 3 modules, incident angles -30 to 70,
// opening angles 0 to 80 degrees and distances 2 to 60 m (nearest keys cover the rest).
//
// What the values do: a straight column of length L sums coherently at high frequencies
// over a longer near field than at low ones, so far out the highs come up relative to the
// lows. The array EQ answers that with a shelf of "BoostOrCut" dB (lows kept, highs cut),
// its corner "LowCutFreq" near c / L (where the column starts to control its pattern)
// and "Tilt" setting its steepness. Spreading, shading (a shorter effective column) and
// a wide spiral opening all weaken the coherent build-up, so they lower the shelf and
// raise its corner; more modules lengthen the column and deepen it.
class BeamEqTables {
 public:
  static std::string spreadXml();
  static std::string spiralXml();

  // The values written, for tests that check the intent.
  struct Values {
    double lowCut, tilt, boostOrCut;
  };
  static Values spread(bool shading, int modules, int angleDegrees);
  static Values spiral(int modules, int incidentDegrees, int openDegrees, int metres);
};

}  // namespace vornsys::vlfgen
