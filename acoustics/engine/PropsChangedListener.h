#pragma once

namespace vornsys::acoustics {

class PropChangeCollection;

// Hears the change collection after every change it records (the engine facade).
class PropsChangedListener {
 public:
  virtual void onPropsChanged(PropChangeCollection& changes) = 0;

 protected:
  ~PropsChangedListener() = default;
};

}  // namespace vornsys::acoustics
