#pragma once

namespace vornsys::acoustics {

// A beam-EQ table's answer; three zeros mean the table holds nothing for the request.
struct EQCoefficients {
  double lowCut = 0.0;      // Hz ("LowCutFreq")
  double tilt = 0.0;        // ("Tilt")
  double boostOrCut = 0.0;  // dB ("BoostOrCut")
};

}  // namespace vornsys::acoustics
