/*
 * Holds an ordered list of shared clusters under a recursive mutex, together with a set of their
 * raw pointers. The set lets a repeated add be detected without a scan, and both containers always
 * change together.
 */
#include "acoustics/cluster/Clusters.h"

#include <algorithm>

namespace vornsys::acoustics {

void Clusters::addCluster(std::shared_ptr<LoudspeakerClusterImpl> cluster) {
  std::lock_guard<std::recursive_timed_mutex> lock(lock_);
  // A null cluster, or one already held, is ignored.
  if (!cluster || held_.count(cluster.get()) != 0) return;
  held_.insert(cluster.get());
  clusters_.push_back(std::move(cluster));
}

void Clusters::removeCluster(std::shared_ptr<LoudspeakerClusterImpl> cluster) {
  std::lock_guard<std::recursive_timed_mutex> lock(lock_);
  const auto found = std::find(clusters_.begin(), clusters_.end(), cluster);
  if (found == clusters_.end()) return;
  held_.erase(cluster.get());
  clusters_.erase(found);
}

void Clusters::clearAll() {
  std::lock_guard<std::recursive_timed_mutex> lock(lock_);
  clusters_.clear();
  held_.clear();
}

std::vector<std::shared_ptr<LoudspeakerClusterImpl>> Clusters::getClusters() const {
  std::lock_guard<std::recursive_timed_mutex> lock(lock_);
  // Returns a copy, so callers can walk the list without holding the lock.
  return clusters_;
}

bool Clusters::empty() const {
  std::lock_guard<std::recursive_timed_mutex> lock(lock_);
  return clusters_.empty();
}

std::size_t Clusters::size() const {
  std::lock_guard<std::recursive_timed_mutex> lock(lock_);
  return clusters_.size();
}

}  // namespace vornsys::acoustics
