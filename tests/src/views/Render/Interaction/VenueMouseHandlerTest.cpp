/*
 * Tests the surface-editing page's mouse handler and how the three page handlers divide entities,
 * adorners and Control presses between them. SectorCursor turns a surface rotation and a handle
 * into one of four resize arrows, or the rotate cursor for the rotation handle. The hover cases
 * run through the Driver helper and cover locked, hidden, turned and side-view surfaces;
 * GetCursorShape answers Keep when it has nothing to say. Hovering alone records no actions.
 */
#include <gtest/gtest.h>

#include <vector>

#include "src/views/Render/BeamSpeakerAdornerEntity.h"
#include "src/views/Render/HitPoint.h"
#include "src/views/Render/QuadAdornerEntity.h"
#include "src/views/Render/SpeakerPlanMouseHandler.h"
#include "src/views/Render/SpeakerSideMouseHandler.h"
#include "src/views/Render/VenueMouseHandler.h"
#include "tests/src/views/Render/Interaction/MouseDriver.h"
#include "tests/src/views/Render/Interaction/ViewFixtures.h"

namespace vornsys::view {
namespace {

using namespace testing;
using Detail = AdornerDetail;
using Request = MouseHandler::CursorRequest;

// Degrees to radians, since SectorCursor takes its angle in radians.
constexpr double kDegree = 3.141592653589793 / 180.0;
constexpr auto kNone = MouseEvent::NoModifier;
constexpr auto kControl = MouseEvent::Control;
const auto kControlShift = static_cast<MouseEvent::ModifierFlags>(5);

struct SectorCase {
  double degrees;
  Detail detail;
  Request cursor;
};

// Sectors are 45 degrees wide with their boundary at 22.5 degrees, which is why 22.4 and 22.6 fall
// on different arrows for Edge2. Angles wrap: 390 and -690 both come to 30 degrees and give the
// same arrow as 30. The rotation handle shows Rotate at any angle.
TEST(VenueMouseHandlerTest, ResizeArrowsTurnWithTheSurfaceIn45DegreeSectors) {
  const SectorCase cases[] = {
      {0, Detail::Corner1, MouseHandler::SizeVerCursor},     {0, Detail::Edge1, MouseHandler::SizeVerCursor},
      {0, Detail::Edge3, MouseHandler::SizeVerCursor},       {0, Detail::Edge2, MouseHandler::SizeHorCursor},
      {0, Detail::Edge4, MouseHandler::SizeHorCursor},       {30, Detail::Edge2, MouseHandler::SizeBDiagCursor},
      {-30, Detail::Edge2, MouseHandler::SizeFDiagCursor},   {22.4, Detail::Edge2, MouseHandler::SizeHorCursor},
      {22.6, Detail::Edge2, MouseHandler::SizeBDiagCursor},  {45, Detail::Corner3, MouseHandler::SizeFDiagCursor},
      {-45, Detail::Corner3, MouseHandler::SizeBDiagCursor}, {90, Detail::Edge4, MouseHandler::SizeVerCursor},
      {180, Detail::Edge4, MouseHandler::SizeHorCursor},     {390, Detail::Edge2, MouseHandler::SizeBDiagCursor},
      {-690, Detail::Edge2, MouseHandler::SizeBDiagCursor},  {57, Detail::Rotation, MouseHandler::Rotate},
  };
  for (const SectorCase& c : cases) {
    EXPECT_EQ(VenueMouseHandler::SectorCursor(c.degrees * kDegree, c.detail), c.cursor)
        << c.degrees << " degrees, handle " << int(c.detail);
  }
}

class VenueMouseHandlerHoverTest : public ::testing::Test {
 protected:
  // The sideView flag changes the handle set the adorner builds; the surface is placed in the
  // fixture's plan viewport either way.
  std::shared_ptr<QuadAdornerEntity> Handles(std::shared_ptr<QuadEntity> surface, bool sideView) {
    return std::make_shared<QuadAdornerEntity>(*viewport, surface, sideView, kViewOffset);
  }

  std::unique_ptr<Viewport> viewport = MakeViewport(false);
  std::shared_ptr<VenueMouseHandler> handler = std::make_shared<VenueMouseHandler>();
  Driver driver{handler};
};

TEST_F(VenueMouseHandlerHoverTest, HoverCursorsTellWhatAPressWouldDo) {
  auto surface = Floor();
  auto turned = Floor(4, 2, 30 * kDegree);
  auto locked = Floor();
  locked->setLocked(true);
  auto hidden = Floor();
  hidden->setVisible(false);
  struct Case {
    const char* what;
    std::shared_ptr<Entity> under;
    Detail detail;
    MouseEvent::ModifierFlags modifiers;
    Request cursor;
  };
  // In a side view the turned surface's edge still shows the vertical arrow, while the same edge
  // in plan turns with the 30-degree rotation to a diagonal. Locked or hidden surfaces give Reset
  // on their handles, and the adorner's own outline (Body) is not a handle.
  const Case cases[] = {
      {"nothing", nullptr, Detail::None, kNone, MouseHandler::Reset},
      {"corner", Handles(surface, false), Detail::Corner2, kNone, MouseHandler::SizeVerCursor},
      {"corner in a side view", Handles(surface, true), Detail::Corner2, kNone, MouseHandler::SizeVerCursor},
      {"side edge of a side view", Handles(turned, true), Detail::Edge2, kNone, MouseHandler::SizeVerCursor},
      {"turned edge", Handles(turned, false), Detail::Edge2, kNone, MouseHandler::SizeBDiagCursor},
      {"rotation handle", Handles(surface, false), Detail::Rotation, kNone, MouseHandler::Rotate},
      {"locked surface's handle", Handles(locked, false), Detail::Corner1, kNone, MouseHandler::Reset},
      {"hidden surface's handle", Handles(hidden, false), Detail::Corner1, kNone, MouseHandler::Reset},
      {"outline of the adorner", Handles(surface, false), Detail::Body, kNone, MouseHandler::Reset},
      {"surface", surface, Detail::Body, kNone, MouseHandler::SizeAllCursor},
      {"surface with Control", surface, Detail::Body, kControl, MouseHandler::PointingHandCursor},
      {"surface with Control and Shift", surface, Detail::Body, kControlShift, MouseHandler::SizeAllCursor},
      {"locked surface", locked, Detail::Body, kNone, MouseHandler::Reset},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(driver.Hover(c.under, c.detail, c.modifiers), c.cursor) << c.what;
  }
  // Hovering only sets cursors; no case above may record an action.
  EXPECT_TRUE(driver.actions.empty());

  // Without an adorner, or with a beam detail that a quad adorner does not have, the handler
  // leaves the cursor as it is.
  EXPECT_EQ(handler->GetCursorShape(nullptr, surface, Detail::Corner1), MouseHandler::Keep);
  EXPECT_EQ(handler->GetCursorShape(Handles(surface, false), surface, Detail::Beam1TopRear), MouseHandler::Keep);
}

// A Control press on a quad corner starts adorner editing only in the venue handler; both
// loudspeaker handlers treat it as a pan.
TEST(PageMouseHandlerTest, ControlOnASurfaceHandleDragsItOnlyOnTheVenuePage) {
  auto viewport = MakeViewport(false);
  auto handles = std::make_shared<QuadAdornerEntity>(*viewport, Floor(), false, kViewOffset);
  const std::shared_ptr<MouseHandler> handlers[] = {std::make_shared<VenueMouseHandler>(),
                                                    std::make_shared<SpeakerPlanMouseHandler>(),
                                                    std::make_shared<SpeakerSideMouseHandler>()};
  // The state and action arrays run in the same order as the handlers.
  const MouseHandler::State states[] = {MouseHandler::AdornerEditing, MouseHandler::Panning, MouseHandler::Panning};
  const MouseActionType actions[] = {MouseActionType::AdornerStart, MouseActionType::PanStart,
                                     MouseActionType::PanStart};
  for (int i = 0; i < 3; ++i) {
    Driver driver(handlers[i]);
    driver.Send(2, handles, Detail::Corner1, kControl);
    EXPECT_EQ(handlers[i]->state(), states[i]) << i;
    ASSERT_EQ(driver.actions.size(), 1u) << i;
    EXPECT_EQ(driver.actions[0].type, actions[i]) << i;
  }
}

// Each page accepts only its own entity kind; neither loudspeaker handler accepts the beam
// adorner, and the base MouseHandler does not accept a surface.
TEST(PageMouseHandlerTest, EachPageAcceptsItsOwnKinds) {
  auto viewport = MakeViewport(false);
  auto surface = Floor();
  auto column = Column();
  auto quadHandles = std::make_shared<QuadAdornerEntity>(*viewport, surface, false, kViewOffset);
  auto beamHandles = std::make_shared<BeamSpeakerAdornerEntity>(*viewport, column, true, true, kViewOffset);
  VenueMouseHandler venue;
  SpeakerPlanMouseHandler plan;
  SpeakerSideMouseHandler side;
  EXPECT_TRUE(venue.AcceptsEntity(surface));
  EXPECT_FALSE(venue.AcceptsEntity(column));
  EXPECT_FALSE(venue.AcceptsEntity(nullptr));
  EXPECT_TRUE(venue.AcceptsAdorner(quadHandles));
  EXPECT_FALSE(venue.AcceptsAdorner(beamHandles));
  EXPECT_TRUE(plan.AcceptsEntity(column));
  EXPECT_FALSE(plan.AcceptsEntity(surface));
  EXPECT_FALSE(plan.AcceptsAdorner(beamHandles));
  EXPECT_TRUE(side.AcceptsEntity(column));
  EXPECT_FALSE(side.AcceptsAdorner(beamHandles));
  MouseHandler base;
  EXPECT_FALSE(base.AcceptsEntity(surface));
}

}  // namespace
}  // namespace vornsys::view
