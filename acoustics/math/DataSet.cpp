/*
 * Stamps each data set at construction with steady-clock milliseconds, which can be compared
 * between data sets but are not a calendar time.
 */
#include "acoustics/math/DataSet.h"

#include <chrono>

namespace vornsys::acoustics {

DataSet::DataSet()
    : creationTime_(static_cast<uint64_t>(
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
              .count())) {}

}  // namespace vornsys::acoustics
