// A press held on a shown view that loses its release, or meets a step through the undo
// history: the view hands on the release, at the last position, once. Other buttons
// pressed while a press is held are not handed on.
#include <gtest/gtest.h>

#include <QFocusEvent>
#include <QTest>
#include <QWidget>
#include <ostream>
#include <vector>

#include "src/views/Render/MouseEvent.h"
#include "src/views/Render/VenueView3D.h"
#include "tests/src/views/RenderView/ViewTestSupport.h"

namespace vornsys::view {
namespace {

using testing::Interruption;
using testing::SendMouse;

TEST(VenueViewPressTest, APressThatLosesItsReleaseIsReleasedWhereTheMouseLastWas) {
  if (!testing::HaveDisplay()) GTEST_SKIP() << "needs a display";
  for (Interruption how : {Interruption::ModalPrompt, Interruption::WindowDeactivated, Interruption::ViewHidden,
                           Interruption::FocusLost, Interruption::LeftWithoutButton, Interruption::ButtonUpElsewhere,
                           Interruption::RedoKey, Interruption::RedoAsked}) {
    SCOPED_TRACE(testing::Name(how));
    // Before the window: a press still held when the window goes is released into it.
    std::vector<MouseEvent> records;
    QWidget window;
    auto* view = new VenueView3D(&window);
    view->setFixedSize(200, 150);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, testing::kSettleMs));
    QObject::connect(view, &VenueView3D::mouseEvent, [&records](MouseEvent me) { records.push_back(me); });
    auto releases = [&records] {
      int n = 0;
      for (MouseEvent const& me : records) n += me.type == QEvent::MouseButtonRelease ? 1 : 0;
      return n;
    };

    // No press held: nothing to release.
    testing::Interrupt(*view, how, QPoint(3, 4));
    EXPECT_EQ(releases(), 0);

    SendMouse(view, QEvent::MouseButtonPress, QPoint(10, 20), Qt::LeftButton, Qt::ShiftModifier);
    SendMouse(view, QEvent::MouseMove, QPoint(30, 40), Qt::LeftButton, Qt::ShiftModifier);
    records.clear();
    testing::Interrupt(*view, how, QPoint(30, 40));
    EXPECT_EQ(releases(), 1);
    if (records.empty()) continue;
    // Before anything else, so the handler ends the gesture before it sees another move.
    MouseEvent const& release = records.front();
    EXPECT_EQ(release.type, QEvent::MouseButtonRelease);
    EXPECT_EQ(release.localPos, QPointF(30, 40));
    EXPECT_EQ(release.screenPos, QPointF(view->mapToGlobal(QPoint(30, 40))));
    EXPECT_EQ(release.button, int(Qt::LeftButton));
    EXPECT_EQ(release.buttons, 0);
    EXPECT_EQ(release.modifiers, MouseEvent::Shift);

    // Released once: a second interruption and moves without a button release nothing more.
    records.clear();
    testing::Interrupt(*view, Interruption::FocusLost, QPoint(30, 40));
    SendMouse(view, QEvent::MouseMove, QPoint(50, 60), Qt::NoButton);
    EXPECT_EQ(releases(), 0);
  }
}

// One mouse step, through the window system's path, or a loss of the focus.
enum class Act { Press, Release, DoubleClick, Move, UpElsewhere, FocusLost };

struct Step {
  Act act;
  Qt::MouseButton button;
  QPoint at;  // view pixels
};

void Play(VenueView3D& view, Step const& step) {
  switch (step.act) {
    case Act::Press:
      testing::WindowMouse(&view, QTest::MousePress, step.at, step.button);
      break;
    case Act::Release:
      testing::WindowMouse(&view, QTest::MouseRelease, step.at, step.button);
      break;
    case Act::DoubleClick:
      testing::WindowMouse(&view, QTest::MouseDClick, step.at, step.button);
      break;
    case Act::Move:
      testing::WindowMouse(&view, QTest::MouseMove, step.at);
      break;
    case Act::UpElsewhere:
      // The button came up where the view could not see it (over another application's
      // window): the next move comes without it.
      QTestPrivate::qtestMouseButtons.setFlag(step.button, false);
      testing::WindowMouse(&view, QTest::MouseMove, step.at);
      break;
    case Act::FocusLost: {
      QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
      QApplication::sendEvent(&view, &out);
      break;
    }
  }
}

// What the view handed on, as far as a mouse handler tells presses apart.
struct Handed {
  int type;
  int button;
  int buttons;
  QPoint at;
  bool operator==(Handed const& o) const {
    return type == o.type && button == o.button && buttons == o.buttons && at == o.at;
  }
};

std::ostream& operator<<(std::ostream& out, Handed const& h) {
  return out << "{type " << h.type << ", button " << h.button << ", buttons " << h.buttons << ", at (" << h.at.x()
             << ", " << h.at.y() << ")}";
}

// While a press is held, the other buttons' presses, double-clicks and releases are not
// handed on, so the gesture runs until the button that started it comes up; moves carry
// the buttons held as they are. A press released by the view itself is released once, with
// its own button, whatever else is down, and no real release follows it. A later press
// starts a gesture as ever.
TEST(VenueViewPressTest, OtherButtonsPressedDuringAPressAreNotHandedOn) {
  if (!testing::HaveDisplay()) GTEST_SKIP() << "needs a display";
  constexpr int kPress = QEvent::MouseButtonPress, kRelease = QEvent::MouseButtonRelease, kMove = QEvent::MouseMove;
  constexpr Qt::MouseButton L = Qt::LeftButton, R = Qt::RightButton, kNone = Qt::NoButton;
  constexpr int LR = Qt::LeftButton | Qt::RightButton;
  const QPoint a(10, 20), b(30, 40), c(60, 50), d(90, 70);
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<Handed> handed;
  };
  const Case cases[] = {
      {"the other button pressed and released during the press",
       {{Act::Press, L, a},
        {Act::Move, kNone, b},
        {Act::Press, R, b},
        {Act::Move, kNone, c},
        {Act::Release, R, c},
        {Act::Move, kNone, d},
        {Act::Release, L, d}},
       {{kPress, L, L, a}, {kMove, 0, L, b}, {kMove, 0, LR, c}, {kMove, 0, L, d}, {kRelease, L, 0, d}}},
      {"the pressed button released before the other",
       {{Act::Press, L, a},
        {Act::Move, kNone, b},
        {Act::Press, R, b},
        {Act::Release, L, b},
        {Act::Move, kNone, c},
        {Act::Release, R, c}},
       {{kPress, L, L, a}, {kMove, 0, L, b}, {kRelease, L, R, b}, {kMove, 0, R, c}}},
      {"a press of the right button with the left one pressed during it",
       {{Act::Press, R, a},
        {Act::Move, kNone, b},
        {Act::Press, L, b},
        {Act::Move, kNone, c},
        {Act::Release, L, c},
        {Act::Release, R, c}},
       {{kPress, R, R, a}, {kMove, 0, R, b}, {kMove, 0, LR, c}, {kRelease, R, 0, c}}},
      {"the other button double-clicked during the press",
       {{Act::Press, L, a},
        {Act::Move, kNone, b},
        {Act::DoubleClick, R, b},
        {Act::Move, kNone, c},
        {Act::Release, L, c}},
       {{kPress, L, L, a}, {kMove, 0, L, b}, {kMove, 0, L, c}, {kRelease, L, 0, c}}},
      {"the pressed button up elsewhere with the other still down",
       {{Act::Press, L, a},
        {Act::Move, kNone, b},
        {Act::Press, R, b},
        {Act::Move, kNone, c},
        {Act::UpElsewhere, L, d},
        {Act::Release, R, d}},
       {{kPress, L, L, a}, {kMove, 0, L, b}, {kMove, 0, LR, c}, {kRelease, L, R, c}, {kMove, 0, R, d}}},
      {"the focus taken with both buttons down",
       {{Act::Press, L, a},
        {Act::Move, kNone, b},
        {Act::Press, R, b},
        {Act::Move, kNone, c},
        {Act::FocusLost, kNone, c},
        {Act::Release, R, c},
        {Act::Release, L, c}},
       {{kPress, L, L, a}, {kMove, 0, L, b}, {kMove, 0, LR, c}, {kRelease, L, R, c}}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget window;
    window.resize(240, 180);
    auto* view = new VenueView3D(&window);
    view->setFixedSize(200, 150);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, testing::kSettleMs));
    // The pointer comes to the first press first (Qt would send that move before it).
    Play(*view, {Act::Move, kNone, a});
    std::vector<Handed> handed;
    QObject::connect(view, &VenueView3D::mouseEvent, [&handed](MouseEvent me) {
      handed.push_back({me.type, me.button, me.buttons, me.localPos.toPoint()});
    });
    for (Step const& step : c.steps) Play(*view, step);
    EXPECT_EQ(handed, c.handed);

    // Every button is up again: a click now is handed on whole.
    const QPoint e(120, 90);
    Play(*view, {Act::Move, kNone, e});
    handed.clear();
    Play(*view, {Act::Press, L, e});
    Play(*view, {Act::Release, L, e});
    EXPECT_EQ(handed, (std::vector<Handed>{{kPress, L, L, e}, {kRelease, L, 0, e}}));
    ASSERT_EQ(QTestPrivate::qtestMouseButtons, Qt::NoButton) << "the case left a button down";
  }
}

}  // namespace
}  // namespace vornsys::view
