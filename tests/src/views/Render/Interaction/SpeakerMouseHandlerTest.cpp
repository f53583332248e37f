/*
 * Checks the cursors and press handling of the plan-view and side-view loudspeaker mouse handlers
 * through the Driver helper. Hover gives the cursor request for an entity or adorner, a detail and
 * modifiers; Send with code 2 is followed by the asserted handler state and recorded actions, and
 * each is paired with code 3 before the next press. In the plan view an array body shows the
 * all-directions arrow, in the side view the vertical arrow, Control turns either into the
 * pointing hand, and locked arrays give Reset.
 */
#include <gtest/gtest.h>

#include <vector>

#include "src/views/Render/BeamSpeakerAdornerEntity.h"
#include "src/views/Render/HitPoint.h"
#include "src/views/Render/SpeakerPlanMouseHandler.h"
#include "src/views/Render/SpeakerSideMouseHandler.h"
#include "tests/src/views/Render/Interaction/MouseDriver.h"
#include "tests/src/views/Render/Interaction/ViewFixtures.h"

namespace vornsys::view {
namespace {

using namespace testing;
using Detail = AdornerDetail;

constexpr auto kNone = MouseEvent::NoModifier;
constexpr auto kControl = MouseEvent::Control;

TEST(SpeakerMouseHandlerTest, HoverCursorsShowHowArraysMoveInEachView) {
  auto viewport = MakeViewport(true);
  auto column = Column();
  auto locked = Column();
  locked->setLocked(true);
  auto handles = std::make_shared<BeamSpeakerAdornerEntity>(*viewport, column, true, true, kViewOffset);
  auto lockedHandles = std::make_shared<BeamSpeakerAdornerEntity>(*viewport, locked, true, true, kViewOffset);
  // Both drivers wrap fresh handlers; the side viewport only serves to build the beam adorners.
  Driver plan(std::make_shared<SpeakerPlanMouseHandler>());
  Driver side(std::make_shared<SpeakerSideMouseHandler>());

  EXPECT_EQ(plan.Hover(column, Detail::Body), MouseHandler::SizeAllCursor);
  EXPECT_EQ(plan.Hover(column, Detail::Body, kControl), MouseHandler::PointingHandCursor);
  EXPECT_EQ(plan.Hover(locked, Detail::Body), MouseHandler::Reset);
  EXPECT_EQ(plan.Hover(nullptr, Detail::None), MouseHandler::Reset);

  EXPECT_EQ(side.Hover(column, Detail::Body), MouseHandler::SizeVerCursor);
  EXPECT_EQ(side.Hover(column, Detail::Body, kControl), MouseHandler::PointingHandCursor);
  EXPECT_EQ(side.Hover(locked, Detail::Body), MouseHandler::Reset);
  // A beam handle of an unlocked array offers a free drag, while the Beam1Line detail is not a
  // draggable handle and gives Reset.
  EXPECT_EQ(side.Hover(handles, Detail::Beam2BottomFront), MouseHandler::SizeAllCursor);
  EXPECT_EQ(side.Hover(lockedHandles, Detail::Beam1TopRear), MouseHandler::Reset);
  EXPECT_EQ(side.Hover(handles, Detail::Beam1Line), MouseHandler::Reset);
  EXPECT_EQ(side.Hover(nullptr, Detail::None), MouseHandler::Reset);
}

TEST(SpeakerMouseHandlerTest, SideViewDragsStartWithTheVerticalArrow) {
  auto column = Column();
  auto handler = std::make_shared<SpeakerSideMouseHandler>();
  Driver driver(handler);
  // A plain press on the body starts a drag with no modifier flag and requests the side view's
  // vertical arrow.
  driver.Send(2, column, Detail::Body);
  EXPECT_EQ(handler->state(), MouseHandler::Dragging);
  EXPECT_EQ(handler->lastCursorRequest(), MouseHandler::SizeVerCursor);
  ASSERT_EQ(driver.actions.size(), 1u);
  EXPECT_EQ(driver.actions[0].type, MouseActionType::DragStart);
  EXPECT_FALSE(driver.actions[0].modifier);
  driver.Send(3, column, Detail::Body);

  column->setLocked(true);  // the base rule: lock request, no action
  driver.actions.clear();
  driver.Send(2, column, Detail::Body);
  EXPECT_EQ(handler->state(), MouseHandler::Dragging);
  EXPECT_EQ(handler->lastCursorRequest(), MouseHandler::Lock);
  EXPECT_TRUE(driver.actions.empty());
  driver.Send(3, column, Detail::Body);

  column->setLocked(false);
  // With Control the same press pans the view instead of dragging the array.
  driver.Send(2, column, Detail::Body, kControl);
  EXPECT_EQ(handler->state(), MouseHandler::Panning);
}

}  // namespace
}  // namespace vornsys::view
