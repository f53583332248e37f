#pragma once

#include "acoustics/data/IEQRequestData.h"

namespace vornsys::acoustics {

// Request of the symmetric spread beam.
class EQRequestDataSpread : public IEQRequestData {
 public:
  EQRequestDataSpread() = default;
  EQRequestDataSpread(bool shadingValue, double angleDegValue, int modulesValue)
      : shading(shadingValue), angleDeg(angleDegValue), modules(modulesValue) {}

  bool shading = false;   // the beam's smoothing switch
  double angleDeg = 0.0;  // spread angle, degrees
  int modules = 0;        // modules in the column
};

}  // namespace vornsys::acoustics
