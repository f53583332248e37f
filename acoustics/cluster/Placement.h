#pragma once

#include <mutex>

#include "acoustics/cluster/Orientation.h"
#include "src/Utility/Math/Matrix4x4T.h"
#include "src/Utility/Math/Vector3T.h"

namespace vornsys::acoustics {

// Where an object sits in its parent's frame: location, orientation and the transform
// built from them (with its inverse). Readers on worker threads copy the values through
// the accessors, which take the placement lock.
class Placement {
 public:
  Placement() = default;
  virtual ~Placement() = default;
  // Copies the values (under the source's lock); the copy gets its own lock.
  Placement(const Placement& other);
  Placement& operator=(const Placement& other);

  virtual bool isValidPlacement(const math::Vector3T<double>& location, const Orientation& orientation) const;
  // Stores the matrix and its inverse; a singular matrix throws after the transform
  // was stored, leaving the previous inverse.
  virtual void setTransform(math::Matrix4x4T<double> transform);

  bool setLocation(math::Vector3T<double> location);
  bool setOrientation(const Orientation& orientation);

  math::Vector3T<double> getLocation() const;
  Orientation getOrientation() const;
  math::Matrix4x4T<double> getTransform() const;
  math::Matrix4x4T<double> getTransformInv() const;

  // T(location) x Rx(roll) x Rz(yaw) x Ry(pitch): pitch turns a point first, then yaw,
  // then roll, then the translation moves it.
  math::Matrix4x4T<double> buildTransform(const math::Vector3T<double>& location,
                                          const Orientation& orientation) const;

  std::recursive_timed_mutex& getPlacementLock() const { return placementLock_; }

 protected:
  mutable std::recursive_timed_mutex placementLock_;
  math::Vector3T<double> location_;
  Orientation orientation_;
  math::Matrix4x4T<double> transform_;
  math::Matrix4x4T<double> transformInv_;
};

}  // namespace vornsys::acoustics
