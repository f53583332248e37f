#pragma once

#include "acoustics/engine/PropChange.h"

namespace vornsys::acoustics {

// Hears every change raised on a change set it is registered with.
// Listeners are never owned by the sets they listen to.
class PropChangeListener {
 public:
  virtual void onPropChange(PropChange::ChangeType kind) = 0;

 protected:
  ~PropChangeListener() = default;
};

}  // namespace vornsys::acoustics
