/*
 * Adds a transform to the base node, written under the Transform key after the base properties and
 * read back the same way. Its inverse is computed lazily and cached until setTransform or a
 * property update marks it stale.
 */
#include "src/data/PhysicalNode.h"

namespace vornsys {

std::string PhysicalNode::TypeName() const { return "PhysicalNode"; }

void PhysicalNode::ToPropertyMap(PropertyMap& map) const {
  Node::ToPropertyMap(map);
  AddToPropertyMap(map, kTransformKey, transform_);
}

bool PhysicalNode::UpdateFromPropertyMap(const PropertyMap& map) {
  // A base failure returns before the transform is read, so the cached inverse stays valid.
  if (!Node::UpdateFromPropertyMap(map)) return false;
  const bool read = ReadFromPropertyMap(map, kTransformKey, transform_);
  inverseValid_ = false;  // the transform may have changed even when the read failed
  if (!read) {
    LogUnreadableProperty(kTransformKey);
    return false;
  }
  return true;
}

void PhysicalNode::setTransform(const math::Mat4& transform) {
  transform_ = transform;
  inverseValid_ = false;
}

std::shared_ptr<HitPoint> PhysicalNode::HitTest(const math::Ray&, const math::Mat4&, const math::Mat4&) {
  return nullptr;
}

Node::Ptr PhysicalNode::FromPropertyMap(const PropertyMap& map) {
  auto node = Create<PhysicalNode>();
  node->UpdateFromPropertyMap(map);
  return node;
}

const math::Mat4& PhysicalNode::inverseTransform() {
  if (!inverseValid_) {
    cachedInverse_ = transform_.Inverse();
    inverseValid_ = true;
  }
  return cachedInverse_;
}

}  // namespace vornsys
