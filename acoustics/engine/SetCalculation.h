#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "acoustics/engine/CalcRequest.h"
#include "acoustics/engine/FieldPointsData.h"
#include "acoustics/math/Arrival.h"
#include "acoustics/math/DataSetImpl.h"

namespace vornsys::acoustics {

// The calculation of one field-point set: the copy of the set, its data set, and one
// arrival list per point. The points are collected and summed chunk by chunk on the
// pool, and a chunk frees its arrivals once they are summed, so only the chunks in
// flight hold arrivals.
struct SetCalculation {
  using ArrivalLists = std::vector<std::pair<unsigned long long, std::vector<Arrival>>>;

  std::uint64_t setId = 0;
  std::shared_ptr<CalcRequest> request;
  std::shared_ptr<FieldPointsData> setData = std::make_shared<FieldPointsData>();
  std::shared_ptr<DataSetImpl> dataSet = std::make_shared<DataSetImpl>();
  ArrivalLists arrivals;
  // Chunks whose completion hasn't run yet; the one that brings it to 0 publishes.
  std::atomic<int> chunksLeft{0};
  // Set when a chunk job failed: the set then keeps its previous result.
  std::atomic<bool> failed{false};
};

}  // namespace vornsys::acoustics
