#pragma once

#include <cstdint>
#include <vector>

#include "src/Utility/Math/Vector3T.h"

namespace vornsys::acoustics {

// One outline face of a cabinet drawing: the drawing attribute and its corners in order.
class DXFFace {
 public:
  DXFFace() = default;
  DXFFace(int32_t attributeValue, std::vector<math::Vector3T<double>> pointsValue)
      : attribute(attributeValue), points(std::move(pointsValue)) {}
  virtual ~DXFFace() = default;
  DXFFace(const DXFFace&) = default;
  DXFFace& operator=(const DXFFace&) = default;
  DXFFace(DXFFace&&) = default;
  DXFFace& operator=(DXFFace&&) = default;

  int32_t attribute = 0;
  std::vector<math::Vector3T<double>> points;
};

}  // namespace vornsys::acoustics
