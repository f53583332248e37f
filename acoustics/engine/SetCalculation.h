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

// The calculation of one field-point set: the copy of the set and its data set. The
// points are collected and summed chunk by chunk on the pool, each point's arrivals made
// and summed at once in the pool thread's own rows, so no arrivals are held.
struct SetCalculation {
  using ArrivalLists = std::vector<std::pair<unsigned long long, std::vector<Arrival>>>;

  std::uint64_t setId = 0;
  std::shared_ptr<CalcRequest> request;
  std::shared_ptr<FieldPointsData> setData = std::make_shared<FieldPointsData>();
  std::shared_ptr<DataSetImpl> dataSet = std::make_shared<DataSetImpl>();
  // Points of the set copy, read when the chunks are queued.
  std::size_t pointCount = 0;
  // Chunks whose completion hasn't run yet; the one that brings it to 0 publishes.
  std::atomic<int> chunksLeft{0};
  // Set when a chunk job failed: the set then keeps its previous result.
  std::atomic<bool> failed{false};
};

}  // namespace vornsys::acoustics
