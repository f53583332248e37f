#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "acoustics/cluster/BOM.h"
#include "acoustics/cluster/HardwareComponent.h"
#include "acoustics/cluster/Node.h"
#include "acoustics/cluster/Placement.h"
#include "src/Utility/Math/BBoxT.h"

namespace vornsys::acoustics {

class BeamSteer;

// One loudspeaker array: a stack of one to three modules with its beams, placed in the
// venue. The node's children are the modules, top module first.
class LoudspeakerCluster : public virtual Placement, public virtual Node {
 public:
  static std::shared_ptr<LoudspeakerCluster> create();

  ~LoudspeakerCluster() override = default;

  virtual std::size_t getNumComponents() const = 0;
  virtual void removeComponent(std::shared_ptr<HardwareComponent> component) = 0;
  virtual void removeComponent(std::size_t index) = 0;
  virtual bool canAddComponent(std::shared_ptr<HardwareComponent> component) const = 0;
  virtual bool addComponent(std::shared_ptr<HardwareComponent> component) = 0;

  virtual void setMute(bool muted) = 0;
  virtual bool isMuted() const = 0;
  virtual void toggleMute() = 0;
  // Gains in dB, delays in milliseconds; each setter answers the value it kept.
  virtual double setGain(double gainDb) = 0;
  virtual double getGain() const = 0;
  virtual double getHeadroom() const = 0;
  virtual double setDelay(double delayMs) = 0;
  virtual double getDelay() const = 0;

  virtual bool hasBeams() const = 0;
  virtual bool addBeam(std::shared_ptr<BeamSteer> beam) = 0;
  virtual bool replaceBeam(std::shared_ptr<BeamSteer> beam, std::size_t index) = 0;
  virtual void removeBeam(std::shared_ptr<BeamSteer> beam) = 0;
  virtual void removeBeam(std::size_t index) = 0;
  virtual void removeAllBeams() = 0;
  virtual std::shared_ptr<BeamSteer> getBeam(std::size_t index) const = 0;
  virtual std::size_t getNumBeams() const = 0;
  virtual std::uint32_t getMaxBeamsAllowed() const = 0;
  // Beam algorithms every module supports, ascending (values of BeamSteer::BeamAlgorithm).
  virtual std::vector<int> getAlgorithmTypes() const = 0;

  virtual const BOM& getBOM() const = 0;
  virtual double getWeight() const = 0;
  virtual math::BBoxT<double> getBounds() const = 0;
  virtual double getHeight() const = 0;
  virtual double getWidth() const = 0;
  virtual double getDepth() const = 0;

  std::recursive_timed_mutex& getClusterLock() const { return clusterLock_; }

 protected:
  mutable std::recursive_timed_mutex clusterLock_;
};

}  // namespace vornsys::acoustics
