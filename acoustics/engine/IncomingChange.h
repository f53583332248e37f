#pragma once

#include <cstdint>
#include <memory>

namespace vornsys::acoustics {

class ChangeVersion;

// A change on its way to an engine, announced with ChangeVersion::announce: its version
// stays unsettled while this lives. Whoever carries the change lets go of it once the
// change has been handed to the engine, or dropped on the way. It may outlive the engine:
// it then holds back nothing.
class IncomingChange {
 public:
  IncomingChange(std::weak_ptr<ChangeVersion> record, std::uint64_t version);
  ~IncomingChange();
  IncomingChange(const IncomingChange&) = delete;
  IncomingChange& operator=(const IncomingChange&) = delete;

  std::uint64_t version() const { return version_; }

 private:
  const std::weak_ptr<ChangeVersion> record_;
  const std::uint64_t version_;
};

}  // namespace vornsys::acoustics
