#pragma once

#include <string>

#include "acoustics/data/EQRequestDataSpiral.h"
#include "acoustics/data/EQRequestDataSpread.h"
#include "acoustics/data/LoudspeakerImpl.h"
#include "acoustics/math/Polar.h"

namespace vornsys::testing {

// Uses what a loaded loudspeaker model offers, as the clusters and the beams would: a
// copy, every polar's directivity in three directions, both beam-EQ requests of every
// table, the bounds. Shared by the suite's mutation run and the libFuzzer target, so both
// reach the same code. Returns what did not hold, empty when everything did.
inline std::string ExerciseLoudspeaker(const acoustics::LoudspeakerImpl& model) {
  acoustics::LoudspeakerImpl copy(model);
  for (const auto& polar : copy.getPolars()) {
    for (const math::Vector3T<double>& v : {math::Vector3T<double>(1, 0, 0), {0.3, -0.2, 0.9}, {-1, 0, 0}}) {
      const size_t bands = polar->getDirectivity(v).values().size();
      if (bands != 28u) return "a directivity of " + std::to_string(bands) + " bands, not 28";
    }
  }
  for (const auto& [algorithm, table] : copy.getBeamEQTables()) {
    if (!table) continue;
    acoustics::EQRequestDataSpread spread(true, 17.0, 2);
    acoustics::EQRequestDataSpiral spiral(3, 20.0, 30.0, 15.0);
    table->getCoeffcients(&spread);
    table->getCoeffcients(&spiral);
  }
  copy.getBounds();
  return std::string();
}

}  // namespace vornsys::testing
