// Handle drags on the beam-shape adorner in the side view, from mouse actions as the side
// view's mouse handler reports them; and drags of arrays and handles through real mouse
// events that lose their release or meet a second button.
#include <cmath>
#include <string>
#include <utility>

#include "src/views/Render/AdornerDetail.h"
#include "src/views/Render/BeamSpeakerAdornerEntity.h"
#include "src/views/Render/HitPoint.h"
#include "src/views/Render/MouseAction.h"
#include "tests/src/views/Adapters/Speaker/SpeakerFixture.h"
#include "tests/support/SettleTime.h"

namespace vornsys::testing {
namespace {

using Detail = view::AdornerDetail;
using Type = view::MouseActionType;

class SpeakerDrag : public SpeakerFixture {
 protected:
  void SetUp() override {
    SpeakerFixture::SetUp();
    if (!Show()) GTEST_SKIP() << "needs a display";
    array_ = AddArray(Vec3(0, 0, 3), 2, 2);
    ASSERT_TRUE(array_);
    Select({array_});
    adorner_ = ShapeAdorner(side_);
    ASSERT_TRUE(adorner_);
    // The handles stand where the last drawing put them.
    side_->update();
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return !adorner_->dirty() && adorner_->topRearPt(0).Length() > 0; }, kSettleMs));
    Stack()->clear();
  }

  std::shared_ptr<view::BeamSpeakerAdornerEntity> ShapeAdorner(view::VenueView3D* view) const {
    for (auto const& adorner : Page().registry().allAdorners) {
      auto shape = std::dynamic_pointer_cast<view::BeamSpeakerAdornerEntity>(adorner);
      if (shape && shape->adorned() == Entity(array_) && view->hasEntity(adorner)) return shape;
    }
    return nullptr;
  }

  // A mouse action on a handle of the shape adorner, by default the side view's.
  void Act(Type type, view::VenueView3D* view, Detail detail, QPoint at,
           std::shared_ptr<view::BeamSpeakerAdornerEntity> adorner = nullptr) {
    if (!adorner) adorner = adorner_;
    view::MouseAction action;
    action.type = type;
    action.viewId = view->GetId();
    action.position = at;
    action.entity = adorner;
    action.hit = std::make_shared<view::HitPoint>(adorner, nullptr, math::Ray(Vec3(), Vec3(0, 1, 0)), detail, 0.0);
    page_->ProcessMouseAction(action);
  }

  QPoint TopRearPixel() { return Pixel(side_, adorner_->topRearPt(0)); }

  // Where a drag of the array's column (by `by`) or of the top throw handle starts and
  // ends in the view, once the handles stand where the last drawing put them; the press
  // must hit what is dragged.
  std::pair<QPoint, QPoint> DragPixels(view::VenueView3D* view, Detail handle, Vec3 by) {
    plan_->update();
    side_->update();
    EXPECT_TRUE(QTest::qWaitFor([this] { return !adorner_->dirty() && !Entity(array_)->dirty(); }, kSettleMs));
    const bool body = handle == Detail::Body;
    const Vec3 middle = array_->transform().TransformPoint(Vec3(0, 0, -0.985));
    const QPoint from = body ? Pixel(view, middle) : TopRearPixel();
    const QPoint to = body ? Pixel(view, middle + by) : from + QPoint(120, -96);
    auto hit = page_->HitTestMouseCoords(view, from.x(), from.y());
    EXPECT_TRUE(hit && hit->entity == (body ? std::shared_ptr<view::Entity>(Entity(array_))
                                            : std::shared_ptr<view::Entity>(adorner_)))
        << "the press misses what the case drags";
    return {from, to};
  }

  // One entry for the drag, which Undo takes back to `start`; the entry's text.
  QString ExpectOneEntryUndoneTo(ArrayState const& start) {
    EXPECT_EQ(Stack()->count(), 1) << "one entry for the drag";
    const QString entry = TopText();
    Stack()->undo();
    ExpectSameState(ArrayState::Of(*array_), start, "after undo");
    ExpectEntityShowsNode(*array_, *Entity(array_), "after undo");
    Stack()->clear();
    return entry;
  }

  ArrayPtr array_;
  std::shared_ptr<view::BeamSpeakerAdornerEntity> adorner_;
};

TEST_F(SpeakerDrag, ADragPreviewsOnTheEntityAndRecordsOneShapeEntryOnRelease) {
  const ArrayState before = ArrayState::Of(*array_);
  const QPoint start = TopRearPixel();
  Act(Type::AdornerStart, side_, Detail::Beam1TopRear, start);
  for (int step = 1; step <= 5; ++step)
    Act(Type::AdornerDrag, side_, Detail::Beam1TopRear, start + QPoint(10 * step, -8 * step));
  // Only the entity shows the drag so far.
  ExpectSameState(ArrayState::Of(*array_), before, "during the drag");
  EXPECT_GT(Entity(array_)->beam(0)->topRearAngle(), before.beams[0].topRearAngle);
  EXPECT_EQ(Stack()->count(), 0);
  Act(Type::AdornerEnd, side_, Detail::Beam1TopRear, start + QPoint(50, -40));
  ASSERT_EQ(Stack()->count(), 1);
  EXPECT_EQ(TopText(), QString("Modify %1 beam shape").arg(QString::fromStdString(array_->name())));
  EXPECT_GT(array_->topRearAngle(0), before.beams[0].topRearAngle);
  ExpectEntityShowsNode(*array_, *Entity(array_), "after the drag");
  Stack()->undo();
  ExpectSameState(ArrayState::Of(*array_), before, "after undo");
  ExpectEntityShowsNode(*array_, *Entity(array_), "after undo");
}

TEST_F(SpeakerDrag, APressAndReleaseRecordsNothing) {
  const QPoint start = TopRearPixel();
  Act(Type::AdornerStart, side_, Detail::Beam1TopRear, start);
  Act(Type::AdornerEnd, side_, Detail::Beam1TopRear, start);
  EXPECT_EQ(Stack()->count(), 0);
}

TEST_F(SpeakerDrag, ADragWhosePreviewEndsAtTheStartRecordsNothing) {
  // The top aim at its steepest angle and longest distance: a mouse far above and ahead of
  // the top asks for more of both, which the limits take back to exactly the start.
  page_->ModifyAngleDistance(array_, 0, 10.0, 1e6, 0, 0, false, true);
  auto constraints = array_->constBeamConstraints(0);
  ASSERT_NEAR(array_->topRearAngle(0), constraints->getMaxTopAngle().Radians(), 1e-9);
  ASSERT_NEAR(array_->topRearDistance(0), 1000.0, 1e-9);
  side_->update();
  ASSERT_TRUE(QTest::qWaitFor([this] { return !adorner_->dirty(); }, kSettleMs));
  Stack()->clear();
  const ArrayState before = ArrayState::Of(*array_);
  const QPoint far = Pixel(side_, adorner_->topCenterPt()) + QPoint(1000, -200000);
  Act(Type::AdornerStart, side_, Detail::Beam1TopRear, TopRearPixel());
  Act(Type::AdornerDrag, side_, Detail::Beam1TopRear, far);
  Act(Type::AdornerEnd, side_, Detail::Beam1TopRear, far);
  EXPECT_EQ(Stack()->count(), 0);
  ExpectSameState(ArrayState::Of(*array_), before, "after the drag");
}

TEST_F(SpeakerDrag, HandlesDoNotDragInThePlanView) {
  auto plan = ShapeAdorner(plan_);
  ASSERT_TRUE(plan);
  const ArrayState before = ArrayState::Of(*array_);
  const QPoint start = Pixel(plan_, Entity(array_)->transform().TransformPoint(Vec3()));
  Act(Type::AdornerStart, plan_, Detail::Beam1TopRear, start, plan);
  Act(Type::AdornerDrag, plan_, Detail::Beam1TopRear, start + QPoint(30, -30), plan);
  Act(Type::AdornerEnd, plan_, Detail::Beam1TopRear, start + QPoint(30, -30), plan);
  EXPECT_EQ(Stack()->count(), 0);
  ExpectSameState(ArrayState::Of(*array_), before, "after the press in the plan view");
}

TEST_F(SpeakerDrag, APressOnABeamsOutlineSelectsThatBeamWithoutAnEntry) {
  Act(Type::AdornerStart, side_, Detail::Beam2Line, TopRearPixel());
  EXPECT_EQ(Entity(array_)->selectedBeam, 1u);
  EXPECT_TRUE(Panel("Beam_BeamSelection").toBool());
  Act(Type::AdornerStart, side_, Detail::Beam1Line, TopRearPixel());
  EXPECT_EQ(Entity(array_)->selectedBeam, 0u);
  EXPECT_FALSE(Panel("Beam_BeamSelection").toBool());
  EXPECT_EQ(Stack()->count(), 0);
}

TEST_F(SpeakerDrag, ClicksInTheSideViewKeepTheSelection) {
  ArrayPtr other = AddArray(Vec3(8, 0, 3));
  ASSERT_TRUE(other);
  page_->SetLastUsedView(side_->GetId());
  page_->ChangeEntitySelection(true, {Entity(other)}, true, true);
  EXPECT_EQ(Page().selectionManager().getSetSelected(), std::vector<unsigned long long>{Entity(array_)->GetId()});
  page_->SetLastUsedView(plan_->GetId());
  page_->ChangeEntitySelection(true, {Entity(other)}, true, true);
  EXPECT_EQ(Page().selectionManager().getSetSelected(), std::vector<unsigned long long>{Entity(other)->GetId()});
}

// With real mouse events: a drag of the array in either view, or of a beam's throw handle,
// whose release never reaches the view (a prompt opened by a key while the button is down
// takes it, another window is activated, the page is hidden, the button comes up elsewhere),
// or during which a redo is asked for (by its key or by a test tool), ends as a release
// where the mouse last was would have ended it: the same one entry for the part dragged so
// far, which Undo takes back. Moves without a button afterwards change nothing.
TEST_F(SpeakerDrag, ADragThatLosesItsReleaseEndsWhereTheMouseLastWas) {
  using view::testing::Interruption;
  struct Case {
    const char* grip;
    view::VenueView3D* view;
    Detail handle;  // Body: the array's column
    Vec3 by;        // for the array; the throw handle is dragged by pixels
    Interruption how;
  };
  const Case cases[] = {
      {"array in the plan", plan_, Detail::Body, Vec3(3, -2, 0), Interruption::ModalPrompt},
      {"array in the plan", plan_, Detail::Body, Vec3(3, -2, 0), Interruption::WindowDeactivated},
      {"array in the side view", side_, Detail::Body, Vec3(0, 0, -1.5), Interruption::ModalPrompt},
      {"array in the side view", side_, Detail::Body, Vec3(0, 0, -1.5), Interruption::LeftWithoutButton},
      {"top throw in the side view", side_, Detail::Beam1TopRear, {}, Interruption::ModalPrompt},
      {"top throw in the side view", side_, Detail::Beam1TopRear, {}, Interruption::ViewHidden},
      {"top throw in the side view", side_, Detail::Beam1TopRear, {}, Interruption::FocusLost},
      {"top throw in the side view", side_, Detail::Beam1TopRear, {}, Interruption::ButtonUpElsewhere},
      {"array in the plan", plan_, Detail::Body, Vec3(3, -2, 0), Interruption::RedoKey},
      {"array in the side view", side_, Detail::Body, Vec3(0, 0, -1.5), Interruption::RedoAsked},
      {"top throw in the side view", side_, Detail::Beam1TopRear, {}, Interruption::RedoKey},
  };
  const ArrayState start = ArrayState::Of(*array_);
  auto moved = [&start](ArrayState const& s) {
    return (s.origin - start.origin).Length() + std::fabs(s.beams[0].topRearAngle - start.beams[0].topRearAngle) +
               std::fabs(s.beams[0].topRearDistance - start.beams[0].topRearDistance) >
           1e-6;
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(std::string(c.grip) + ", " + view::testing::Name(c.how));
    auto step = [](QPoint from, QPoint to, int i) { return from + (to - from) * i / 6; };
    // Half the way to the target in three steps; released there, or interrupted there.
    auto drag = [&](bool interrupted) {
      const auto [from, to] = DragPixels(c.view, c.handle, c.by);
      Mouse(c.view, QEvent::MouseButtonPress, from, Qt::LeftButton);
      for (int i = 1; i <= 3; ++i) Mouse(c.view, QEvent::MouseMove, step(from, to, i), Qt::LeftButton);
      if (interrupted) {
        view::testing::Interrupt(*c.view, c.how, step(from, to, 3));
      } else {
        Mouse(c.view, QEvent::MouseButtonRelease, step(from, to, 3), Qt::NoButton);
      }
      const ArrayState after = ArrayState::Of(*array_);
      EXPECT_TRUE(moved(after)) << "the drag moved nothing before it ended";
      ExpectEntityShowsNode(*array_, *Entity(array_), "at the end");
      if (interrupted) {
        // Nothing is held any more: the pointer goes on to the target and back to the start.
        for (int i = 4; i <= 6; ++i) Mouse(c.view, QEvent::MouseMove, step(from, to, i), Qt::NoButton);
        Mouse(c.view, QEvent::MouseMove, from, Qt::NoButton);
        ExpectSameState(ArrayState::Of(*array_), after, "after moves without a button");
        ExpectEntityShowsNode(*array_, *Entity(array_), "after moves without a button");
      }
      return std::make_pair(after, ExpectOneEntryUndoneTo(start));
    };
    const auto released = drag(false);
    const auto cut = drag(true);
    EXPECT_EQ(cut.second, released.second);
    ExpectSameState(cut.first, released.first, "the interrupted drag against the released one");
  }
}

// A second button pressed and released while an array or a throw handle is dragged changes
// nothing: the drag follows the mouse until the button that started it comes up, and
// leaves the state and the one entry of the same drag without the other button; Undo
// takes it back in one step.
TEST_F(SpeakerDrag, AnotherButtonDuringADragIsIgnored) {
  struct Case {
    const char* grip;
    view::VenueView3D* view;
    Detail handle;  // Body: the array's column
    Vec3 by;        // for the array; the throw handle is dragged by pixels
    Qt::MouseButton other;
  };
  const Case cases[] = {
      {"array in the plan", plan_, Detail::Body, Vec3(3, -2, 0), Qt::RightButton},
      {"array in the plan", plan_, Detail::Body, Vec3(-2, 3, 0), Qt::MiddleButton},
      {"array in the side view", side_, Detail::Body, Vec3(0, 0, -1.5), Qt::RightButton},
      {"top throw in the side view", side_, Detail::Beam1TopRear, {}, Qt::RightButton},
  };
  const ArrayState start = ArrayState::Of(*array_);
  for (Case const& c : cases) {
    SCOPED_TRACE(std::string(c.grip) + (c.other == Qt::RightButton ? ", right button" : ", middle button"));
    // Six steps to the target; with the other button pressed after the second and released
    // after the third.
    auto drag = [&](bool other) {
      const auto [from, to] = DragPixels(c.view, c.handle, c.by);
      view::testing::DragWithAnotherButton(c.view, from, to, other ? c.other : Qt::NoButton, [this] {
        EXPECT_EQ(Stack()->count(), 0) << "the other button ended the drag";
      });
      const ArrayState after = ArrayState::Of(*array_);
      ExpectEntityShowsNode(*array_, *Entity(array_), "at the end");
      return std::make_pair(after, ExpectOneEntryUndoneTo(start));
    };
    const auto alone = drag(false);
    const auto withOther = drag(true);
    EXPECT_EQ(withOther.second, alone.second);
    ExpectSameState(withOther.first, alone.first, "the drag with the other button against the one without");
  }
}

}  // namespace
}  // namespace vornsys::testing
