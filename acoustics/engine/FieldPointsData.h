#pragma once

#include <memory>
#include <mutex>

#include "acoustics/engine/FieldPoints.h"

namespace vornsys::acoustics {

class DataSet;

// A field-point set together with the result computed for it: what the engine stores
// per set and hands out through GetData. The data lock guards only the result.
class FieldPointsData : public FieldPoints {
 public:
  FieldPointsData() = default;
  // Takes another set's stamp, points and filter; the result stays as it is.
  using FieldPoints::operator=;

  std::shared_ptr<DataSet> getDataSet() const;
  void setDataSet(std::shared_ptr<DataSet> data);

  std::recursive_timed_mutex& getDataLock() const { return dataLock_; }

 private:
  std::shared_ptr<DataSet> data_;
  mutable std::recursive_timed_mutex dataLock_;
};

}  // namespace vornsys::acoustics
