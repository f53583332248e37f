#include "acoustics/cluster/HardwareComponentImpl.h"

#include <algorithm>

namespace vornsys::acoustics {

math::BBoxT<double> HardwareComponentImpl::getBounds() const {
  const math::Matrix4x4T<double> transform = getTransform();
  // Only the two corners are mapped; the box spanned by them is the answer.
  return math::BBoxT<double>(transform.TransformPoint(box_.min), transform.TransformPoint(box_.max));
}

math::BBoxT<double> HardwareComponentImpl::calcBoundsFromDXFFaces(const std::vector<DXFFace>& faces) {
  // Min and max over every point. Growing the all-zero "empty" box point by point would
  // drop a first corner at the origin, so the first point starts the box itself.
  bool any = false;
  math::Vector3T<double> lo, hi;
  for (const auto& face : faces) {
    for (const auto& p : face.points) {
      if (!any) {
        lo = hi = p;
        any = true;
        continue;
      }
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
  }
  return any ? math::BBoxT<double>(lo, hi) : math::BBoxT<double>();
}

void HardwareComponentImpl::setDXFFaces(const std::vector<DXFFace>& faces) {
  faces_.clear();
  const math::BBoxT<double> drawing = calcBoundsFromDXFFaces(faces);
  bool anyPoint = false;
  for (const auto& face : faces) anyPoint = anyPoint || !face.points.empty();
  const double dz = anyPoint ? -(drawing.max.z - drawing.min.z) / 2.0 : 0.0;

  faceOffset_ = math::Matrix4x4T<double>();
  faceOffset_(2, 3) = dz;

  faces_.reserve(faces.size());
  for (const auto& face : faces) {
    DXFFace moved(face.attribute, {});
    moved.points.reserve(face.points.size());
    for (const auto& p : face.points) moved.points.push_back(faceOffset_.TransformPoint(p));
    faces_.push_back(std::move(moved));
  }
  if (boundsFromFaces_) box_ = calcBoundsFromDXFFaces(faces_);

  for (const auto& placement : getDescendants<Placement>()) {
    std::lock_guard<std::recursive_timed_mutex> lock(placement->getPlacementLock());
    placement->setLocation(faceOffset_.TransformPoint(placement->getLocation()));
  }
}

void HardwareComponentImpl::copyComponentData(const HardwareComponentImpl& other) {
  name_ = other.name_;
  family_ = other.family_;
  description_ = other.description_;
  weight_ = other.weight_;
  boundsFromFaces_ = other.boundsFromFaces_;
  faceOffset_ = other.faceOffset_;
  box_ = other.box_;
  centerOfGravity_ = other.centerOfGravity_;
  faces_ = other.faces_;
  connections_ = other.connections_;
  bom_ = other.bom_;
}

}  // namespace vornsys::acoustics
