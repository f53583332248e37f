/*
 * Keeps an object's location and Euler orientation under a recursive lock, together with a
 * transform matrix and its inverse. Each setter that changes a value rebuilds the transform from
 * both values and inverts it. The validity hook only reports: its answer is returned, but the new
 * value is stored either way. Copy construction takes only the source's lock, and assignment
 * copies into locals under the source's lock before taking its own, so no two placement locks are
 * held together.
 */
#include "acoustics/cluster/Placement.h"

#include "src/Utility/Math/FuzzyEqual.h"

namespace vornsys::acoustics {

using Lock = std::lock_guard<std::recursive_timed_mutex>;

// Only the source is locked; the object under construction cannot yet be seen by another thread.
Placement::Placement(const Placement& other) {
  Lock lock(other.placementLock_);
  location_ = other.location_;
  orientation_ = other.orientation_;
  transform_ = other.transform_;
  transformInv_ = other.transformInv_;
}

Placement& Placement::operator=(const Placement& other) {
  if (this == &other) return *this;
  // The locals let the source's lock be released before this object's lock is taken, so two
  // placements assigned to each other in opposite directions cannot wait on one another.
  math::Vector3T<double> location;
  Orientation orientation;
  math::Matrix4x4T<double> transform, inverse;
  {
    Lock lock(other.placementLock_);
    location = other.location_;
    orientation = other.orientation_;
    transform = other.transform_;
    inverse = other.transformInv_;
  }
  Lock lock(placementLock_);
  location_ = location;
  orientation_ = orientation;
  transform_ = transform;
  transformInv_ = inverse;
  return *this;
}

// The base hook accepts every location and orientation; a subclass can override it to report
// otherwise.
bool Placement::isValidPlacement(const math::Vector3T<double>&, const Orientation&) const { return true; }

void Placement::setTransform(math::Matrix4x4T<double> transform) {
  Lock lock(placementLock_);
  transform_ = transform;
  // The inverse is recomputed from the argument on every call, never updated incrementally.
  transformInv_ = transform.Inverse();
}

bool Placement::setLocation(math::Vector3T<double> location) {
  Lock lock(placementLock_);
  // An unchanged location returns true without asking the hook or rebuilding the matrices.
  if (location == location_) return true;  // fuzzy, per coordinate
  const bool ok = isValidPlacement(location, orientation_);
  // Stored even when the hook objects: the hook only reports.
  location_ = location;
  setTransform(buildTransform(location_, orientation_));
  return ok;
}

bool Placement::setOrientation(const Orientation& orientation) {
  Lock lock(placementLock_);
  // Each angle is compared on its own with FuzzyEqual, so a change of any one angle triggers a
  // rebuild.
  if (math::FuzzyEqual(orientation.roll, orientation_.roll) &&
      math::FuzzyEqual(orientation.pitch, orientation_.pitch) &&
      math::FuzzyEqual(orientation.yaw, orientation_.yaw)) {
    return true;
  }
  const bool ok = isValidPlacement(location_, orientation);
  orientation_.roll = orientation.roll;
  orientation_.pitch = orientation.pitch;
  orientation_.yaw = orientation.yaw;
  setTransform(buildTransform(location_, orientation_));
  return ok;
}

math::Vector3T<double> Placement::getLocation() const {
  Lock lock(placementLock_);
  return location_;
}

Orientation Placement::getOrientation() const {
  Lock lock(placementLock_);
  return orientation_;
}

math::Matrix4x4T<double> Placement::getTransform() const {
  Lock lock(placementLock_);
  return transform_;
}

math::Matrix4x4T<double> Placement::getTransformInv() const {
  Lock lock(placementLock_);
  return transformInv_;
}

math::Matrix4x4T<double> Placement::buildTransform(const math::Vector3T<double>& location,
                                                   const Orientation& orientation) const {
  using M = math::Matrix4x4T<double>;
  M m = M::RotationY(orientation.pitch);
  m = M::RotationZ(orientation.yaw) * m;
  m = M::RotationX(orientation.roll) * m;
  // The translation is applied last, so the rotations turn the object about its own origin before
  // it is moved to its location.
  return M::Translation(location) * m;
}

}  // namespace vornsys::acoustics
