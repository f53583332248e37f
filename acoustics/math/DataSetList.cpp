/*
 * Keeps field-point records by id and tells registered CalcListeners about new data and about
 * calculation runs. A run may span several steps, and a step counter turns them into one
 * OnCalcStart when the first step begins and one OnCalcEnd when the count drops below one or a
 * cancel resets it. The members take lock_ while they read or change state, and listeners are
 * called with it held.
 */
#include "acoustics/math/DataSetList.h"

#include <vector>

#include "acoustics/engine/CalcListener.h"

namespace vornsys::acoustics {

// Calls a copy of the listener set, so a listener may unregister itself from its callback.
template <typename Call>
void DataSetList::tellListeners(Call call) {
  const std::vector<CalcListener*> listeners(listeners_.begin(), listeners_.end());
  for (CalcListener* listener : listeners) call(*listener);
}

void DataSetList::addData(unsigned long long id, std::shared_ptr<FieldPointsData> record) {
  Lock lock(lock_);
  // Leaves this record as the id's only one, then tells the listeners the id.
  records_[id] = {std::move(record)};
  tellListeners([id](CalcListener& l) { l.OnData(id); });
}

std::shared_ptr<FieldPointsData> DataSetList::getData(unsigned long long id) const {
  Lock lock(lock_);
  const auto found = records_.find(id);
  if (found == records_.end() || found->second.empty()) return {};
  return found->second.front();
}

bool DataSetList::hasData() const {
  Lock lock(lock_);
  return !records_.empty();
}

void DataSetList::onCalcStepStart() {
  Lock lock(lock_);
  if (steps_.load() == 0) tellListeners([](CalcListener& l) { l.OnCalcStart(); });
  ++steps_;
}

bool DataSetList::onCalcStepEnd() {
  Lock lock(lock_);
  // The ends of inner steps only count down. The end that brings the count below one reports a
  // finished run and returns true.
  if (--steps_ >= 1) return false;
  tellListeners([](CalcListener& l) { l.OnCalcEnd(false); });
  return true;
}

void DataSetList::onMaybeCancelSteps() {
  Lock lock(lock_);
  // With no step running, nothing is told, so a repeated cancel reports only once.
  if (steps_.load() <= 0) return;
  steps_ = 0;
  tellListeners([](CalcListener& l) { l.OnCalcEnd(true); });
}

void DataSetList::onAskedCalcEnd(std::uint64_t asked, std::uint64_t covered) {
  Lock lock(lock_);
  tellListeners([asked, covered](CalcListener& l) { l.OnAskedCalcEnd(asked, covered); });
}

void DataSetList::addCalcDataListener(CalcListener* listener) {
  if (listener == nullptr) return;
  Lock lock(lock_);
  listeners_.insert(listener);
}

void DataSetList::removeCalcDataListener(CalcListener* listener) {
  Lock lock(lock_);
  listeners_.erase(listener);
}

}  // namespace vornsys::acoustics
