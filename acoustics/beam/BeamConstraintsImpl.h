#pragma once

#include <mutex>

#include "acoustics/beam/BeamConstraints.h"
#include "acoustics/engine/ChangeDeferringMutex.h"
#include "acoustics/engine/PropChange.h"

namespace vornsys::acoustics {

// What all beam constraints share: the stored aim values, their setters with the common
// limits, and the change set that tells the beam to recalculate (kind 11 on every
// accepted change). The algorithm classes supply the angle limits, the capabilities and
// the two conversions between steering/spreading and the aim values.
//
// Every setter runs under the constraints lock. Its notification is raised once the lock
// is released, still inside the setter, so the beam recalculates before the setter returns
// and the beam's cluster is told without this lock held.
class BeamConstraintsImpl : public PropChange, public virtual BeamConstraints {
 public:
  BeamConstraintsImpl() = default;

  void initialize() override;
  bool isValidSteering(double steer) const override;
  bool isValidSpreading(double spread) const override;
  std::uint32_t getModuleCount() const override;
  double getArrayLength() const override;
  Angle getSteering() const override;
  Angle getSpreading() const override;
  bool getSmoothing() const override;
  Angle getTopAngle() const override;
  Angle getBottomAngle() const override;
  double getBottomDistance() const override;
  double getTopDistance() const override;
  double bottomDistanceMinimum() const override;
  double topDistanceMinimum() const override;
  Vec3 getTopPoint() const override;
  Vec3 getBottomPoint() const override;
  Angle spreadMaximum() const override;
  void getSteerSpreadFromAngles(Angle top, double topDistance, Angle bottom, double bottomDistance, Angle& steer,
                                Angle& spread) const override;
  bool setModuleCount(unsigned count) override;
  void setSmoothing(bool smoothing) override;
  bool setSteering(Angle& steer) override;
  bool setSteering(Angle& steer, Angle& top, Angle& bottom) override;
  bool setSpreading(Angle& spread) override;
  bool setSpreading(Angle& spread, Angle& top, Angle& bottom) override;
  bool setTopDistance(double distance) override;
  bool setTopAngle(Angle& angle) override;
  bool setTopAngle(Angle& angle, Angle& steer, Angle& spread) override;
  bool setTopValues(Angle& angle, double& distance) override;
  bool setTopValues(Angle& angle, double& distance, Angle& steer, Angle& spread) override;
  bool setBottomDistance(double distance) override;
  bool setBottomAngle(Angle& angle) override;
  bool setBottomAngle(Angle& angle, Angle& steer, Angle& spread) override;
  bool setBottomValues(Angle& angle, double& distance) override;
  bool setBottomValues(Angle& angle, double& distance, Angle& steer, Angle& spread) override;
  // Restores saved aim values as they were, without limits; a distance that is not
  // loadable becomes the minimum for its angle.
  void loadValues(Angle top, double topDistance, Angle bottom, double bottomDistance) override;

  // Also the lock of the beam that owns these constraints.
  ChangeDeferringMutex& getConstraintsLock() const { return lock_; }

  // Top and bottom angles from steering and spreading.
  virtual void updateAnglesFromSpreadSteer() {}
  // Steering and spreading from the aim values.
  virtual void updateSpreadSteerFromAngles() {}

 protected:
  using Lock = std::lock_guard<ChangeDeferringMutex>;

  // Nearest the column an aim point may lie, horizontally.
  static constexpr double kMinimumAimReach = 1.4;

  using Update = void (BeamConstraintsImpl::*)();

  // Raises kind 11 once the lock is released; only under the lock.
  void notifyChange();
  // Stores a real change, re-derives the other description of the beam and tells it.
  void storeIfChanged(double candidate, double& stored, Update update);
  // Writes a clamped value back, then stores it as above; answers accepted.
  bool setAngle(Angle& angle, bool accepted, double candidate, double& stored, Update update);
  // Clamps a candidate steering or spreading in place; true when it was within limits.
  bool clampSteering(double& steer) const;
  bool clampSpreading(double& spread) const;
  static double distanceMinimumFor(double angle);

  const double moduleLength_ = static_cast<double>(0.984f);
  int moduleCount_ = 0;
  double steering_ = 0.0;
  double spreading_ = 0.0;
  double topAngle_ = 0.0;
  double bottomAngle_ = 0.0;
  double topDistance_ = 15.0;
  double bottomDistance_ = 15.0;
  bool smoothing_ = false;
  mutable ChangeDeferringMutex lock_;
};

}  // namespace vornsys::acoustics
