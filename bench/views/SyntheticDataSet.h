#pragma once
// Levels that vary smoothly over the points, for benchmark grids too large to compute:
// what is measured is the handling of a result, not the engine.
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "acoustics/math/DataSet.h"

namespace vornsys::bench {

class SyntheticDataSet : public acoustics::DataSet {
 public:
  explicit SyntheticDataSet(std::size_t count) : count_(count) {}
  void GetSPL(std::vector<std::pair<unsigned long long, double>>& out, acoustics::Bandwidth, double) override {
    out.clear();
    out.reserve(count_);
    for (std::size_t k = 0; k < count_; ++k) out.emplace_back(k, 80.0 + 20.0 * std::sin(double(k) * 1e-3));
  }
  void GetMinMax(double& min, double& max) override { min = 60.0, max = 100.0; }

 private:
  std::size_t count_;
};

}  // namespace vornsys::bench
