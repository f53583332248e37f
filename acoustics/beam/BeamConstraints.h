#pragma once

#include <cmath>
#include <cstdint>

#include "src/Utility/Math/Angle.h"
#include "src/Utility/Math/Vector3T.h"

namespace vornsys::acoustics {

// A beam's aiming settings and their limits. A beam is described either by steering and
// spreading angles or by two aim points (top aim from the top of the column, bottom aim
// from its bottom); both are kept and converted into each other by the algorithm's rules.
// Aim frame: origin at the bottom of the column, x forward, z up, angles from horizontal.
//
// Setters take their value by reference, write back the value they stored when they had
// to change it, and answer true only when the value was accepted as given.
class BeamConstraints {
 public:
  using Angle = math::Angle;
  using Vec3 = math::Vector3T<double>;

  static Angle steerMinimum() { return Angle(-0.3490658503988659); }
  static Angle steerMaximum() { return Angle(0.3490658503988659); }
  static Angle spreadMinimum() { return Angle(0.0); }
  static Angle SpreadLimitOneMode() { return Angle(0.5235987755982988); }
  static Angle SpreadLimitTwoMod() { return Angle(0.6981317007977318); }
  static Angle SpreadLimitThreeMod() { return Angle(0.6981317007977318); }

  // A saved aim distance loadValues keeps as it is: finite and not negative (0 means no
  // aim point). Any other is replaced by the smallest distance for its angle.
  static bool isLoadableDistance(double distance) { return std::isfinite(distance) && distance >= 0.0; }

  virtual ~BeamConstraints() {}

  virtual Angle spreadMaximum() const = 0;
  virtual double bottomDistanceMinimum() const = 0;
  virtual double topDistanceMinimum() const = 0;
  virtual Angle getMaxTopAngle() const = 0;
  virtual Angle getMinTopAngle() const = 0;
  virtual Angle getMaxBottomAngle() const = 0;
  virtual Angle getMinBottomAngle() const = 0;
  virtual void getSteerSpreadFromAngles(Angle top, double topDistance, Angle bottom, double bottomDistance,
                                        Angle& steer, Angle& spread) const = 0;
  virtual bool isValidSteering(double steer) const = 0;
  virtual bool isValidSpreading(double spread) const = 0;
  virtual std::uint32_t getModuleCount() const = 0;
  virtual bool canSteer() const = 0;
  virtual bool canSpread() const = 0;
  virtual bool canSmooth() const = 0;
  virtual Angle getSteering() const = 0;
  virtual Angle getSpreading() const = 0;
  virtual bool getSmoothing() const = 0;
  virtual Angle getTopAngle() const = 0;
  virtual Angle getBottomAngle() const = 0;
  virtual double getBottomDistance() const = 0;
  virtual double getTopDistance() const = 0;
  virtual Vec3 getTopPoint() const = 0;
  virtual Vec3 getBottomPoint() const = 0;
  virtual bool setModuleCount(unsigned count) = 0;
  virtual void setSmoothing(bool smoothing) = 0;
  virtual bool setSteering(Angle& steer) = 0;
  virtual bool setSteering(Angle& steer, Angle& top, Angle& bottom) = 0;
  virtual bool setSpreading(Angle& spread) = 0;
  virtual bool setSpreading(Angle& spread, Angle& top, Angle& bottom) = 0;
  virtual bool setTopValues(Angle& angle, double& distance) = 0;
  virtual bool setTopValues(Angle& angle, double& distance, Angle& steer, Angle& spread) = 0;
  virtual bool setBottomValues(Angle& angle, double& distance) = 0;
  virtual bool setBottomValues(Angle& angle, double& distance, Angle& steer, Angle& spread) = 0;
  virtual bool setTopAngle(Angle& angle) = 0;
  virtual bool setTopAngle(Angle& angle, Angle& steer, Angle& spread) = 0;
  virtual bool setBottomAngle(Angle& angle) = 0;
  virtual bool setBottomAngle(Angle& angle, Angle& steer, Angle& spread) = 0;
  virtual bool setTopDistance(double distance) = 0;
  virtual bool setBottomDistance(double distance) = 0;
  virtual double getArrayLength() const = 0;
  virtual void initialize() = 0;
  virtual void loadValues(Angle top, double topDistance, Angle bottom, double bottomDistance) = 0;
};

}  // namespace vornsys::acoustics
