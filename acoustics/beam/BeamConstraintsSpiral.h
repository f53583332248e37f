#pragma once

#include "acoustics/beam/BeamConstraints.h"

namespace vornsys::acoustics {

// The spiral beam's aiming region: the bottom aim point must lie inside a five-cornered
// polygon of the vertical aiming plane that follows the top aim. Points are stored with
// the horizontal distance in x, the height in y and 0 in z.
class BeamConstraintsSpiral : public virtual BeamConstraints {
 public:
  virtual Vec3 getVertex0() const = 0;
  virtual Vec3 getVertex1() const = 0;
  virtual Vec3 getVertex2() const = 0;
  virtual Vec3 getVertex3() const = 0;
  virtual Vec3 getVertex4() const = 0;
  virtual Vec3 getVertex5() const = 0;
  // Inside the region or on its boundary.
  virtual bool isValid(Vec3 point) const = 0;
  virtual bool isValid(Angle angle, double distance) const = 0;
  // Moves a bottom aim to the nearest point of the region's boundary.
  virtual void closestValidPoint(Angle& angle, double& distance) const = 0;
  // The region's corners for a top aim, in drawing order.
  virtual void getPointsFromTopValues(Angle top, double distance, Vec3& p1, Vec3& p2, Vec3& p3, Vec3& p4,
                                      Vec3& p5) const = 0;
};

}  // namespace vornsys::acoustics
