#pragma once

#include <memory>
#include <string>

#include "acoustics/cluster/BOM.h"
#include "acoustics/cluster/LoudspeakerCluster.h"
#include "src/Utility/Math/Matrix4x4T.h"
#include "src/data/PhysicalNode.h"

namespace vornsys {

// One loudspeaker array of the scene, wrapping an acoustics cluster and keeping the two in
// step: the modules are the node's children in the cluster's component order, gain, delay
// and mute live in the cluster, the cluster's placement follows the node's transform and
// its two stored angles, and the cluster is registered with the engine while the node is
// in the scene.
class LoudspeakerClusterNode : public PhysicalNode {
 public:
  explicit LoudspeakerClusterNode(std::shared_ptr<acoustics::LoudspeakerCluster> cluster);

  static Ptr FromPropertyMap(const PropertyMap& map);

  std::string TypeName() const override;
  void ToPropertyMap(PropertyMap& map) const override;
  bool UpdateFromPropertyMap(const PropertyMap& map) override;
  void OnAdded(const Ptr& self) override;
  void OnRemoving(const Ptr& self) override;
  void AddChild(const Ptr& child) override;
  void RemoveChildAt(int index) override;
  void setTransform(const math::Mat4& transform) override;

  const std::shared_ptr<acoustics::LoudspeakerCluster>& cluster() const { return cluster_; }

  const std::string& userNote() const { return userNote_; }
  void setUserNote(const std::string& note) { userNote_ = note; }
  bool locked() const { return locked_; }
  void setLocked(bool locked) { locked_ = locked; }
  bool visible() const { return visible_; }
  void setVisible(bool visible) { visible_ = visible; }
  double zRotation() const { return zRotation_; }
  double pitch() const { return pitch_; }
  // Rotate the transform about the array's own origin and place the cluster.
  void setPitch(double radians);
  void setZRotation(double radians);

  double clusterGain() const;
  void setClusterGain(double gainDb);
  double delay() const;
  void setDelay(double delayMs);
  bool muted() const;
  void setMuted(bool muted);
  double maxHeadroom() const;
  // The highest gain the cluster allows: its gain plus its headroom.
  void setMaxGain() const;
  acoustics::BOM getBOM() const;

  // Places the cluster from the transform and the stored angles.
  void updateLocationOrientation();

  // Turns transform about its own origin from the orientation (roll, pitch, yaw) to
  // (newRoll, newPitch, newYaw) and stores the new angles into roll, pitch and yaw.
  // Each orientation is roll about x, then pitch about y, then yaw about z.
  static math::Matrix4x4T<double> UpdateRollPitchYaw(double& roll, double& pitch, double& yaw, double& newRoll,
                                                     const double& newPitch, const double& newYaw,
                                                     const math::Matrix4x4T<double>& transform);

 private:
  void Register(const Ptr& self, bool add);

  std::shared_ptr<acoustics::LoudspeakerCluster> cluster_;
  std::string userNote_;
  bool locked_ = false;
  bool visible_ = true;
  double zRotation_ = 0.0;
  double pitch_ = 0.0;
};

}  // namespace vornsys
