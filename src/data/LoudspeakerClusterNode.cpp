/*
 * Keeps a scene array node and its acoustics cluster in step. Loading pushes delay, gain and mute
 * straight into the cluster, and any change to the transform or to a stored angle places the
 * cluster again. A module node becomes a child only after the cluster has taken its loudspeaker,
 * and removal drops the child and the component at the same index. The add and remove hooks
 * register the cluster with the engine and pass the hook on to each child.
 */
#include "src/data/LoudspeakerClusterNode.h"

#include <algorithm>

#include "acoustics/engine/IVornAcoustics.h"
#include "src/Utility/Math/Quaternion.h"
#include "src/data/LoudspeakerNode.h"
#include "src/data/VenueRootNode.h"

namespace vornsys {

namespace {
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kPi = 3.141592653589793;
}  // namespace

LoudspeakerClusterNode::LoudspeakerClusterNode(std::shared_ptr<acoustics::LoudspeakerCluster> cluster)
    : cluster_(std::move(cluster)) {}

std::string LoudspeakerClusterNode::TypeName() const { return "LoudspeakerClusterNode"; }

Node::Ptr LoudspeakerClusterNode::FromPropertyMap(const PropertyMap& map) {
  // A map that fails to read yields null, not a half-filled node.
  auto node = Create<LoudspeakerClusterNode>(acoustics::LoudspeakerCluster::create());
  if (!node->UpdateFromPropertyMap(map)) return nullptr;
  return node;
}

void LoudspeakerClusterNode::ToPropertyMap(PropertyMap& map) const {
  PhysicalNode::ToPropertyMap(map);
  AddToPropertyMap(map, "UserNote", userNote_);
  AddToPropertyMap(map, "Locked", locked_);
  AddToPropertyMap(map, "Visible", visible_);
  AddToPropertyMap(map, "ZRotation", zRotation_);
  AddToPropertyMap(map, "Pitch", pitch_);
  // These three come from the cluster, so without one they are saved as 0, false and 0.
  AddToPropertyMap(map, "ClusterGain", clusterGain());
  AddToPropertyMap(map, "Muted", muted());
  AddToPropertyMap(map, "ClusterDelay", delay());
}

bool LoudspeakerClusterNode::UpdateFromPropertyMap(const PropertyMap& map) {
  if (!PhysicalNode::UpdateFromPropertyMap(map)) return false;
  auto required = [&map](const char* key, auto& value) {
    if (ReadFromPropertyMap(map, key, value)) return true;
    LogUnreadableProperty(key);
    return false;
  };
  if (!required("UserNote", userNote_) || !required("Locked", locked_) || !required("Visible", visible_) ||
      !required("ZRotation", zRotation_)) {
    return false;
  }
  if (!ReadFromPropertyMap(map, "Pitch", pitch_)) pitch_ = 0.0;
  double delayMs = 0, gainDb = 0;
  bool isMuted = false;
  // Each value goes to the cluster as soon as it is read. A later missing key therefore returns
  // false with the earlier values already applied.
  if (!required("ClusterDelay", delayMs)) return false;
  setDelay(delayMs);
  if (!required("ClusterGain", gainDb)) return false;
  setClusterGain(gainDb);
  if (!required("Muted", isMuted)) return false;
  setMuted(isMuted);
  // The angles were read straight into the fields without turning the transform, so the cluster is
  // placed from the transform as loaded.
  updateLocationOrientation();
  return true;
}

void LoudspeakerClusterNode::OnAdded(const Ptr& self) { Register(self, true); }
void LoudspeakerClusterNode::OnRemoving(const Ptr& self) { Register(self, false); }

void LoudspeakerClusterNode::Register(const Ptr& self, bool add) {
  auto array = std::dynamic_pointer_cast<LoudspeakerClusterNode>(self);
  if (!array) return;
  // Only the cluster's registration needs the engine. The hooks below reach the children even when
  // there is no engine.
  if (auto engine = VenueRootNode::EngineFor(*array); engine && array->cluster_) {
    if (add) {
      engine->AddCluster(array->cluster_);
    } else {
      engine->RemoveCluster(array->cluster_);
    }
  }
  for (const Ptr& child : children()) {
    if (add) {
      child->OnAdded(child);
    } else {
      child->OnRemoving(child);
    }
  }
}

void LoudspeakerClusterNode::AddChild(const Ptr& child) {
  auto module = std::dynamic_pointer_cast<LoudspeakerNode>(child);
  // Any other node, a module without a loudspeaker, or a component the cluster rejects is ignored
  // silently.
  if (!module || !module->loudspeaker() || !cluster_) return;
  std::shared_ptr<acoustics::HardwareComponent> component = module->loudspeaker();
  if (!cluster_->canAddComponent(component)) return;
  if (!cluster_->addComponent(component)) return;
  Node::AddChild(child);
}

void LoudspeakerClusterNode::RemoveChildAt(int index) {
  // Node::RemoveChildAt throws for an index out of range before the cluster is touched. Otherwise
  // both drop the entry at the same position.
  Node::RemoveChildAt(index);
  if (cluster_) cluster_->removeComponent(static_cast<std::size_t>(index));
}

void LoudspeakerClusterNode::setTransform(const math::Mat4& transform) {
  PhysicalNode::setTransform(transform);
  updateLocationOrientation();
}

void LoudspeakerClusterNode::updateLocationOrientation() {
  if (!cluster_) return;
  // The cluster's location is the origin carried through the transform, that is, its translation.
  cluster_->setLocation(transform().TransformPoint(math::Vec3()));
  // Angles are clamped here only, and the stored fields keep the values as given: a pitch of 2.0
  // places the cluster at 1.5708.
  cluster_->setOrientation(
      acoustics::Orientation(0.0, std::clamp(pitch_, -kHalfPi, kHalfPi), std::clamp(zRotation_, -kPi, kPi)));
}

void LoudspeakerClusterNode::setPitch(double radians) {
  double roll = 0.0;
  const double yaw = zRotation_;
  // Roll is always 0 for an array. The yaw copy keeps zRotation_ as the new yaw even though the
  // same field is the old yaw being overwritten.
  setTransform(UpdateRollPitchYaw(roll, pitch_, zRotation_, roll, radians, yaw, transform()));
}

void LoudspeakerClusterNode::setZRotation(double radians) {
  double roll = 0.0;
  const double pitch = pitch_;
  setTransform(UpdateRollPitchYaw(roll, pitch_, zRotation_, roll, pitch, radians, transform()));
}

double LoudspeakerClusterNode::clusterGain() const { return cluster_ ? cluster_->getGain() : 0.0; }
void LoudspeakerClusterNode::setClusterGain(double gainDb) {
  if (cluster_) cluster_->setGain(gainDb);
}
double LoudspeakerClusterNode::delay() const { return cluster_ ? cluster_->getDelay() : 0.0; }
void LoudspeakerClusterNode::setDelay(double delayMs) {
  if (cluster_) cluster_->setDelay(delayMs);
}
bool LoudspeakerClusterNode::muted() const { return cluster_ && cluster_->isMuted(); }
void LoudspeakerClusterNode::setMuted(bool muted) {
  if (cluster_) cluster_->setMute(muted);
}
double LoudspeakerClusterNode::maxHeadroom() const { return cluster_ ? cluster_->getHeadroom() : 0.0; }
void LoudspeakerClusterNode::setMaxGain() const {
  // For example, a gain of -3 dB with 5 dB of headroom becomes 2 dB.
  if (cluster_) cluster_->setGain(cluster_->getGain() + cluster_->getHeadroom());
}
acoustics::BOM LoudspeakerClusterNode::getBOM() const { return cluster_ ? cluster_->getBOM() : acoustics::BOM(); }

math::Matrix4x4T<double> LoudspeakerClusterNode::UpdateRollPitchYaw(double& roll, double& pitch, double& yaw,
                                                                    double& newRoll, const double& newPitch,
                                                                    const double& newYaw,
                                                                    const math::Matrix4x4T<double>& transform) {
  const math::Quaternion before = math::Quaternion::FromRollPitchYaw(roll, pitch, yaw);
  // Callers pass stored angles as new ones too (the angle that does not change), so the
  // new values are read before any old one is overwritten.
  const double r = newRoll, p = newPitch, y = newYaw;
  roll = r;
  pitch = p;
  yaw = y;
  const math::Quaternion after = math::Quaternion::FromRollPitchYaw(roll, pitch, yaw);
  // Multiplying on the right applies the turn from the old orientation to the new one in the
  // node's own frame, so the translation stays put.
  return transform * (before.Inverse() * after).ToMatrix();
}

}  // namespace vornsys
