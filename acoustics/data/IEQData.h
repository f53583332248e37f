#pragma once

#include "acoustics/data/EQCoefficients.h"
#include "acoustics/data/IEQRequestData.h"

namespace vornsys::acoustics {

// A beam-EQ table. Filled once while its archive is read, then only read, from any
// thread; models copied from the catalogue share it.
class IEQData {
 public:
  virtual ~IEQData() = default;
  virtual EQCoefficients getCoeffcients(IEQRequestData* request) = 0;
};

}  // namespace vornsys::acoustics
