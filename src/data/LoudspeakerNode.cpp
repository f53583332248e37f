/*
 * Wraps one catalogued loudspeaker model as a scene module node. Catalogue data such as name, size
 * and bill of materials is read through the model viewed as a hardware component, while placement
 * comes from the loudspeaker itself. Saving writes only the name and family on top of the base
 * keys. Loading asks the catalogue for a fresh module by name and reads the remaining keys into
 * it.
 */
#include "src/data/LoudspeakerNode.h"

#include <new>

#include "src/data/LoudspeakerNodeFactory.h"

namespace vornsys {

LoudspeakerNode::LoudspeakerNode(std::shared_ptr<acoustics::Loudspeaker>& loudspeaker) : loudspeaker_(loudspeaker) {
  // Rejecting an empty model here lets every getter dereference loudspeaker_ unchecked.
  if (!loudspeaker_) throw std::bad_alloc();
}

std::string LoudspeakerNode::TypeName() const { return "LoudspeakerNode"; }

// Module hooks do nothing; the owning array registers the whole cluster.
void LoudspeakerNode::OnAdded(const Ptr&) {}
void LoudspeakerNode::OnRemoving(const Ptr&) {}

void LoudspeakerNode::ToPropertyMap(PropertyMap& map) const {
  PhysicalNode::ToPropertyMap(map);
  AddToPropertyMap(map, "LoudspeakerName", getName());
  AddToPropertyMap(map, "LoudspeakerFamily", getFamily());
}

Node::Ptr LoudspeakerNode::FromPropertyMap(const PropertyMap& map) {
  std::string name;
  // The family is saved but not read back; the name alone picks the model.
  if (!ReadFromPropertyMap(map, "LoudspeakerName", name)) {
    LogUnreadableProperty("LoudspeakerName");
    return nullptr;
  }
  std::shared_ptr<LoudspeakerNode> node = LoudspeakerNodeFactory::instance().getLoudspeaker(name);
  // An unknown name or unreadable base keys yield null.
  if (!node || !node->UpdateFromPropertyMap(map)) return nullptr;
  return node;
}

const std::string& LoudspeakerNode::getName() const { return component().getName(); }
const std::string& LoudspeakerNode::getFamily() const { return component().getFamily(); }
const std::string& LoudspeakerNode::getDescription() const { return component().getDescription(); }
double LoudspeakerNode::getWeight() const { return component().getWeight(); }
math::BBox LoudspeakerNode::getBounds() const { return component().getBounds(); }
double LoudspeakerNode::getHeight() const { return component().getHeight(); }
double LoudspeakerNode::getWidth() const { return component().getWidth(); }
double LoudspeakerNode::getDepth() const { return component().getDepth(); }
const math::Vec3& LoudspeakerNode::getCenterOfGravity() const { return component().getCenterOfGravity(); }
const std::vector<acoustics::DXFFace>& LoudspeakerNode::getDXFFaces() const { return component().getDXFFaces(); }
const acoustics::Connections& LoudspeakerNode::getConnections() const { return component().getConnections(); }
acoustics::BOM LoudspeakerNode::getBOM() const { return component().getBOM(); }

math::Vec3 LoudspeakerNode::getLocation() const { return loudspeaker_->getLocation(); }
acoustics::Orientation LoudspeakerNode::getOrientation() const { return loudspeaker_->getOrientation(); }
math::Mat4 LoudspeakerNode::getTransform() const { return loudspeaker_->getTransform(); }
math::Mat4 LoudspeakerNode::getTransformInv() const { return loudspeaker_->getTransformInv(); }

}  // namespace vornsys
