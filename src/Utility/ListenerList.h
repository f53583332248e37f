#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace vornsys {

// Listeners of a broadcast, in registration order, never owned. Null and repeated
// registrations are ignored, so each listener is told at most once per broadcast.
template <typename Listener>
class ListenerList {
 public:
  void add(Listener* listener) {
    if (listener == nullptr || contains(listener)) return;
    listeners_.push_back(listener);
  }

  void remove(Listener* listener) {
    if (listener == nullptr) return;
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
  }

  bool contains(Listener* listener) const {
    return std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end();
  }

  std::size_t size() const { return listeners_.size(); }

  // Calls tell(listener) for each listener, first registered first. Walks by index, so a
  // listener that registers another while being told cannot invalidate the walk.
  template <typename Tell>
  void forEach(Tell tell) const {
    for (std::size_t i = 0; i < listeners_.size(); ++i) tell(listeners_[i]);
  }

 private:
  std::vector<Listener*> listeners_;
};

}  // namespace vornsys
