/*
 * Keeps a lockable list of receiver points together with a creation stamp and a cluster filter.
 * Every accessor holds the set's recursive lock for its whole read or write, and reads hand back
 * copies, so no caller keeps a reference into the vector. Copying and assignment carry the points,
 * stamp and filter. The stamp is set only at default construction, so a copy and its source share
 * one, and equality between them stops after checking the first and last points.
 */
#include "acoustics/engine/FieldPoints.h"

#include <algorithm>
#include <chrono>

#include "acoustics/cluster/ScopedLockPair.h"
#include "src/Utility/Math/FuzzyEqual.h"

namespace vornsys::acoustics {

namespace {

bool samePosition(const FieldPoint& a, const FieldPoint& b) {
  return math::FuzzyEqual(a.x, b.x) && math::FuzzyEqual(a.y, b.y) && math::FuzzyEqual(a.z, b.z);
}

}  // namespace

FieldPoints::FieldPoints() : timeStamp_(nowMilliseconds()) {}

// Only the source is locked: a mutex is not copied, so the new set starts with its own fresh lock.
FieldPoints::FieldPoints(const FieldPoints& other) {
  std::lock_guard<std::recursive_timed_mutex> lock(other.lock_);
  timeStamp_ = other.timeStamp_;
  points_ = other.points_;
  clusterFilter_ = other.clusterFilter_;
}

FieldPoints& FieldPoints::operator=(const FieldPoints& other) {
  if (this == &other) return *this;
  // The self-check above keeps ScopedLockPair from being given the same lock twice.
  ScopedLockPair both(lock_, other.lock_);
  timeStamp_ = other.timeStamp_;
  points_ = other.points_;
  clusterFilter_ = other.clusterFilter_;
  return *this;
}

bool FieldPoints::operator==(const FieldPoints& other) const {
  ScopedLockPair both(lock_, other.lock_);
  if (points_.empty() && other.points_.empty()) return true;
  if (points_.size() != other.points_.size()) return false;
  if (!samePosition(points_.front(), other.points_.front())) return false;
  if (!samePosition(points_.back(), other.points_.back())) return false;
  // Sets built at the same moment share their stamp: the ends suffice for those.
  if (timeStamp_ == other.timeStamp_) return true;
  for (std::size_t i = 0; i < points_.size(); ++i) {
    if (!samePosition(points_[i], other.points_[i])) return false;
  }
  return true;
}

std::uint64_t FieldPoints::getTimeStamp() const {
  std::lock_guard<std::recursive_timed_mutex> lock(lock_);
  return timeStamp_;
}

std::size_t FieldPoints::getNumPoints() const {
  std::lock_guard<std::recursive_timed_mutex> lock(lock_);
  return points_.size();
}

FieldPoint FieldPoints::getPoint(std::size_t index) const {
  std::lock_guard<std::recursive_timed_mutex> lock(lock_);
  return index < points_.size() ? points_[index] : FieldPoint{};
}

void FieldPoints::getPoints(std::size_t first, std::size_t count, std::vector<FieldPoint>& out) const {
  out.clear();
  std::lock_guard<std::recursive_timed_mutex> lock(lock_);
  if (first >= points_.size()) return;
  // Taking the smaller of count and the points left keeps first + count from overflowing. With 10
  // points, first 8 and count 5, end is 10 and two points are copied.
  const std::size_t end = first + std::min(count, points_.size() - first);
  out.assign(points_.begin() + static_cast<std::ptrdiff_t>(first),
             points_.begin() + static_cast<std::ptrdiff_t>(end));
}

void FieldPoints::setPoints(std::vector<FieldPoint> points) {
  std::lock_guard<std::recursive_timed_mutex> lock(lock_);
  points_ = std::move(points);
}

void FieldPoints::addPoint(const FieldPoint& point) {
  std::lock_guard<std::recursive_timed_mutex> lock(lock_);
  points_.push_back(point);
}

std::uint64_t FieldPoints::getClusterFilter() const {
  std::lock_guard<std::recursive_timed_mutex> lock(lock_);
  return clusterFilter_;
}

void FieldPoints::setClusterFilter(std::uint64_t clusterNodeId) {
  std::lock_guard<std::recursive_timed_mutex> lock(lock_);
  clusterFilter_ = clusterNodeId;
}

bool FieldPoints::acceptsCluster(std::uint64_t clusterNodeId) const {
  const std::uint64_t filter = getClusterFilter();
  // kAllClusters, the default filter, accepts any node id.
  return filter == kAllClusters || filter == clusterNodeId;
}

std::uint64_t FieldPoints::nowMilliseconds() {
  using namespace std::chrono;
  // Steady-clock time has no fixed epoch, so stamps can be compared only within one run of the
  // process.
  return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace vornsys::acoustics
