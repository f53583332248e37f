#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "acoustics/cluster/Connection.h"
#include "acoustics/cluster/LoudspeakerCluster.h"
#include "acoustics/engine/PropChange.h"
#include "acoustics/engine/PropChangeListener.h"
#include "acoustics/math/Arrival.h"
#include "acoustics/math/CepstralBasis.h"
#include "src/Utility/Math/Vector3T.h"

namespace vornsys::acoustics {

class BeamSteerImpl;
class LoudspeakerImpl;
class ClusterDrivers;

// The loudspeaker array: module stack, beams, gain, delay and mute, and the arrivals of
// its drivers at receiver points. Every change is raised on its own change set, which
// the engine listens to while the cluster is registered.
class LoudspeakerClusterImpl : public LoudspeakerCluster, public PropChange, public PropChangeListener {
 public:
  // Beam EQ per beam: module index -> transducer index -> response (magnitude, seconds).
  using BeamEQ = std::unordered_map<std::uint64_t, std::unordered_map<std::uint64_t, CepstralBasis>>;

  LoudspeakerClusterImpl();
  ~LoudspeakerClusterImpl() override;

  // Placement: the transform and its inverse are stored together or not at all.
  void setTransform(math::Matrix4x4T<double> transform) override;

  std::size_t getNumComponents() const override;
  void removeComponent(std::shared_ptr<HardwareComponent> component) override;
  void removeComponent(std::size_t index) override;
  bool canAddComponent(std::shared_ptr<HardwareComponent> component) const override;
  bool addComponent(std::shared_ptr<HardwareComponent> component) override;

  void setMute(bool muted) override;
  bool isMuted() const override;
  void toggleMute() override;
  double setGain(double gainDb) override;
  double getGain() const override;
  double getHeadroom() const override;
  double setDelay(double delayMs) override;
  double getDelay() const override;

  bool hasBeams() const override;
  bool addBeam(std::shared_ptr<BeamSteer> beam) override;
  bool replaceBeam(std::shared_ptr<BeamSteer> beam, std::size_t index) override;
  void removeBeam(std::shared_ptr<BeamSteer> beam) override;
  void removeBeam(std::size_t index) override;
  void removeAllBeams() override;
  std::shared_ptr<BeamSteer> getBeam(std::size_t index) const override;
  std::size_t getNumBeams() const override;
  std::uint32_t getMaxBeamsAllowed() const override;
  std::vector<int> getAlgorithmTypes() const override;
  // Brings every beam's driver delays to the speed of sound of the air now.
  void followSpeedOfSound();

  const BOM& getBOM() const override;
  double getWeight() const override;
  math::BBoxT<double> getBounds() const override;
  double getHeight() const override;
  double getWidth() const override;
  double getDepth() const override;

  // The cluster's own follow-ups of a change (beam EQ, gain limit, cap), then the change
  // is raised on the cluster's change set. Beams notify the cluster here too.
  void onPropChange(PropChange::ChangeType kind) override;

  Connection::Position getDefaultAddToPosition() const;
  std::shared_ptr<HardwareComponent> getDefaultAddToComponent() const;
  std::shared_ptr<HardwareComponent> getFirst() const;
  std::shared_ptr<HardwareComponent> getLast() const;
  bool isInsertAfter(Connection::Position position) const;
  bool getValidConnection(std::shared_ptr<HardwareComponent> component, std::shared_ptr<HardwareComponent> anchor,
                          Connection& connection) const;
  bool canAddComponent(std::shared_ptr<HardwareComponent> component, std::shared_ptr<HardwareComponent> anchor,
                       const Connection& connection) const;
  bool addComponent(std::shared_ptr<HardwareComponent> component, std::shared_ptr<HardwareComponent> anchor,
                    const Connection& connection);
  // Stack bookkeeping under the cluster lock, then the beams without it.
  void updateInternalState();
  void updateLoudspeakerIndices();
  void updateBeam(std::shared_ptr<BeamSteerImpl> beam);
  void updateAllBeams();

  // One arrival list per point, in point order: per audible driver one arrival, or one
  // per beam when the cluster has beams.
  std::vector<std::vector<Arrival>> getArrivals(const std::vector<math::Vector3T<double>>& points) const;
  std::vector<Arrival> getArrivals(math::Vector3T<double> point) const;
  // The point the engine tests occlusion against: location plus the centre of the bounds.
  math::Vector3T<double> getSourcePoint() const;

  double getGain(int decibelUnit) const;
  double getDelay(int timeUnit) const;
  double calcMaxGain() const;
  double calcSpeakersMaxGain(double scale) const;
  void applyBeamEQ(CepstralBasis& response, std::uint64_t beam, std::uint64_t moduleIndex,
                   std::uint64_t transducerIndex) const;
  void updateBeamEQ();
  double calculateMultiBeamMagCap() const;
  // The factor every beam arrival is scaled by (1 when no cap applies).
  double getMultiBeamCap() const;

 private:
  friend class ClusterDrivers;

  // The stacking step of addComponent with its bookkeeping, under the cluster lock; false
  // when refused.
  bool insertComponent(std::shared_ptr<HardwareComponent> component, std::shared_ptr<HardwareComponent> anchor,
                       const Connection& connection);
  // Bill of materials, weight, bounds, module indices and mute, under the cluster lock.
  void updateStackState();
  double clampedMaxGain() const;
  void setMultiBeamCap(double cap);
  std::vector<std::shared_ptr<LoudspeakerImpl>> getModules() const;
  std::vector<std::shared_ptr<HardwareComponent>> getComponents() const;
  void beamLimitPeak(const LoudspeakerImpl& module, std::uint64_t transducerIndex, double& peakEQ) const;

  Connection::Position defaultAddTo_ = Connection::Below;
  BOM bom_;
  double weight_ = 0.0;
  math::BBoxT<double> bounds_;
  bool muted_ = false;
  std::vector<std::shared_ptr<BeamSteerImpl>> beams_;
  double gain_ = 1.0;
  int gainUnit_ = 0;
  double delay_ = 0.0;
  int delayUnit_ = 0;
  std::vector<BeamEQ> beamEQ_;
  CepstralBasis multiBeamCap_;
};

}  // namespace vornsys::acoustics
