// Where the side view stands for the selected array, whichever way the array faces, and
// the world box that holds every move of an array.
#include <cmath>

#include "src/views/Render/Camera.h"
#include "tests/src/views/Adapters/Speaker/SpeakerFixture.h"

namespace vornsys::testing {
namespace {

// The side view looks across the selected array, square to the way it faces, and shows
// the array on the side away from its throw (0.7 of the half width to the left when the
// throw goes right, 0.8 to the right when it goes left), whatever the yaw. A yaw of
// exactly a quarter turn still counts as facing forward. With nothing selected the view
// looks from the default side again and shows every array.
TEST_F(SpeakerFixture, TheSideViewFacesTheSelectedArrayAndResetsOnDeselect) {
  if (!Show()) GTEST_SKIP() << "needs a display";
  ArrayPtr other = AddArray(Vec3(-20, 10, 3), 1);
  ArrayPtr array = AddArray(Vec3(6, -4, 3), 2);
  ASSERT_TRUE(other && array);
  const double halfWidth = side_->viewport().width() / 2.0;
  struct Case {
    double yaw;
    bool throwsRight;
  } const cases[] = {{0.0, true}, {kPi / 2, true}, {0.75 * kPi, false}, {kPi, false}, {1.5 * kPi, true}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.yaw);
    page_->ModifyYaw(array, c.yaw, true);
    Select({array});
    view::Camera& camera = side_->camera();
    const Vec3 facing(std::cos(c.yaw), std::sin(c.yaw), 0);
    EXPECT_NEAR(camera.worldForward().Dot(facing), 0.0, 1e-9) << "looks square to the array's facing";
    EXPECT_NEAR(camera.worldUp().z, 1.0, 1e-9);
    const double throwOnScreen = camera.worldRight().Dot(facing);
    EXPECT_NEAR(std::fabs(throwOnScreen), 1.0, 1e-9);
    EXPECT_EQ(throwOnScreen > 0, c.throwsRight);
    // The middle of the two-module column.
    const Vec3 middle = array->transform().TransformPoint(Vec3(0, 0, -0.985));
    const double x = side_->viewport().WorldToScreen(middle).first;
    EXPECT_NEAR(x, c.throwsRight ? halfWidth - 0.7 * halfWidth : halfWidth + 0.8 * halfWidth, 2.0);
    EXPECT_TRUE(side_->hasEntity(Entity(array)));
    EXPECT_FALSE(side_->hasEntity(Entity(other))) << "only the selected array is shown";
  }

  // Turned a quarter, then nothing selected (a click on empty floor in the plan view).
  page_->ModifyYaw(array, kPi / 2, true);
  Select({array});
  ASSERT_NEAR(side_->camera().worldForward().x, -1.0, 1e-9);
  const QPoint empty = Pixel(plan_, Vec3(-60, -60, 0));
  Mouse(plan_, QEvent::MouseButtonPress, empty, Qt::LeftButton);
  Mouse(plan_, QEvent::MouseButtonRelease, empty, Qt::NoButton);
  ASSERT_EQ(Page().GetNumberSelected(), 0u);
  EXPECT_NEAR(side_->camera().worldForward().y, 1.0, 1e-9) << "looks from the default side again";
  EXPECT_NEAR(side_->camera().worldRight().x, 1.0, 1e-9);
  EXPECT_TRUE(side_->hasEntity(Entity(array)));
  EXPECT_TRUE(side_->hasEntity(Entity(other)));
}

// A move never takes an array's box out of the world box (1000 m from the origin on every
// axis): a nudge or a typed position that would is shortened to end at the box's edge,
// and its undo entry takes back exactly the shortened move.
TEST_F(SpeakerFixture, MovesOfAnArrayStopAtTheWorldBox) {
  ArrayPtr array = AddArray(Vec3(999.5, 0, 3), 1);
  ASSERT_TRUE(array);
  Select({array});
  const math::BBox start = Entity(array)->boundingBox();
  ASSERT_GT(start.max.x, 999.0);
  ASSERT_LT(start.max.x, 1000.0);
  const Vec3 origin = array->transform().TransformPoint(Vec3());

  page_->NudgeSelectedEntities(0, false);  // one metre to the right in the plan view
  ASSERT_EQ(Stack()->count(), 1);
  EXPECT_DOUBLE_EQ(Entity(array)->boundingBox().max.x, 1000.0);
  EXPECT_NEAR(array->transform().TransformPoint(Vec3()).x, origin.x + (1000.0 - start.max.x), 1e-9);

  Edit(array, QStringLiteral("Beam_PosX"), QVariant(1500.0));
  EXPECT_DOUBLE_EQ(Entity(array)->boundingBox().max.x, 1000.0);
  Edit(array, QStringLiteral("Beam_TopPosition"), QVariant(-2000.0));
  EXPECT_DOUBLE_EQ(Entity(array)->boundingBox().min.z, -1000.0);
  EXPECT_NEAR(array->transform().TransformPoint(Vec3()).z, Entity(array)->transform().TransformPoint(Vec3()).z, 1e-9);

  while (Stack()->canUndo()) Stack()->undo();
  EXPECT_NEAR(array->transform().TransformPoint(Vec3()).x, origin.x, 1e-9);
  EXPECT_NEAR(array->transform().TransformPoint(Vec3()).z, origin.z, 1e-9);
  EXPECT_NEAR(Entity(array)->boundingBox().max.x, start.max.x, 1e-9);
}

}  // namespace
}  // namespace vornsys::testing
