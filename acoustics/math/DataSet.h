#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "acoustics/math/Bandwidth.h"

namespace vornsys::acoustics {

// The computed result of one field-point set, read by the coverage maps as one level per
// point for a band model and frequency.
class DataSet {
 public:
  DataSet();
  virtual ~DataSet() = default;

  // Fills out with one (point id, level in dB SPL) pair per point.
  virtual void GetSPL(std::vector<std::pair<unsigned long long, double>>& out, Bandwidth bandwidth,
                      double frequencyHz) = 0;
  // Smallest and largest level of the last GetSPL answer. Several readers may sum one
  // data set at once; the last answer is then whichever came last, so a reader that needs
  // the range of its own answer holds one lock over both calls (for an engine result, the
  // result's data lock, under which the maps sum it).
  virtual void GetMinMax(double& min, double& max) = 0;

  // Steady-clock milliseconds when the data set was made.
  uint64_t getCreationTime() const { return creationTime_; }

 private:
  uint64_t creationTime_;
};

}  // namespace vornsys::acoustics
