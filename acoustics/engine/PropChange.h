#pragma once

#include <bitset>
#include <mutex>
#include <unordered_set>

namespace vornsys::acoustics {

class PropChangeListener;

// The change set of an object whose changes affect calculated results: one mark per
// kind of change and the listeners that hear every change.
class PropChange {
 public:
  // Positions in the 32-bit mark set; 0 and 9 are never raised. The names carry a prefix
  // so they don't hide class names (Environment) inside classes that derive from this one.
  enum ChangeType : int {
    ChangeClusterAdded = 1,
    ChangeClusterRemoved = 2,
    ChangeSurfaceAdded = 3,
    ChangeSurfaceRemoved = 4,
    ChangeModuleAdded = 5,
    ChangeModuleRemoved = 6,
    ChangeMute = 7,
    ChangeGain = 8,
    ChangeDelay = 10,
    ChangeBeam = 11,
    ChangeTransform = 12,
    ChangeEnvironment = 13,
    ChangeFieldPoints = 14,
  };

  PropChange() = default;
  PropChange(const PropChange&) = delete;
  PropChange& operator=(const PropChange&) = delete;
  virtual ~PropChange() = default;

  // Marks the kind and tells every listener, also when the kind was already marked.
  // A kind of 32 or more throws std::out_of_range before anything is marked or told.
  void onPropChange(ChangeType kind);
  void resetChanges();
  bool hasAnythingChanged() const;

  void addListener(PropChangeListener* listener);
  void removeListener(PropChangeListener* listener);

 private:
  std::bitset<32> marks_;
  std::unordered_set<PropChangeListener*> listeners_;
  // Held while the listeners run, so a listener that is removed is never called after
  // removeListener has returned.
  mutable std::recursive_timed_mutex lock_;
};

}  // namespace vornsys::acoustics
