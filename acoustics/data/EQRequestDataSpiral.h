/*
 * Carries the inputs of a spiral-beam EQ lookup: EQSpiral matches the module count exactly and
 * snaps the incident angle, opening angle and distance to their nearest stored keys.
 */
#pragma once

#include "acoustics/data/IEQRequestData.h"

namespace vornsys::acoustics {

// Request of the asymmetric spiral beam.
class EQRequestDataSpiral : public IEQRequestData {
 public:
  EQRequestDataSpiral() = default;
  EQRequestDataSpiral(int modulesValue, double incidentAngleValue, double openAngleValue, double distanceValue)
      : modules(modulesValue),
        incidentAngle(incidentAngleValue),
        openAngle(openAngleValue),
        distance(distanceValue) {}

  int modules = 0;
  double incidentAngle = 0.0;  // degrees
  double openAngle = 0.0;      // degrees
  double distance = 0.0;       // metres
};

}  // namespace vornsys::acoustics
