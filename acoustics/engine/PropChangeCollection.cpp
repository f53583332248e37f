#include "acoustics/engine/PropChangeCollection.h"

#include <chrono>

#include "acoustics/engine/PropsChangedListener.h"

namespace vornsys::acoustics {

using Guard = std::lock_guard<std::recursive_timed_mutex>;

PropChangeCollection::PropChangeCollection() : changeStamp_(nowMilliseconds()) {}

PropChangeCollection::~PropChangeCollection() {
  Guard registration(registrationLock_);
  for (PropChange* changeSet : changeSets_) changeSet->removeListener(this);
}

std::uint64_t PropChangeCollection::nowMilliseconds() {
  const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count());
}

void PropChangeCollection::onPropChange(PropChange::ChangeType kind) {
  Guard guard(lock_);
  changeStamp_ = nowMilliseconds();
  recordedKinds_.insert(static_cast<int>(kind));
  // Before the listeners hear of it: a calculation they start reads a version that
  // includes the change.
  version_->advance();
  // A listener may add or remove listeners while it is told: walk a copy and skip those
  // removed meanwhile.
  const std::unordered_set<PropsChangedListener*> listeners = listeners_;
  for (PropsChangedListener* listener : listeners) {
    if (listeners_.count(listener) != 0) listener->onPropsChanged(*this);
  }
}

void PropChangeCollection::resetChanges() {
  {
    Guard guard(lock_);
    changeStamp_ = 0;
    recordedKinds_.clear();
  }
  // The own lock is released first: a change being raised holds its set's lock while it
  // waits for the own lock. A change recorded between the two steps stays recorded; only
  // its set's mark may be cleared, and the engine reads the recorded kinds, not the marks.
  Guard registration(registrationLock_);
  for (PropChange* changeSet : changeSets_) changeSet->resetChanges();
}

bool PropChangeCollection::hasAnythingChanged() const {
  Guard guard(lock_);
  return !recordedKinds_.empty();
}

std::uint64_t PropChangeCollection::getChangeStamp() const {
  Guard guard(lock_);
  return changeStamp_;
}

void PropChangeCollection::addListener(PropsChangedListener* listener) {
  if (listener == nullptr) return;
  Guard guard(lock_);
  listeners_.insert(listener);
}

void PropChangeCollection::removeListener(PropsChangedListener* listener) {
  if (listener == nullptr) return;
  Guard guard(lock_);
  listeners_.erase(listener);
}

void PropChangeCollection::addProp(PropChange* changeSet) {
  if (changeSet == nullptr) return;
  Guard registration(registrationLock_);
  changeSets_.insert(changeSet);
  changeSet->addListener(this);
}

void PropChangeCollection::removeProp(PropChange* changeSet) {
  if (changeSet == nullptr) return;
  Guard registration(registrationLock_);
  changeSets_.erase(changeSet);
  // Waits for a change the set is raising on another thread; that change only needs the
  // own lock, which is free here, so it completes.
  changeSet->removeListener(this);
}

}  // namespace vornsys::acoustics
