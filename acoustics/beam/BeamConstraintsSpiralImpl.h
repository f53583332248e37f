#pragma once

#include <array>
#include <vector>

#include "acoustics/beam/BeamConstraintsImpl.h"
#include "acoustics/beam/BeamConstraintsSpiral.h"

namespace vornsys::acoustics {

// Constraints of the spiral beam: two aim points and no steering or spreading. Vertex 0 is
// the bottom of the column; the valid region is the polygon of vertices 5, 4, 1, 2, 3.
// Every stored change re-validates the bottom aim, so it always ends inside the region.
class BeamConstraintsSpiralImpl : public virtual BeamConstraintsSpiral, public virtual BeamConstraintsImpl {
 public:
  Vec3 getVertex0() const override;
  Vec3 getVertex1() const override;
  Vec3 getVertex2() const override;
  Vec3 getVertex3() const override;
  Vec3 getVertex4() const override;
  Vec3 getVertex5() const override;
  bool isValid(Vec3 point) const override;
  bool isValid(Angle angle, double distance) const override;
  void closestValidPoint(Angle& angle, double& distance) const override;
  void getPointsFromTopValues(Angle top, double distance, Vec3& p1, Vec3& p2, Vec3& p3, Vec3& p4,
                              Vec3& p5) const override;

  Angle getMaxTopAngle() const override;
  Angle getMinTopAngle() const override;
  Angle getMaxBottomAngle() const override;
  Angle getMinBottomAngle() const override;
  bool canSteer() const override { return false; }
  bool canSpread() const override { return false; }
  bool canSmooth() const override { return false; }

  // These answer whether the values given were valid; invalid ones are moved onto the
  // region's boundary before they are stored. The pair setters write back what was stored.
  bool setModuleCount(unsigned count) override;
  bool setBottomValues(Angle& angle, double& distance) override;
  bool setBottomValues(Angle& angle, double& distance, Angle& steer, Angle& spread) override;
  bool setBottomAngle(Angle& angle) override;
  bool setBottomAngle(Angle& angle, Angle& steer, Angle& spread) override;
  bool setBottomDistance(double distance) override;
  // Refreshes the vertices and moves the stored bottom aim into the region.
  void updateSpreadSteerFromAngles() override;

  void calculateVertices();
  bool isValid(Vec3 point, std::vector<Vec3>& polygon) const;
  bool pointIsOnLine(Vec3 point, Vec3 a, Vec3 b) const;

 private:
  bool correctBottomAngle(Angle& angle) const;
  std::vector<Vec3> region() const;

  std::array<Vec3, 6> vertices_{};
};

}  // namespace vornsys::acoustics
