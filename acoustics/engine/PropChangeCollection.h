#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_set>

#include "acoustics/engine/ChangeVersion.h"
#include "acoustics/engine/PropChange.h"
#include "acoustics/engine/PropChangeListener.h"

namespace vornsys::acoustics {

class PropsChangedListener;

// The engine's record of what changed since the last calculation and when: it listens
// to the change sets registered with it and tells its own listeners after every change.
// It also keeps the engine's change version, which every recorded change advances.
//
// Lock order. Raising a change holds the change set's lock while it reaches this
// collection's lock. So that clearing and registering can never block a change being
// raised, this collection never holds its own lock while it calls into a change set:
// the registered sets are guarded by a separate registration lock, taken only by
// addProp, removeProp and resetChanges and never while the own lock is held. The
// orders are therefore: registration lock, then a change set's lock, then the own lock.
// A listener of this collection must not register or unregister change sets from
// inside onPropsChanged.
class PropChangeCollection : public PropChangeListener {
 public:
  // The change stamp starts at the construction time.
  PropChangeCollection();
  // Stops listening to every change set still registered, which must all still exist:
  // a set that outlives the collection never tells it again.
  ~PropChangeCollection();
  PropChangeCollection(const PropChangeCollection&) = delete;
  PropChangeCollection& operator=(const PropChangeCollection&) = delete;

  // Stamps the time, records the kind, advances the change version and tells every
  // listener, also for a kind already recorded.
  void onPropChange(PropChange::ChangeType kind) override;

  // Stamp 0, recorded kinds cleared and every registered change set's marks cleared.
  void resetChanges();
  bool hasAnythingChanged() const;
  // Steady-clock milliseconds of the last recorded change; 0 after a reset.
  std::uint64_t getChangeStamp() const;
  // The change version; a reset leaves it as it is.
  ChangeVersion& version() { return *version_; }
  const ChangeVersion& version() const { return *version_; }

  void addListener(PropsChangedListener* listener);
  void removeListener(PropsChangedListener* listener);

  // Registers the change set and listens to it; once only however often it is added.
  void addProp(PropChange* changeSet);
  // Unregisters the change set and stops listening to it; its later changes no longer
  // reach this collection's listeners.
  void removeProp(PropChange* changeSet);

  static std::uint64_t nowMilliseconds();

 private:
  mutable std::recursive_timed_mutex lock_;
  std::uint64_t changeStamp_ = 0;
  std::unordered_set<int> recordedKinds_;
  std::unordered_set<PropsChangedListener*> listeners_;
  const std::shared_ptr<ChangeVersion> version_ = std::make_shared<ChangeVersion>();

  std::recursive_timed_mutex registrationLock_;
  std::unordered_set<PropChange*> changeSets_;
};

}  // namespace vornsys::acoustics
