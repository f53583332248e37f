#include "acoustics/engine/PropChange.h"

#include "acoustics/engine/PropChangeListener.h"

namespace vornsys::acoustics {

void PropChange::onPropChange(ChangeType kind) {
  std::lock_guard<std::recursive_timed_mutex> guard(lock_);
  marks_.set(static_cast<size_t>(kind));
  // A listener may add or remove listeners of this set while it is told: walk a copy and
  // skip those removed meanwhile.
  const std::unordered_set<PropChangeListener*> listeners = listeners_;
  for (PropChangeListener* listener : listeners) {
    if (listeners_.count(listener) != 0) listener->onPropChange(kind);
  }
}

void PropChange::resetChanges() {
  std::lock_guard<std::recursive_timed_mutex> guard(lock_);
  marks_.reset();
}

bool PropChange::hasAnythingChanged() const {
  std::lock_guard<std::recursive_timed_mutex> guard(lock_);
  return marks_.any();
}

void PropChange::addListener(PropChangeListener* listener) {
  if (listener == nullptr) return;
  std::lock_guard<std::recursive_timed_mutex> guard(lock_);
  listeners_.insert(listener);
}

void PropChange::removeListener(PropChangeListener* listener) {
  if (listener == nullptr) return;
  std::lock_guard<std::recursive_timed_mutex> guard(lock_);
  listeners_.erase(listener);
}

}  // namespace vornsys::acoustics
