#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

namespace vornsys::acoustics {

// What the jobs of one calculation request share.
struct CalcRequest {
  // The change collection's stamp when the request was made; the settle wait starts here.
  std::uint64_t changeStamp = 0;
  // Steps and results of a request count only while its generation is current: a
  // cancellation moves the engine to the next generation, so late completions of
  // cancelled jobs can neither close steps of a newer calculation nor publish.
  std::uint64_t generation = 0;
  bool wait = false;
  // Whether the top job waits for changes to settle before it starts: automatic
  // calculation does, and so does a calculation asked for that starts again after a
  // change; a calculation asked for with automatic calculation off starts at once.
  bool settle = false;

  // Ids of the jobs a waiting request must see end; pool threads append while the
  // requesting thread walks it.
  void addJobId(std::uint64_t id) {
    std::lock_guard<std::mutex> lock(jobIdsLock);
    jobIds.push_back(id);
  }
  bool jobIdAt(std::size_t index, std::uint64_t& id) const {
    std::lock_guard<std::mutex> lock(jobIdsLock);
    if (index >= jobIds.size()) return false;
    id = jobIds[index];
    return true;
  }

 private:
  mutable std::mutex jobIdsLock;
  std::vector<std::uint64_t> jobIds;
};

}  // namespace vornsys::acoustics
