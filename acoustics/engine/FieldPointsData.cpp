/*
 * Guards the result pointer with the data lock; each caller gets its own shared_ptr, which keeps
 * the result alive even after it is replaced.
 */
#include "acoustics/engine/FieldPointsData.h"

namespace vornsys::acoustics {

std::shared_ptr<DataSet> FieldPointsData::getDataSet() const {
  std::lock_guard<std::recursive_timed_mutex> lock(dataLock_);
  return data_;
}

void FieldPointsData::setDataSet(std::shared_ptr<DataSet> data) {
  std::lock_guard<std::recursive_timed_mutex> lock(dataLock_);
  data_ = std::move(data);
}

}  // namespace vornsys::acoustics
