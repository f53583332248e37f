#pragma once

#include <string>

#include "tools/vlfgen/SpmModel.h"

namespace vornsys::vlfgen {

// Serialises an acoustic model to the bytes of the acoustic-model entry.
class SpmWriter {
 public:
  static std::string write(const SpmModel& model);
  // Grid values of a polar: 28 x (trunc(180/d) + 1) x trunc(360/d), d the resolution
  // as float, turned into radians and back, as the readers compute it.
  static size_t gridSize(float resolutionDegrees);
};

}  // namespace vornsys::vlfgen
