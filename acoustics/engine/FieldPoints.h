#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "acoustics/engine/FieldPoint.h"

namespace vornsys::acoustics {

// A set of receiver points handed to the engine under a caller-chosen id, optionally
// restricted to one cluster. Every read and write of the points goes through the set's
// own lock, because the engine's workers read a set while its owner may replace it.
class FieldPoints {
 public:
  static constexpr std::uint64_t kAllClusters = ~std::uint64_t(0);

  FieldPoints();
  virtual ~FieldPoints() = default;
  FieldPoints(const FieldPoints& other);
  FieldPoints& operator=(const FieldPoints& other);

  // Cheap first: sizes, then first and last points, then the stamp, and only then every
  // point. Ids and the cluster filter take no part; comparing a set with itself throws.
  bool operator==(const FieldPoints& other) const;
  bool operator!=(const FieldPoints& other) const { return !(*this == other); }

  std::uint64_t getTimeStamp() const;
  std::size_t getNumPoints() const;
  // A point outside the set reads as a default point.
  FieldPoint getPoint(std::size_t index) const;
  // Copies the points [first, first + count) that exist into out (cleared first).
  void getPoints(std::size_t first, std::size_t count, std::vector<FieldPoint>& out) const;
  void setPoints(std::vector<FieldPoint> points);
  void addPoint(const FieldPoint& point);

  std::uint64_t getClusterFilter() const;
  void setClusterFilter(std::uint64_t clusterNodeId);
  bool acceptsCluster(std::uint64_t clusterNodeId) const;

  std::recursive_timed_mutex& getLock() const { return lock_; }

  static std::uint64_t nowMilliseconds();

 private:
  std::uint64_t timeStamp_;
  mutable std::recursive_timed_mutex lock_;
  std::vector<FieldPoint> points_;
  std::uint64_t clusterFilter_ = kAllClusters;
};

}  // namespace vornsys::acoustics
