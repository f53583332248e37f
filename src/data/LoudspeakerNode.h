#pragma once

#include <memory>
#include <string>
#include <vector>

#include "acoustics/cluster/BOM.h"
#include "acoustics/cluster/Connections.h"
#include "acoustics/cluster/DXFFace.h"
#include "acoustics/cluster/Orientation.h"
#include "acoustics/data/Loudspeaker.h"
#include "src/data/PhysicalNode.h"

namespace vornsys {

// One module of an array: its own copy of a catalogued loudspeaker model. The array
// stacks the module and registers the whole cluster; the module itself registers nothing.
class LoudspeakerNode : public PhysicalNode {
 public:
  explicit LoudspeakerNode(std::shared_ptr<acoustics::Loudspeaker>& loudspeaker);

  static Ptr FromPropertyMap(const PropertyMap& map);

  std::string TypeName() const override;
  void ToPropertyMap(PropertyMap& map) const override;
  void OnAdded(const Ptr& self) override;
  void OnRemoving(const Ptr& self) override;

  const std::shared_ptr<acoustics::Loudspeaker>& loudspeaker() const { return loudspeaker_; }

  const std::string& getName() const;
  const std::string& getFamily() const;
  const std::string& getDescription() const;
  double getWeight() const;
  math::BBox getBounds() const;
  double getHeight() const;
  double getWidth() const;
  double getDepth() const;
  const math::Vec3& getCenterOfGravity() const;
  const std::vector<acoustics::DXFFace>& getDXFFaces() const;
  const acoustics::Connections& getConnections() const;
  acoustics::BOM getBOM() const;

  // Where the cluster stacked the module (independent of the node's own transform).
  math::Vec3 getLocation() const;
  acoustics::Orientation getOrientation() const;
  math::Mat4 getTransform() const;
  math::Mat4 getTransformInv() const;

 private:
  const acoustics::HardwareComponent& component() const { return *loudspeaker_; }

  std::shared_ptr<acoustics::Loudspeaker> loudspeaker_;
};

}  // namespace vornsys
