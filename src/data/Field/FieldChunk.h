#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "acoustics/engine/FieldPoints.h"
#include "acoustics/engine/FieldPointsData.h"
#include "src/Utility/Math/Matrix4x4T.h"

namespace vornsys::field {

// One grid of receiver points over a surface or an array's side plane, the triangles
// that draw it, and the newest results for it. Four threads touch a chunk (user
// interface, tessellation, engine messages, engine workers): every field is read and
// written under mutex; lock order chunk, then its points, then a result's locks.
struct FieldChunk {
  enum Destination : int { None = 0, SideView = 1, PlanView = 2, AllViews = 3 };
  using Triangle = std::array<std::int32_t, 3>;

  explicit FieldChunk(int destinationValue);

  // Prepares the chunk for a new tessellation: no points, triangles or current result;
  // the pending result, the grid size and the ids stay.
  void Clear();
  // Appends a point with the next process-wide field-point id.
  void AddPoint(double x, double y, double z);
  // Offers a result as the pending one; taken only when it has data newer than what the
  // chunk holds. True when it was taken.
  bool OfferPendingResult(const std::shared_ptr<acoustics::FieldPointsData>& result);
  // Moves a pending result into the current slot; true when there was one.
  bool TakePendingResult();
  // The creation stamp of a result's data set in steady-clock milliseconds; 0 without.
  static std::uint64_t ResultStamp(const std::shared_ptr<acoustics::FieldPointsData>& result);

  std::vector<Triangle> triangles;
  std::int32_t columns = 0;
  std::int32_t rows = 0;
  std::vector<std::int32_t> columnIndices;
  std::vector<std::int32_t> rowIndices;
  std::int32_t destination;
  const std::uint64_t id;
  std::uint64_t clusterFilter = acoustics::FieldPoints::kAllClusters;
  acoustics::FieldPoints fieldPoints;
  std::shared_ptr<acoustics::FieldPointsData> currentResult;
  std::shared_ptr<acoustics::FieldPointsData> pendingResult;
  math::Mat4 transform;
  mutable std::recursive_timed_mutex mutex;
};

}  // namespace vornsys::field
