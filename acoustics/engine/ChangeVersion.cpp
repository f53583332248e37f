/*
 * Versions come from one process-wide atomic count. Announced versions that have not yet arrived
 * sit in an ordered set, and settled is the version just below the oldest of them.
 */
#include "acoustics/engine/ChangeVersion.h"

#include <atomic>

#include "acoustics/engine/IncomingChange.h"

namespace vornsys::acoustics {

namespace {

std::uint64_t NextNumber() {
  static std::atomic<std::uint64_t> count{0};
  return ++count;
}

}  // namespace

ChangeVersion::ChangeVersion() : newest_(NextNumber()) {}

std::uint64_t ChangeVersion::advance() {
  std::lock_guard<std::mutex> lock(mutex_);
  newest_ = NextNumber();
  return newest_;
}

std::shared_ptr<IncomingChange> ChangeVersion::announce() {
  std::lock_guard<std::mutex> lock(mutex_);
  newest_ = NextNumber();
  onTheirWay_.insert(newest_);
  return std::make_shared<IncomingChange>(weak_from_this(), newest_);
}

std::uint64_t ChangeVersion::newest() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return newest_;
}

std::uint64_t ChangeVersion::settled() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Example: version 5 is announced and still pending, and newest is 8; settled is 4, so a
  // calculation reading its inputs now covers nothing from 5 on.
  return onTheirWay_.empty() ? newest_ : *onTheirWay_.begin() - 1;
}

void ChangeVersion::arrived(std::uint64_t version) {
  std::lock_guard<std::mutex> lock(mutex_);
  onTheirWay_.erase(version);
}

}  // namespace vornsys::acoustics
