#include <gtest/gtest.h>

#include <cmath>

#include "acoustics/cluster/Placement.h"

namespace vornsys::acoustics {
namespace {

using math::Vector3T;
constexpr double kPi = 3.14159265358979323846;

class RefusingPlacement : public Placement {
 public:
  bool isValidPlacement(const Vector3T<double>&, const Orientation&) const override {
    ++asked;
    return false;
  }
  mutable int asked = 0;
};

void ExpectNear(const Vector3T<double>& a, const Vector3T<double>& b) {
  EXPECT_NEAR(a.x, b.x, 1e-12);
  EXPECT_NEAR(a.y, b.y, 1e-12);
  EXPECT_NEAR(a.z, b.z, 1e-12);
}

TEST(Placement, BuildTransformTurnsPitchThenYawThenRollThenMoves) {
  Placement p;
  struct Case {
    Orientation o;
    Vector3T<double> in, out;
  };
  const Case cases[] = {
      {{0, kPi / 2, 0}, {1, 0, 0}, {0, 0, -1}},
      {{0, 0, kPi / 2}, {1, 0, 0}, {0, 1, 0}},
      {{kPi / 2, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      // Pitch first, then yaw: x goes down under pitch and stays down under yaw.
      {{0, kPi / 2, kPi / 2}, {1, 0, 0}, {0, 0, -1}},
      // Yaw first turns x onto y, roll then lifts y onto z.
      {{kPi / 2, 0, kPi / 2}, {1, 0, 0}, {0, 0, 1}},
  };
  for (const auto& c : cases) {
    ExpectNear(p.buildTransform({}, c.o).TransformPoint(c.in), c.out);
  }
  const auto moved = p.buildTransform({1, 2, 3}, {});
  ExpectNear(moved.TransformPoint({0, 0, 0}), {1, 2, 3});
  EXPECT_EQ(moved, math::Matrix4x4T<double>::Translation({1, 2, 3}));
}

TEST(Placement, SetLocationStoresEvenWhenTheHookRefusesAndKeepsInverseInStep) {
  RefusingPlacement p;
  EXPECT_FALSE(p.setLocation({1, 2, 3}));
  ExpectNear(p.getLocation(), {1, 2, 3});
  ExpectNear(p.getTransform().TransformPoint({}), {1, 2, 3});
  ExpectNear(p.getTransformInv().TransformPoint({1, 2, 3}), {0, 0, 0});

  // A change inside the fuzzy tolerance is no change: true, and the hook is not asked.
  const int asked = p.asked;
  EXPECT_TRUE(p.setLocation({1, 2, 3 + 1e-16}));
  EXPECT_EQ(p.asked, asked);

  EXPECT_FALSE(p.setOrientation({0, 0, kPi / 2}));
  ExpectNear(p.getTransform().TransformPoint({1, 0, 0}), {1, 3, 3});
  EXPECT_TRUE(p.setOrientation({0, 0, kPi / 2}));
}

TEST(Placement, SingularTransformThrowsAfterStoringAndKeepsTheOldInverse) {
  Placement p;
  p.setLocation({1, 0, 0});
  const auto inverse = p.getTransformInv();
  EXPECT_THROW(p.setTransform(math::Matrix4x4T<double>::Scale({0, 1, 1})), std::domain_error);
  EXPECT_EQ(p.getTransform(), math::Matrix4x4T<double>::Scale({0, 1, 1}));
  EXPECT_EQ(p.getTransformInv(), inverse);
}

}  // namespace
}  // namespace vornsys::acoustics
