/*
 * When the token dies, it reports its version as arrived, but only if the change record still
 * exists.
 */
#include "acoustics/engine/IncomingChange.h"

#include "acoustics/engine/ChangeVersion.h"

namespace vornsys::acoustics {

IncomingChange::IncomingChange(std::weak_ptr<ChangeVersion> record, std::uint64_t version)
    : record_(std::move(record)), version_(version) {}

IncomingChange::~IncomingChange() {
  if (auto record = record_.lock()) record->arrived(version_);
}

}  // namespace vornsys::acoustics
