#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <set>

namespace vornsys::acoustics {

class IncomingChange;

// An engine's change version: one number that advances with every change the calculated
// levels depend on, whichever road the change takes. A change the engine records itself
// advances it as it happens. A change made elsewhere and still on its way (field points
// being built on another thread) advances it when it is made, and keeps it from being
// settled until it has been handed over: a calculation that reads its inputs meanwhile
// does not cover it, however early the change was made.
//
// The numbers come from one count for the whole process, and a new record starts past
// every number given out before it, so the versions of an engine replaced since never
// reach those of its successor. Owned by a shared pointer (the announced changes refer to
// it weakly).
class ChangeVersion : public std::enable_shared_from_this<ChangeVersion> {
 public:
  ChangeVersion();
  ChangeVersion(const ChangeVersion&) = delete;
  ChangeVersion& operator=(const ChangeVersion&) = delete;

  // A change that has arrived: the version advances past it. Returns the new version.
  std::uint64_t advance();
  // A change made elsewhere that is on its way: the version advances past it now, and
  // stays unsettled from there on while the token lives. Whoever carries the change lets
  // go of the token once the change has been handed over, or dropped on the way.
  std::shared_ptr<IncomingChange> announce();
  // The newest version: every change made so far, arrived or not.
  std::uint64_t newest() const;
  // The newest version up to which every change has arrived: what a calculation that
  // reads its inputs now covers.
  std::uint64_t settled() const;

 private:
  friend class IncomingChange;
  void arrived(std::uint64_t version);

  mutable std::mutex mutex_;
  std::uint64_t newest_;
  // Versions announced and not yet arrived.
  std::set<std::uint64_t> onTheirWay_;
};

}  // namespace vornsys::acoustics
