#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace vornsys::acoustics {

class CalcListener;
class FieldPointsData;

// The engine's latest result per field-point set, its calculation listeners, and the
// count of calculation steps in flight, whose first start and last end become the
// listeners' OnCalcStart and OnCalcEnd. Every operation runs under one recursive lock,
// listener calls included: a listener must not wait there for a thread that needs it.
class DataSetList {
 public:
  // Stores the record as the set's only one (replacing an earlier one), then tells every
  // listener OnData(id).
  void addData(unsigned long long id, std::shared_ptr<FieldPointsData> record);
  // The stored record, or an empty pointer.
  std::shared_ptr<FieldPointsData> getData(unsigned long long id) const;
  bool hasData() const;

  void onCalcStepStart();
  // True when this was the last step in flight: the calculation has ended.
  bool onCalcStepEnd();
  // Reports a cancelled calculation once and forgets the steps in flight.
  void onMaybeCancelSteps();
  // Tells every listener OnAskedCalcEnd(asked, covered).
  void onAskedCalcEnd(std::uint64_t asked, std::uint64_t covered);

  // Set semantics; a null listener is ignored.
  void addCalcDataListener(CalcListener* listener);
  void removeCalcDataListener(CalcListener* listener);

 private:
  using Lock = std::lock_guard<std::recursive_timed_mutex>;
  template <typename Call>
  void tellListeners(Call call);

  std::unordered_map<unsigned long long, std::list<std::shared_ptr<FieldPointsData>>> records_;
  std::unordered_set<CalcListener*> listeners_;
  std::atomic<int32_t> steps_{0};
  mutable std::recursive_timed_mutex lock_;
};

}  // namespace vornsys::acoustics
