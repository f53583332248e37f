#include <gtest/gtest.h>

#include <cmath>

#include "src/Utility/Math/Matrix4x4T.h"
#include "src/data/LoudspeakerClusterNode.h"

namespace vornsys {
namespace {

using math::Mat4;

void ExpectNear(const Mat4& actual, const Mat4& expected) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-12) << "element " << i;
}

TEST(LoudspeakerClusterNodeTest, TurnsFromOldToNewOrientationAboutOwnOrigin) {
  struct Case {
    double roll, pitch, yaw, newRoll, newPitch, newYaw;
  };
  const Case cases[] = {
      {0, 0, 0, 0.3, -0.4, 1.1},
      {0.2, 0.5, -0.7, 0, 0, 0},
      {0.1, -0.2, 0.3, -0.6, 0.9, 2.5},
  };
  const Mat4 place = Mat4::Translation({3, -2, 1.5});
  for (const Case& c : cases) {
    // A placement built directly from the old angles: x by roll, then y, then z.
    const Mat4 start = place * Mat4::RotationZ(c.yaw) * Mat4::RotationY(c.pitch) * Mat4::RotationX(c.roll);
    double roll = c.roll, pitch = c.pitch, yaw = c.yaw, newRoll = c.newRoll;
    const Mat4 turned =
        LoudspeakerClusterNode::UpdateRollPitchYaw(roll, pitch, yaw, newRoll, c.newPitch, c.newYaw, start);
    ExpectNear(turned, place * Mat4::RotationZ(c.newYaw) * Mat4::RotationY(c.newPitch) * Mat4::RotationX(c.newRoll));
    EXPECT_EQ(roll, c.newRoll);
    EXPECT_EQ(pitch, c.newPitch);
    EXPECT_EQ(yaw, c.newYaw);
  }
}

TEST(LoudspeakerClusterNodeTest, NewAnglesMayBeTheStoredOnes) {
  // How the view entity calls it: the unchanged angle is passed as old and new at once.
  double roll = 0, pitch = 0.25, yaw = 0.5;
  const Mat4 start = Mat4::RotationZ(yaw) * Mat4::RotationY(pitch);
  const Mat4 turned = LoudspeakerClusterNode::UpdateRollPitchYaw(roll, pitch, yaw, roll, 0.75, yaw, start);
  ExpectNear(turned, Mat4::RotationZ(0.5) * Mat4::RotationY(0.75));
  EXPECT_EQ(pitch, 0.75);
  EXPECT_EQ(yaw, 0.5);
}

}  // namespace
}  // namespace vornsys
