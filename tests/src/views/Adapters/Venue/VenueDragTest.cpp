// Handle and rotation drags with real mouse events in the plan and side views, and the
// loudspeaker arrays mirrored read-only onto the page.
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "src/data/BeamSpeakerClusterNode.h"
#include "src/data/Field/FieldChunk.h"
#include "src/data/Field/FieldMessage.h"
#include "src/data/LoudspeakerNode.h"
#include "src/data/LoudspeakerNodeFactory.h"
#include "src/views/Render/QuadAdornerEntity.h"
#include "src/views/Render/SelectionBoxEntity.h"
#include "src/views/Render/SpeakerEntity.h"
#include "tests/src/views/Adapters/Venue/VenueFixture.h"
#include "tests/support/SettleTime.h"

namespace vornsys::testing {
namespace {

using Detail = view::AdornerDetail;

class VenueDragTest : public VenueFixture {
 protected:
  std::shared_ptr<view::QuadAdornerEntity> Handles(view::VenueView3D* view, Node::Ptr const& node) {
    auto entity = Quad(node);
    for (auto const& e : view->entities()) {
      auto adorner = std::dynamic_pointer_cast<view::QuadAdornerEntity>(e);
      if (adorner && adorner->adorned() == entity) return adorner;
    }
    return nullptr;
  }

  // The world centre of one handle of the surface in a view.
  Vec3 HandleAt(view::VenueView3D* view, Node::Ptr const& node, Detail detail) {
    auto adorner = Handles(view, node);
    EXPECT_TRUE(adorner) << "no handles shown";
    if (adorner) {
      for (auto const& handle : adorner->handles()) {
        if (handle.detail == detail) return handle.centre;
      }
    }
    ADD_FAILURE() << "no handle " << static_cast<int>(detail);
    return {};
  }

  std::shared_ptr<QuadNode> Selected(Vec3 at = Vec3()) {
    auto node = std::dynamic_pointer_cast<QuadNode>(page_->GetDefaultNode());
    node->setTransform(math::Mat4::Translation(at));
    page_->AddNode(node, false, true, true, ModelAdapter::Only);
    // 20 pixels a metre: the whole surface in sight, its handles well apart.
    plan_->viewport().setPixelsPerMeter(20.0);
    side_->viewport().setPixelsPerMeter(20.0);
    Settle();
    return node;
  }

  double Metre(view::VenueView3D* view) { return 1.5 / std::max(view->viewport().pixelsPerMeter(), 0.001); }

  // What a drag of the surface left: its shape, the undo entries and the change signals
  // since `changesBefore`.
  struct DragOutcome {
    Corners corners;
    double turn;
    QStringList entries;
    int changes;
  };
  DragOutcome OutcomeOf(QuadNode const& node, int changesBefore) {
    DragOutcome outcome{WorldCorners(node), node.rotationZ(), {}, entitiesChanged_ - changesBefore};
    for (int i = 0; i < Stack()->count(); ++i) outcome.entries << Stack()->text(i);
    return outcome;
  }
  // One Undo takes the surface back to where the drag started.
  void ExpectUndoneTo(std::shared_ptr<QuadNode> const& node, Corners const& start) {
    Stack()->undo();
    ExpectCorners(WorldCorners(*node), start);
    EXPECT_NEAR(node->rotationZ(), 0, 1e-12);
    ExpectNodeAndEntityAgree(node);
  }
  static void ExpectSameOutcome(DragOutcome const& a, DragOutcome const& b) {
    EXPECT_EQ(a.entries, b.entries);
    EXPECT_EQ(a.changes, b.changes);
    ExpectCorners(a.corners, b.corners);
    EXPECT_NEAR(a.turn, b.turn, 1e-12);
  }
};

// In the plan view a corner handle moves across the width; without Control the move is
// mirrored on the edge's other corner, with Control only that corner moves.
TEST_F(VenueDragTest, CornerHandleInThePlanWithAndWithoutControl) {
  struct Case {
    Qt::KeyboardModifiers modifiers;
    double p4y;
  };
  for (Case const& c : {Case{Qt::NoModifier, -7.0}, Case{Qt::ControlModifier, -5.0}}) {
    SCOPED_TRACE(c.modifiers == Qt::NoModifier ? "plain" : "control");
    page_->Clean(true);
    Stack()->clear();
    auto node = Selected();
    const Vec3 handle = HandleAt(plan_, node, Detail::Corner1);
    Drag(plan_, Pixel(plan_, handle), Pixel(plan_, handle + Vec3(0, 2, 0)), 5, c.modifiers);
    ASSERT_EQ(Stack()->count(), 1);
    EXPECT_EQ(Stack()->text(0), QStringLiteral("Move points Surface 1"));
    const Corners world = WorldCorners(*node);
    EXPECT_NEAR(world[0].y, 7, Metre(plan_));
    EXPECT_NEAR(world[3].y, c.p4y, Metre(plan_));
    EXPECT_NEAR(world[1].y, 5, 1e-9);
    EXPECT_NEAR(world[0].x, 0, 1e-9);
    ExpectNodeAndEntityAgree(node);
  }
}

// In the side view every handle moves vertically only, never mirrored.
TEST_F(VenueDragTest, SideViewHandleMovesVerticallyOnly) {
  auto node = Selected();
  const Vec3 handle = HandleAt(side_, node, Detail::Corner2);
  Drag(side_, Pixel(side_, handle), Pixel(side_, handle + Vec3(3, 0, 1)), 4);
  ASSERT_EQ(Stack()->count(), 1);
  const Corners world = WorldCorners(*node);
  EXPECT_NEAR(world[1].z, 1, Metre(side_));
  EXPECT_NEAR(world[2].z, world[1].z, 1e-9) << "the back edge moves as one";
  EXPECT_NEAR(world[1].x, 15, 1e-9);
  EXPECT_NEAR(world[0].z, 0, 1e-9);
  ExpectNodeAndEntityAgree(node);
}

// The rotation handle turns the back edge toward the pointer; with Control in steps of
// 22.5 degrees. One "Rotate" entry each.
TEST_F(VenueDragTest, RotationDragWithAndWithoutSnap) {
  auto node = Selected();
  const Vec3 pivot(0, 0, 0);
  const double aim = 0.55;
  const Vec3 target = pivot + Vec3(std::cos(aim), std::sin(aim), 0) * 12.0;
  const Vec3 handle = HandleAt(plan_, node, Detail::Rotation);
  Drag(plan_, Pixel(plan_, handle), Pixel(plan_, target), 6, Qt::ControlModifier);
  ASSERT_EQ(Stack()->count(), 1);
  EXPECT_EQ(Stack()->text(0), QStringLiteral("Rotate Surface 1"));
  EXPECT_NEAR(node->rotationZ(), M_PI / 8, 1e-12);
  ExpectNodeAndEntityAgree(node);
  Stack()->undo();
  EXPECT_NEAR(node->rotationZ(), 0, 1e-12);
  Settle();
  const Vec3 again = HandleAt(plan_, node, Detail::Rotation);
  Drag(plan_, Pixel(plan_, again), Pixel(plan_, target), 6);
  EXPECT_NEAR(node->rotationZ(), aim, 0.02);
  ExpectNodeAndEntityAgree(node);
}

TEST_F(VenueDragTest, PressAndReleaseRecordsNothingAndHidesTheTooltip) {
  auto node = Selected();
  auto handles = Handles(plan_, node);
  ASSERT_TRUE(handles);
  const QPoint at = Pixel(plan_, HandleAt(plan_, node, Detail::Corner3));
  Mouse(plan_, QEvent::MouseButtonPress, at, Qt::LeftButton);
  EXPECT_EQ(handles->tooltipCorner(), 3) << "the pressed corner shows its coordinates";
  Mouse(plan_, QEvent::MouseButtonRelease, at, Qt::NoButton);
  EXPECT_EQ(handles->tooltipCorner(), -1);
  EXPECT_EQ(Stack()->count(), 0);
  ExpectCorners(WorldCorners(*node), {Vec3(0, 5, 0), Vec3(15, 5, 0), Vec3(15, -5, 0), Vec3(0, -5, 0)});
}

// A drag changes the node once, on release: the SPL map is re-tessellated exactly once
// for the dragged surface (none while the mouse moves, none for the surface beside it),
// and the engine side is told of the new grid once. The test stands in for the engine
// side and reads what the exchange hands it.
TEST_F(VenueDragTest, AReleaseReTessellatesItsSurfaceOnce) {
  auto beside = AddDefault(Vec3(0, 30, 0));
  auto node = Selected();
  auto pairing = [this](Node::Ptr const& n) -> SplAdapter::Pairing const* {
    for (auto const& p : spl_->pairings()) {
      if (p.node == n) return &p;
    }
    return nullptr;
  };
  ASSERT_TRUE(pairing(node) && pairing(beside));
  // Every message the exchange hands the engine side now, taken off it.
  auto takeAll = [this] {
    std::vector<std::shared_ptr<field::FieldMessage>> messages;
    while (auto message = spl_->audioMessenger()->GetFieldMessage()) messages.push_back(message);
    return messages;
  };
  // Those of them naming the chunk, by kind.
  auto kindsFor = [](std::vector<std::shared_ptr<field::FieldMessage>> const& messages,
                     std::shared_ptr<field::FieldChunk> const& chunk) {
    std::map<int, int> kinds;
    for (auto const& message : messages) {
      if (std::find(message->chunks.begin(), message->chunks.end(), chunk) != message->chunks.end()) {
        ++kinds[message->kind];
      }
    }
    return kinds;
  };
  struct Case {
    const char* name;
    view::VenueView3D* view;
    Detail handle;
    Vec3 by;
    int steps;
  };
  const Case cases[] = {{"corner in the plan", plan_, Detail::Corner1, Vec3(0, 2, 0), 5},
                        {"back corner in the side view", side_, Detail::Corner2, Vec3(0, 0, 1), 4},
                        {"front edge in the plan", plan_, Detail::Edge4, Vec3(-2, 0, 0), 3},
                        {"rotation", plan_, Detail::Rotation, Vec3(0, 6, 0), 6}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    Settle();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return pairing(node)->pendingTesselations == 0 && pairing(beside)->pendingTesselations == 0; },
        kSettleMs));
    takeAll();  // what came before
    const int entries = Stack()->count();
    const Vec3 handle = HandleAt(c.view, node, c.handle);
    const QPoint from = Pixel(c.view, handle), to = Pixel(c.view, handle + c.by);
    Mouse(c.view, QEvent::MouseButtonPress, from, Qt::LeftButton);
    for (int i = 1; i <= c.steps; ++i) {
      Mouse(c.view, QEvent::MouseMove, from + (to - from) * i / c.steps, Qt::LeftButton);
      EXPECT_EQ(pairing(node)->pendingTesselations, 0) << "a preview step reached the map";
    }
    Mouse(c.view, QEvent::MouseButtonRelease, to, Qt::NoButton);
    EXPECT_EQ(Stack()->count(), entries + 1);
    EXPECT_EQ(pairing(node)->pendingTesselations, 1);
    EXPECT_EQ(pairing(beside)->pendingTesselations, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pairing(node)->pendingTesselations == 0; }, kSettleMs));
    const auto messages = takeAll();
    EXPECT_EQ(kindsFor(messages, pairing(node)->chunk),
              (std::map<int, int>{{field::FieldMessage::ChunksUpdated, 1}}));
    EXPECT_TRUE(kindsFor(messages, pairing(beside)->chunk).empty());
  }
}

TEST_F(VenueDragTest, HandlePressKeepsOnlyItsSurfaceSelected) {
  auto other = std::dynamic_pointer_cast<QuadNode>(page_->GetDefaultNode());
  other->setTransform(math::Mat4::Translation(Vec3(0, 20, 0)));
  page_->AddNode(other, false, true, true, ModelAdapter::Only);
  auto node = Selected();
  page_->ChangeEntitySelection(false, {Quad(other)}, true, false);
  if (!Quad(other)->selected()) page_->ChangeEntitySelection(false, {Quad(other)}, true, false);
  ASSERT_EQ(page_->GetNumberSelected(), 2u);
  Settle();
  const QPoint at = Pixel(plan_, HandleAt(plan_, node, Detail::Corner1));
  Mouse(plan_, QEvent::MouseButtonPress, at, Qt::LeftButton);
  Mouse(plan_, QEvent::MouseButtonRelease, at, Qt::NoButton);
  EXPECT_EQ(page_->GetNumberSelected(), 1u);
  EXPECT_TRUE(Quad(node)->selected());
  EXPECT_FALSE(Quad(other)->selected());
}

// Backspace deletes the surface while its handle is held: the drag ends where the mouse is
// first, as its own step, as before any other command; the release records nothing more,
// no map is built for the removed surface, and Undo brings the surface back as dragged.
TEST_F(VenueDragTest, BackspaceDuringAHandleDragEndsTheDragThenDeletes) {
  // The page's key bindings act in the active window only.
  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get(), kSettleMs));
  auto node = Selected();
  const Vec3 handle = HandleAt(plan_, node, Detail::Corner1);
  const QPoint from = Pixel(plan_, handle), to = Pixel(plan_, handle + Vec3(0, 2, 0));
  Mouse(plan_, QEvent::MouseButtonPress, from, Qt::LeftButton);
  Mouse(plan_, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
  Mouse(plan_, QEvent::MouseMove, to, Qt::LeftButton);
  QTest::keyClick(window_.get(), Qt::Key_Backspace);
  ASSERT_EQ(Stack()->count(), 2) << "the drag, then the deletion of the selected surface";
  EXPECT_EQ(Stack()->text(0), QStringLiteral("Move points Surface 1"));
  EXPECT_EQ(Stack()->text(1), QStringLiteral("Delete"));
  const std::size_t pairings = spl_->pairings().size();
  Mouse(plan_, QEvent::MouseMove, to + QPoint(0, -20), Qt::LeftButton);
  Mouse(plan_, QEvent::MouseButtonRelease, to + QPoint(0, -20), Qt::NoButton);
  EXPECT_EQ(Stack()->count(), 2);
  EXPECT_EQ(spl_->pairings().size(), pairings);
  for (auto const& p : spl_->pairings()) EXPECT_NE(p.node, node);
  Stack()->undo();
  EXPECT_NEAR(WorldCorners(*node)[0].y, 7, Metre(plan_));
  ExpectNodeAndEntityAgree(node);
}

// An edit of the dragged surface recorded while its handle is held, by any road (here the
// page's own move, as a test tool may ask for it), ends the drag first as its own step;
// Undo then takes the edit back to where the drag ended, and the drag back to the start.
TEST_F(VenueDragTest, AnEditRecordedDuringADragStepsBackToWhereTheDragEnded) {
  auto node = Selected();
  const Corners start = WorldCorners(*node);
  const Vec3 handle = HandleAt(plan_, node, Detail::Corner1);
  const QPoint from = Pixel(plan_, handle), to = Pixel(plan_, handle + Vec3(0, 2, 0));
  Mouse(plan_, QEvent::MouseButtonPress, from, Qt::LeftButton);
  Mouse(plan_, QEvent::MouseMove, to, Qt::LeftButton);
  page_->MoveEntity(Quad(node), Vec3(3, 0, 0), true, true, ModelAdapter::Only);
  ASSERT_EQ(Stack()->count(), 2) << "the drag, then the move";
  const Corners dragged = WorldCorners(*node);
  Mouse(plan_, QEvent::MouseButtonRelease, to, Qt::NoButton);
  ASSERT_EQ(Stack()->count(), 2);
  Stack()->undo();
  Corners expected = dragged;
  for (Vec3& corner : expected) corner.x -= 3;
  ExpectCorners(WorldCorners(*node), expected);
  EXPECT_NEAR(WorldCorners(*node)[0].y, 7, Metre(plan_));
  ExpectNodeAndEntityAgree(node);
  ExpectUndoneTo(node, start);
}

// A drag whose release never reaches the view (a prompt opened by a key while the button
// is down takes it, another window is activated, the page is hidden, the button comes up
// elsewhere), or during which a redo is asked for (by its key or by a test tool), ends as a
// release where the mouse last was would have ended it: the same one entry and the same
// change signal for the part dragged so far, which Undo takes back. Moves without a button
// afterwards move nothing.
TEST_F(VenueDragTest, ADragThatLosesItsReleaseEndsWhereTheMouseLastWas) {
  using view::testing::Interruption;
  struct Case {
    const char* grip;
    view::VenueView3D* view;
    Detail handle;  // Body: the surface itself, pressed at `at`
    Vec3 at;
    Vec3 by;
    Interruption how;
  };
  const Case cases[] = {
      {"surface in the plan", plan_, Detail::Body, Vec3(5, 2, 0), Vec3(4, -3, 0), Interruption::ModalPrompt},
      {"surface in the plan", plan_, Detail::Body, Vec3(5, 2, 0), Vec3(-2, 4, 0), Interruption::LeftWithoutButton},
      {"corner in the plan", plan_, Detail::Corner1, {}, Vec3(0, 4, 0), Interruption::ModalPrompt},
      {"corner in the plan", plan_, Detail::Corner1, {}, Vec3(0, 4, 0), Interruption::WindowDeactivated},
      {"edge in the plan", plan_, Detail::Edge4, {}, Vec3(-4, 0, 0), Interruption::FocusLost},
      {"rotation", plan_, Detail::Rotation, {}, Vec3(0, 8, 0), Interruption::ViewHidden},
      {"back corner in the side view", side_, Detail::Corner2, {}, Vec3(0, 0, 2), Interruption::ModalPrompt},
      {"back corner in the side view", side_, Detail::Corner2, {}, Vec3(0, 0, 2), Interruption::ButtonUpElsewhere},
      {"surface in the plan", plan_, Detail::Body, Vec3(5, 2, 0), Vec3(4, -3, 0), Interruption::RedoKey},
      {"corner in the plan", plan_, Detail::Corner1, {}, Vec3(0, 4, 0), Interruption::RedoAsked},
      {"edge in the plan", plan_, Detail::Edge4, {}, Vec3(-4, 0, 0), Interruption::RedoKey},
      {"rotation", plan_, Detail::Rotation, {}, Vec3(0, 8, 0), Interruption::RedoKey},
      {"rotation", plan_, Detail::Rotation, {}, Vec3(0, 8, 0), Interruption::RedoAsked},
      {"back corner in the side view", side_, Detail::Corner2, {}, Vec3(0, 0, 2), Interruption::RedoKey},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(std::string(c.grip) + ", " + view::testing::Name(c.how));
    // Half the way to the target in three steps, then the rest.
    auto step = [](QPoint from, QPoint to, int i) { return from + (to - from) * i / 6; };
    auto drag = [&](bool interrupted) {
      page_->Clean(true);
      Stack()->clear();
      auto node = Selected();
      const Corners start = WorldCorners(*node);
      const Vec3 grip = c.handle == Detail::Body ? c.at : HandleAt(c.view, node, c.handle);
      const QPoint from = Pixel(c.view, grip), to = Pixel(c.view, grip + c.by);
      const int changes = entitiesChanged_;
      Mouse(c.view, QEvent::MouseButtonPress, from, Qt::LeftButton);
      for (int i = 1; i <= 3; ++i) Mouse(c.view, QEvent::MouseMove, step(from, to, i), Qt::LeftButton);
      if (interrupted) {
        view::testing::Interrupt(*c.view, c.how, step(from, to, 3));
      } else {
        Mouse(c.view, QEvent::MouseButtonRelease, step(from, to, 3), Qt::NoButton);
      }
      const DragOutcome outcome = OutcomeOf(*node, changes);
      EXPECT_GT(std::fabs(outcome.corners[0].x - start[0].x) + std::fabs(outcome.corners[0].y - start[0].y) +
                    std::fabs(outcome.corners[1].z - start[1].z),
                0.5)
          << "the drag moved nothing before it ended";
      ExpectNodeAndEntityAgree(node);
      if (!interrupted) return outcome;

      // Nothing is held any more: the pointer goes on to the target and back to the start.
      for (int i = 4; i <= 6; ++i) Mouse(c.view, QEvent::MouseMove, step(from, to, i), Qt::NoButton);
      Mouse(c.view, QEvent::MouseMove, from, Qt::NoButton);
      ExpectCorners(WorldCorners(*node), outcome.corners);
      EXPECT_NEAR(node->rotationZ(), outcome.turn, 1e-12);
      ExpectNodeAndEntityAgree(node);
      EXPECT_EQ(Stack()->count(), outcome.entries.size());
      ExpectUndoneTo(node, start);
      return outcome;
    };
    const DragOutcome released = drag(false);
    ASSERT_EQ(released.entries.size(), 1);
    ExpectSameOutcome(drag(true), released);
  }
}

// A rubber band cut off before its release selects what it covers and is gone; moves
// without a button afterwards neither draw it nor change the selection.
TEST_F(VenueDragTest, ARubberBandThatLosesItsReleaseSelectsWhatItCovers) {
  using view::testing::Interruption;
  for (Interruption how : {Interruption::ModalPrompt, Interruption::ButtonUpElsewhere, Interruption::RedoKey}) {
    SCOPED_TRACE(view::testing::Name(how));
    page_->Clean(true);
    auto node = Selected();
    page_->ChangeEntitySelection(true, {}, true, false);
    ASSERT_EQ(page_->GetNumberSelected(), 0u);
    const QPoint from = Pixel(plan_, Vec3(-3, 8, 0)), to = Pixel(plan_, Vec3(18, -8, 0));
    Mouse(plan_, QEvent::MouseButtonPress, from, Qt::LeftButton);
    Mouse(plan_, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    Mouse(plan_, QEvent::MouseMove, to, Qt::LeftButton);
    ASSERT_TRUE(page_->rubberBandActive());
    view::testing::Interrupt(*plan_, how, to);
    EXPECT_FALSE(page_->rubberBandActive());
    EXPECT_EQ(plan_->selectionBox()->endPt(), QPoint(0, 0)) << "the band is still drawn";
    EXPECT_TRUE(Quad(node)->selected());
    // Back over the start: a band still held would now cover nothing.
    Mouse(plan_, QEvent::MouseMove, (from + to) / 2, Qt::NoButton);
    Mouse(plan_, QEvent::MouseMove, from, Qt::NoButton);
    EXPECT_EQ(plan_->selectionBox()->endPt(), QPoint(0, 0));
    EXPECT_EQ(page_->GetNumberSelected(), 1u);
    EXPECT_TRUE(Quad(node)->selected());
    EXPECT_EQ(Stack()->count(), 0);
  }
}

// A second button pressed and released while the surface or one of its handles is dragged
// changes nothing: the drag follows the mouse until the button that started it comes up,
// and leaves the shape, the one entry and the change signals of the same drag without the
// other button; Undo takes it back in one step.
TEST_F(VenueDragTest, AnotherButtonDuringADragIsIgnored) {
  struct Case {
    const char* grip;
    view::VenueView3D* view;
    Detail handle;  // Body: the surface itself, pressed at `at`
    Vec3 at;
    Vec3 by;
    Qt::MouseButton other;
  };
  const Case cases[] = {
      {"surface in the plan", plan_, Detail::Body, Vec3(5, 2, 0), Vec3(4, -3, 0), Qt::RightButton},
      {"surface in the plan", plan_, Detail::Body, Vec3(5, 2, 0), Vec3(-2, 4, 0), Qt::MiddleButton},
      {"corner in the plan", plan_, Detail::Corner1, {}, Vec3(0, 4, 0), Qt::RightButton},
      {"edge in the plan", plan_, Detail::Edge4, {}, Vec3(-4, 0, 0), Qt::RightButton},
      {"rotation", plan_, Detail::Rotation, {}, Vec3(0, 8, 0), Qt::RightButton},
      {"back corner in the side view", side_, Detail::Corner2, {}, Vec3(0, 0, 2), Qt::RightButton},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(std::string(c.grip) + (c.other == Qt::RightButton ? ", right button" : ", middle button"));
    // Six steps to the target; with the other button pressed after the second and released
    // after the third.
    auto drag = [&](bool other) {
      page_->Clean(true);
      Stack()->clear();
      auto node = Selected();
      const Corners start = WorldCorners(*node);
      const Vec3 grip = c.handle == Detail::Body ? c.at : HandleAt(c.view, node, c.handle);
      const QPoint from = Pixel(c.view, grip), to = Pixel(c.view, grip + c.by);
      const int changes = entitiesChanged_;
      view::testing::DragWithAnotherButton(c.view, from, to, other ? c.other : Qt::NoButton, [this] {
        EXPECT_EQ(Stack()->count(), 0) << "the other button ended the drag";
      });
      const DragOutcome outcome = OutcomeOf(*node, changes);
      ExpectNodeAndEntityAgree(node);
      ExpectUndoneTo(node, start);
      return outcome;
    };
    const DragOutcome alone = drag(false);
    ASSERT_EQ(alone.entries.size(), 1);
    ExpectSameOutcome(drag(true), alone);
  }
}

// A second button pressed and released over a surface while a rubber band is dragged
// neither ends the band nor drags the surface: the band runs on to the release of the
// button that started it and selects what it covers then.
TEST_F(VenueDragTest, AnotherButtonDuringARubberBandIsIgnored) {
  using view::testing::WindowMouse;
  page_->Clean(true);
  auto node = Selected();
  const Corners start = WorldCorners(*node);
  page_->ChangeEntitySelection(true, {}, true, false);
  ASSERT_EQ(page_->GetNumberSelected(), 0u);
  const QPoint from = Pixel(plan_, Vec3(-3, 8, 0)), over = Pixel(plan_, Vec3(7, 0, 0)),
               on = Pixel(plan_, Vec3(12, -4, 0)), to = Pixel(plan_, Vec3(18, -8, 0));
  ASSERT_TRUE(page_->HitTestMouseCoords(plan_, over.x(), over.y())) << "the other button misses the surface";
  WindowMouse(plan_, QTest::MousePress, from, Qt::LeftButton);
  WindowMouse(plan_, QTest::MouseMove, over);
  WindowMouse(plan_, QTest::MousePress, over, Qt::RightButton);
  WindowMouse(plan_, QTest::MouseMove, on);
  WindowMouse(plan_, QTest::MouseRelease, on, Qt::RightButton);
  EXPECT_TRUE(page_->rubberBandActive());
  WindowMouse(plan_, QTest::MouseMove, to);
  EXPECT_TRUE(page_->rubberBandActive());
  EXPECT_EQ(plan_->selectionBox()->endPt(), to) << "the band stopped following";
  WindowMouse(plan_, QTest::MouseRelease, to, Qt::LeftButton);
  EXPECT_FALSE(page_->rubberBandActive());
  EXPECT_EQ(page_->GetNumberSelected(), 1u);
  EXPECT_TRUE(Quad(node)->selected());
  ExpectCorners(WorldCorners(*node), start);
  ExpectNodeAndEntityAgree(node);
  EXPECT_EQ(Stack()->count(), 0);
}

// Arrays are shown read-only: one entity each however often they are rebuilt, no row in
// the list, not selectable nor pickable, counted for zoom to fit while visible.
TEST_F(VenueDragTest, ArraysAreMirroredReadOnly) {
  auto array = Node::Create<BeamSpeakerClusterNode>(acoustics::LoudspeakerCluster::create());
  array->setName("Array");
  array->AddChild(LoudspeakerNodeFactory::instance().getLoudspeaker("LN24VT"));
  ProjectDefinition::instance()->venue()->rootNode()->AddChild(array);
  page_->handleSpeakersChanged();
  page_->handleSpeakersChanged();
  auto const& entities = page_->EntitiesForId(array->GetId());
  ASSERT_EQ(entities.size(), 1u);
  auto entity = *entities.begin();
  EXPECT_TRUE(std::dynamic_pointer_cast<view::SpeakerEntity>(entity));
  EXPECT_LT(list_->findRowIndex(array->GetId()), 0);
  EXPECT_FALSE(page_->IsSelectable(entity));
  EXPECT_FALSE(page_->IsHittable(entity));
  EXPECT_TRUE(page_->IsZoomable(entity));
  page_->SelectAll();
  EXPECT_FALSE(entity->selected());
  EXPECT_EQ(Stack()->count(), 0);
  EXPECT_EQ(ProjectDefinition::instance()->venue()->rootNode()->children().size(), 1u);
  page_->CleanSpeakers();
  EXPECT_TRUE(page_->EntitiesForId(array->GetId()).empty());
  EXPECT_EQ(ProjectDefinition::instance()->venue()->rootNode()->children().size(), 1u)
      << "the array stays in the venue";
}

// A turn of the wheel zooms the view about the point under the cursor: that world point
// stays under the cursor, while the middle of the view moves.
TEST_F(VenueDragTest, TheWheelZoomsAboutThePointUnderTheCursor) {
  Selected();
  page_->setPlanViewZoomLevel(60);
  const QPoint cursor(plan_->width() / 5, plan_->height() / 4);
  const QPoint middle(plan_->width() / 2, plan_->height() / 2);
  for (int turn : {120, -240}) {
    SCOPED_TRACE(turn);
    const double ppm = plan_->viewport().pixelsPerMeter();
    const Vec3 under = plan_->viewport().ScreenCoordToRay(cursor.x(), cursor.y()).origin;
    const Vec3 centre = plan_->viewport().ScreenCoordToRay(middle.x(), middle.y()).origin;
    QWheelEvent wheel(QPointF(cursor), QPointF(plan_->mapToGlobal(cursor)), QPoint(), QPoint(0, turn), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(plan_, &wheel);
    const double now = plan_->viewport().pixelsPerMeter();
    EXPECT_EQ(now > ppm, turn > 0) << ppm << " -> " << now;
    const Vec3 after = plan_->viewport().ScreenCoordToRay(cursor.x(), cursor.y()).origin;
    EXPECT_NEAR(after.x, under.x, 1.0 / now);
    EXPECT_NEAR(after.y, under.y, 1.0 / now);
    const Vec3 centreAfter = plan_->viewport().ScreenCoordToRay(middle.x(), middle.y()).origin;
    EXPECT_GT((centreAfter - centre).Length(), 10.0 / now) << "zoomed about the middle instead";
  }
}

}  // namespace
}  // namespace vornsys::testing
