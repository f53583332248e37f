#pragma once

#include "src/Utility/Math/Ray.h"

namespace vornsys::acoustics {

// A surface that blocks direct sound. The engine never owns or deletes one, so there is
// no virtual destructor here; hitTest runs on worker threads.
class ISurface {
 public:
  // True when the ray meets the surface strictly closer than maxDistance.
  virtual bool hitTest(const math::Ray& ray, double maxDistance) const = 0;

 protected:
  ~ISurface() = default;
};

}  // namespace vornsys::acoustics
