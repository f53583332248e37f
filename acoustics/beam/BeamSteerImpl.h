#pragma once

#include <list>
#include <memory>
#include <mutex>
#include <vector>

#include "acoustics/beam/BeamSteer.h"
#include "acoustics/engine/ChangeDeferringMutex.h"
#include "acoustics/engine/PropChange.h"
#include "acoustics/engine/PropChangeListener.h"
#include "acoustics/math/Bandwidth.h"
#include "src/Utility/Math/Angle.h"

namespace vornsys::acoustics {

class BeamConstraintsImpl;
class IEQRequestData;
class LoudspeakerImpl;
class Node;
class Transducer;

// What the three steering algorithms share: the column's modules, the per-driver records
// and the steps that fill them, the beam gain and the array equalisation. The beam hears
// its constraints (every change recalculates) and tells its cluster through its own
// change set after every calculation.
//
// Every operation runs under the beam lock. A calculation started here reads the
// constraints under the beam lock, while a constraints setter recalculates the beam, so
// the beam's lock is its constraints' lock and the two can never be taken in opposite
// orders. Changes of the beam and of its constraints are raised only once that lock is
// released: the cluster takes its own lock before it reads a beam, so a beam must never
// tell its cluster while holding its lock.
class BeamSteerImpl : public BeamSteer, public PropChange, public PropChangeListener {
 public:
  using Angle = math::Angle;

  explicit BeamSteerImpl(BeamAlgorithm algorithm);
  ~BeamSteerImpl() override;
  BeamSteerImpl(const BeamSteerImpl&) = delete;
  BeamSteerImpl& operator=(const BeamSteerImpl&) = delete;

  std::shared_ptr<BeamConstraints> getConstraints() const override;
  std::vector<DriverInfo> getDriverInformation() const override;
  std::uint32_t getNumDrivers() const override;
  std::uint32_t getNumLoudspeakers() const override;
  BeamAlgorithm getAlgorithm() const override;
  double getBeamGain() const override;
  // Clamped to -10..+10 dB; a real change recalculates, so the cluster rebuilds its
  // filters with the new gain.
  void setBeamGain(double gainDb) override;
  double getMinBeamGain() const override { return -10.0; }
  double getMaxBeamGain() const override { return 10.0; }
  double getArrayEqGain() const override;
  double getArrayEqFreq() const override;
  double getArrayEqTilt() const override;
  void setModuleCount(unsigned count) override;

  // Any change of the constraints recalculates the beam.
  void onPropChange(PropChange::ChangeType kind) override;
  // Recalculates when the driver records were computed with another speed of sound than
  // the air's now. The engine calls it for the beams of its arrays when the air changes,
  // and for an array that joins it, which may have missed changes while it was in none.
  void followSpeedOfSound();

  // The column's modules in stacking order, top first; not owned.
  void addLoudspeaker(LoudspeakerImpl* module);
  void removeLoudspeaker(LoudspeakerImpl* module);
  void clearLoudspeakers();
  void updateModuleCount();

  Angle getSteer() const;
  Angle getSpread() const;
  bool getSmoothing() const;
  double getSpeedOfSoundInv() const;
  std::vector<std::shared_ptr<Transducer>> getDrivers() const;
  // The node's drivers, depth first in child order.
  static std::list<std::shared_ptr<Transducer>> collectTransducers(Node& node);

  void setArrayEqBandwidth(Bandwidth bandwidth);
  bool computeArrayEq();
  // A copy of the per-band magnitude factors, for the cluster's filters.
  std::vector<double> getArrayEqMagnitudes() const;

  // Steps of the calculations. The first, which every calculation takes, also notes the
  // speed of sound the records are computed with.
  void setupDrivers();
  void offsetDrivers(OffsetType type);
  void getDriverSpan(double& min, double& max) const;
  void computeSteer();
  void clearDriverDelays();
  void computeFinalDelay();
  void computeShade();
  void compensateTotalPower();

 protected:
  using Lock = std::lock_guard<ChangeDeferringMutex>;

  // Tells the cluster that the beam's records changed, once the beam lock is released;
  // only under the beam lock.
  void notifyBeamChanged();
  // Asks the first module's table of the algorithm for the array-EQ values and applies
  // them. A model without that table gets a flat array EQ.
  void applyArrayEqTable(int algorithm, IEQRequestData& request);
  std::shared_ptr<BeamConstraintsImpl> constraintsImpl() const;
  ChangeDeferringMutex& beamLock() const;

  std::shared_ptr<BeamConstraintsImpl> constraints_;
  std::vector<DriverInfo> drivers_;
  const BeamAlgorithm algorithm_;
  std::vector<LoudspeakerImpl*> modules_;
  double beamGain_ = 0.0;
  double arrayEqGain_ = 0.0;
  double arrayEqFreq_ = 0.0;
  double arrayEqTilt_ = 0.0;
  Bandwidth arrayEqBandwidth_ = ThirdOctave;
  std::vector<double> arrayEqMagnitudes_;
  // The inverse speed of sound of the last calculation; 0 before the first.
  double computedSpeedOfSoundInv_ = 0.0;
  // The lock of a beam without constraints.
  mutable ChangeDeferringMutex ownLock_;
};

}  // namespace vornsys::acoustics
