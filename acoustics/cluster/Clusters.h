#pragma once

#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace vornsys::acoustics {

class LoudspeakerClusterImpl;

// The engine's registered arrays in order of registration, each once.
class Clusters {
 public:
  void addCluster(std::shared_ptr<LoudspeakerClusterImpl> cluster);
  void removeCluster(std::shared_ptr<LoudspeakerClusterImpl> cluster);
  void clearAll();
  // A copy taken under the lock, for walks that must not hold it.
  std::vector<std::shared_ptr<LoudspeakerClusterImpl>> getClusters() const;
  bool empty() const;
  std::size_t size() const;

 private:
  std::vector<std::shared_ptr<LoudspeakerClusterImpl>> clusters_;
  mutable std::recursive_timed_mutex lock_;
  std::set<const LoudspeakerClusterImpl*> held_;
};

}  // namespace vornsys::acoustics
