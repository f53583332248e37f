/*
 * Tests how MouseHandler turns mouse events into a gesture state, MouseAction signals and cursor
 * requests. The fixture's helper answers every pick with whatever Put placed under the mouse and
 * logs the picked pixel. A connected lambda records each emitted action, so tests send scripted
 * events and compare the state, the action types and the last cursor request. Table tests rebuild
 * the handler and rerun SetUp for each case, so no state, action or request carries over between
 * cases. Later tests use a bare handler to check cursor requests, logging, key filtering and the
 * Control-draggable handle path.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QWidget>
#include <memory>
#include <vector>

#include "src/Utility/Logger.h"
#include "src/views/Render/AdornerEntity.h"
#include "src/views/Render/HitPoint.h"
#include "src/views/Render/MouseHandler.h"
#include "src/views/Render/Viewport.h"
#include "tests/src/Utility/Logging/LogCollector.h"

namespace vornsys::view {
namespace {

using State = MouseHandler::State;
using Type = MouseActionType;

// Event type codes as ProcessMouseEvent reads them from MouseEvent::type.
constexpr int kPress = 2, kRelease = 3, kDoubleClick = 4, kMove = 5, kWheel = 31;
constexpr auto kNone = MouseEvent::NoModifier;
constexpr auto kControl = MouseEvent::Control;
// Used where a case needs Control together with Shift, which the handler must not take as a plain
// Control.
const auto kControlShift = static_cast<MouseEvent::ModifierFlags>(5);

MouseEvent Event(int type, double x, double y, MouseEvent::ModifierFlags modifiers = kNone) {
  MouseEvent event;
  event.type = type;
  event.localPos = QPointF(x, y);
  event.modifiers = modifiers;
  return event;
}

// A handler whose picks answer with whatever the test puts under the mouse, and which
// records every action it emits.
class MouseHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto helper = std::make_shared<MouseHelper>();
    // Records each picked pixel so tests can check rounding and pick counts. It returns `under` as
    // it is at call time, so a Put between events changes later picks.
    helper->hitTest = [this](int x, int y) {
      picks.emplace_back(x, y);
      return under;
    };
    handler->setMouseHelper(helper);
    handler->setViewId(7);
    QObject::connect(handler.get(), &MouseHandler::MouseAction,
                     [this](const MouseAction& action) { actions.push_back(action); });
  }

  void Put(const std::shared_ptr<Entity>& entity, AdornerDetail detail = AdornerDetail::Body) {
    // The detail marks which part of an adorner was hit. A null entity gives no hit at all, as
    // over empty space.
    under = entity ? std::make_shared<HitPoint>(entity, nullptr, math::Ray(), detail, 1.0) : nullptr;
  }
  void Send(int type, double x, double y, MouseEvent::ModifierFlags modifiers = kNone) {
    handler->ProcessMouseEvent(Event(type, x, y, modifiers));
  }
  std::vector<Type> Types() const {
    std::vector<Type> types;
    for (const auto& action : actions) types.push_back(action.type);
    return types;
  }

  std::shared_ptr<MouseHandler> handler = std::make_shared<MouseHandler>();
  std::shared_ptr<HitPoint> under;
  std::vector<QPoint> picks;
  std::vector<MouseAction> actions;
  std::shared_ptr<Entity> entity = std::make_shared<Entity>("Surface");
  Viewport viewport;
  // The adorner wraps the plain entity, so a hit on it counts as a handle rather than as a movable
  // entity.
  std::shared_ptr<Entity> adorner = std::make_shared<AdornerEntity>("Handles", viewport, entity, 1000.0);
};

TEST_F(MouseHandlerTest, PressDecidesTheGesture) {
  auto locked = std::make_shared<Entity>("Locked");
  locked->setLocked(true);
  auto hidden = std::make_shared<Entity>("Hidden");
  hidden->setVisible(false);
  struct Case {
    const char* what;
    std::shared_ptr<Entity> under;
    MouseEvent::ModifierFlags modifiers;
    State state;
    std::vector<Type> actions;
    MouseHandler::CursorRequest cursor;
  };
  // A locked entity enters Dragging with no DragStart and asks for the lock cursor, while a hidden
  // one is treated like empty space. With Control every case here pans, and only the cursor tells
  // them apart: the closed hand over empty space or a plain handle, a reset over an entity, the
  // lock over a locked one.
  const Case cases[] = {
      {"movable entity", entity, kNone, State::Dragging, {Type::DragStart}, MouseHandler::SizeAllCursor},
      {"Control with Shift is no Control",
       entity,
       kControlShift,
       State::Dragging,
       {Type::DragStart},
       MouseHandler::SizeAllCursor},
      {"locked entity", locked, kNone, State::Dragging, {}, MouseHandler::Lock},
      {"empty space", nullptr, kNone, State::Selecting, {Type::SelectionStart}, MouseHandler::Reset},
      {"hidden entity", hidden, kNone, State::Selecting, {Type::SelectionStart}, MouseHandler::Reset},
      {"adorner handle", adorner, kNone, State::AdornerEditing, {Type::AdornerStart}, MouseHandler::Reset},
      {"Control on empty space", nullptr, kControl, State::Panning, {Type::PanStart}, MouseHandler::ClosedHandCursor},
      {"Control on an entity", entity, kControl, State::Panning, {Type::PanStart}, MouseHandler::Reset},
      {"Control on a locked entity", locked, kControl, State::Panning, {Type::PanStart}, MouseHandler::Lock},
      {"Control on a handle that is no control-draggable point",
       adorner,
       kControl,
       State::Panning,
       {Type::PanStart},
       MouseHandler::ClosedHandCursor},
  };
  for (const Case& c : cases) {
    // A fresh handler and a second SetUp isolate each case; picks is not cleared, as no case here
    // reads it.
    handler = std::make_shared<MouseHandler>();
    actions.clear();
    SetUp();
    Put(c.under);
    Send(kPress, 10, 10, c.modifiers);
    EXPECT_EQ(handler->state(), c.state) << c.what;
    EXPECT_EQ(Types(), c.actions) << c.what;
    EXPECT_EQ(handler->lastCursorRequest(), c.cursor) << c.what;
  }
}

TEST_F(MouseHandlerTest, ClickDragEmitsStartDragsAndEnd) {
  Put(entity);
  Send(kPress, 10.4, 20.6);
  EXPECT_EQ(picks.back(), QPoint(10, 21));  // picks at the rounded pixel
  Send(kMove, 10, 10);
  Send(kMove, 13, 8);
  // The delta runs from the previous move, (10, 10) to (13, 8), not from the press.
  EXPECT_EQ(handler->delta(), QPoint(3, -2));
  Send(kRelease, 13, 8);
  EXPECT_EQ(Types(), (std::vector<Type>{Type::DragStart, Type::Drag, Type::Drag, Type::DragEnd}));
  EXPECT_EQ(handler->state(), State::Idle);
  EXPECT_EQ(handler->lastCursorRequest(), MouseHandler::Reset);

  const MouseAction& end = actions.back();
  EXPECT_EQ(end.delta, QPoint(3, -2));  // the release keeps the last move's delta
  EXPECT_EQ(end.position, QPoint(13, 8));
  EXPECT_EQ(end.entity, entity);
  EXPECT_EQ(end.hit, under);
  EXPECT_EQ(end.viewId, 7u);
  EXPECT_FALSE(end.modifier);
  // The start carries a zero delta, since nothing has moved yet.
  EXPECT_EQ(actions.front().delta, QPoint(0, 0));
}

TEST_F(MouseHandlerTest, RubberBandPanAndHandleDrag) {
  struct Case {
    const char* what;
    std::shared_ptr<Entity> under;
    MouseEvent::ModifierFlags modifiers;
    std::vector<Type> actions;
    MouseHandler::CursorRequest cursorWhileMoving;
  };
  // Each gesture ends with its own end action on release and returns to Idle. Of these three, only
  // the pan shows the closed hand while moving.
  const Case cases[] = {
      {"rubber band",
       nullptr,
       kNone,
       {Type::SelectionStart, Type::SelectionDrag, Type::SelectionDrag, Type::SelectionEnd},
       MouseHandler::Reset},
      {"pan",
       nullptr,
       kControl,
       {Type::PanStart, Type::PanDrag, Type::PanDrag, Type::PanEnd},
       MouseHandler::ClosedHandCursor},
      {"handle drag",
       adorner,
       kNone,
       {Type::AdornerStart, Type::AdornerDrag, Type::AdornerDrag, Type::AdornerEnd},
       MouseHandler::Reset},
  };
  for (const Case& c : cases) {
    handler = std::make_shared<MouseHandler>();
    actions.clear();
    SetUp();
    Put(c.under);
    Send(kPress, 10, 10, c.modifiers);
    Send(kMove, 30, 10, c.modifiers);
    Send(kMove, 50, 40, c.modifiers);
    EXPECT_EQ(handler->lastCursorRequest(), c.cursorWhileMoving) << c.what;
    Send(kRelease, 50, 40, c.modifiers);
    EXPECT_EQ(Types(), c.actions) << c.what;
    EXPECT_EQ(handler->state(), State::Idle) << c.what;
  }
}

TEST_F(MouseHandlerTest, ControlClickTogglesSelectionOnlyWithinThreePixels) {
  auto locked = std::make_shared<Entity>("Locked");
  locked->setLocked(true);
  struct Case {
    const char* what;
    std::shared_ptr<Entity> atRelease;
    QPoint release;
    MouseEvent::ModifierFlags releaseModifiers;
    Type ending;
  };
  // A Control press on an entity starts a pan. The release ends it as a DragStart carrying the
  // modifier flag only if it lands within 3 pixels of the press in both x and y, with Control
  // alone held, over an unlocked entity that is no handle; otherwise it ends with PanEnd. From
  // (10, 10), (13, 13) and (7, 7) are in, while (14, 10) and (10, 6) are 4 pixels out.
  const Case cases[] = {
      {"3 pixels both ways", entity, {13, 13}, kControl, Type::DragStart},
      {"3 pixels back", entity, {7, 7}, kControl, Type::DragStart},
      {"4 pixels in x", entity, {14, 10}, kControl, Type::PanEnd},
      {"4 pixels in y", entity, {10, 6}, kControl, Type::PanEnd},
      {"Control let go first", entity, {10, 10}, kNone, Type::PanEnd},
      {"Control with Shift", entity, {10, 10}, kControlShift, Type::PanEnd},
      {"locked entity", locked, {10, 10}, kControl, Type::PanEnd},
      {"a handle", adorner, {10, 10}, kControl, Type::PanEnd},
      {"empty space", nullptr, {10, 10}, kControl, Type::PanEnd},
  };
  for (const Case& c : cases) {
    handler = std::make_shared<MouseHandler>();
    actions.clear();
    SetUp();
    Put(entity);
    Send(kPress, 10, 10, kControl);
    // The pick changes after the press, so the release is judged by what lies under the mouse
    // then, not by what was pressed.
    Put(c.atRelease);
    Send(kMove, c.release.x(), c.release.y(), kControl);
    Send(kRelease, c.release.x(), c.release.y(), c.releaseModifiers);
    // Three actions in every case, the last being the ending the case names.
    ASSERT_EQ(actions.size(), 3u) << c.what;
    EXPECT_EQ(actions.back().type, c.ending) << c.what;
    // The ending carries the modifier flag only when the release came with Control alone.
    EXPECT_EQ(actions.back().modifier, c.releaseModifiers == kControl) << c.what;
    EXPECT_EQ(handler->state(), State::Idle) << c.what;
  }
}

TEST_F(MouseHandlerTest, LockedDragStillEmitsMovesAndEnd) {
  entity->setLocked(true);
  // A locked entity never sends DragStart, yet moves still emit Drag and the release DragEnd, with
  // the lock cursor shown meanwhile.
  Put(entity);
  Send(kPress, 10, 10);
  Send(kMove, 20, 10);
  EXPECT_EQ(handler->lastCursorRequest(), MouseHandler::Lock);
  Send(kRelease, 20, 10);
  EXPECT_EQ(Types(), (std::vector<Type>{Type::Drag, Type::DragEnd}));
}

TEST_F(MouseHandlerTest, DoubleClickOnlyMovesThePositions) {
  Put(entity);
  // The earlier move leaves no trace. The double click sets both the press and current position to
  // its own point, zeroes the delta and emits nothing.
  Send(kMove, 5, 5);
  Send(kDoubleClick, 40, 30);
  EXPECT_TRUE(actions.empty());
  EXPECT_EQ(handler->state(), State::Idle);
  EXPECT_EQ(handler->pressPosition(), QPoint(40, 30));
  EXPECT_EQ(handler->position(), QPoint(40, 30));
  EXPECT_EQ(handler->delta(), QPoint(0, 0));
}

TEST_F(MouseHandlerTest, WheelZoomsAboutTheUnroundedPosition) {
  double zoom = 0.0;
  QPointF about;
  handler->mouseHelper()->setZoomLevel = [&](double z, const QPointF& at) { zoom = z, about = at; };
  handler->mouseHelper()->zoomLevel = [] { return 50.0; };
  // Zoom moves from the current level by the wheel delta: from 50, -120 lowers it by 4 to 46, and
  // 240 raises it by 8 to 58, so each 120 units change it by 4. The zoom centre keeps the
  // fractional position that picks round away.
  MouseEvent wheel = Event(kWheel, 10.4, 20.6);
  wheel.wheelDelta = -120;
  handler->ProcessMouseEvent(wheel);
  EXPECT_DOUBLE_EQ(zoom, 46.0);
  EXPECT_EQ(about, QPointF(10.4, 20.6));
  EXPECT_TRUE(actions.empty());
  EXPECT_EQ(handler->state(), State::Idle);
  EXPECT_EQ(picks.size(), 1u);  // the wheel picks too

  handler->mouseHelper()->zoomLevel = nullptr;  // 50 assumed
  wheel.wheelDelta = 240;
  handler->ProcessMouseEvent(wheel);
  EXPECT_DOUBLE_EQ(zoom, 58.0);
}

TEST(MouseHandlerAloneTest, WithoutAHelperPressesStartRubberBandsOrPansAndTheWheelIsIgnored) {
  // With no helper there is no hit, so a press counts as empty space and starts a rubber band, or
  // a pan with Control. With no zoom callbacks the wheel changes nothing, not even the state.
  MouseHandler handler;
  handler.ProcessMouseEvent(Event(kPress, 1, 1));
  EXPECT_EQ(handler.state(), State::Selecting);
  handler.ProcessMouseEvent(Event(kRelease, 1, 1));
  handler.ProcessMouseEvent(Event(kPress, 1, 1, kControl));
  EXPECT_EQ(handler.state(), State::Panning);
  MouseEvent wheel = Event(kWheel, 1, 1);
  wheel.wheelDelta = 120;
  handler.ProcessMouseEvent(wheel);
  EXPECT_EQ(handler.state(), State::Panning);
}

TEST(MouseHandlerAloneTest, RepeatedRequestsLeaveTheCursorAlone) {
  QWidget window;
  QWidget& view = *new QWidget(&window);
  MouseHandler handler;
  handler.cursorManager().SetView(&view);
  handler.SetCursor(MouseHandler::SizeAllCursor);
  EXPECT_EQ(view.cursor().shape(), Qt::SizeAllCursor);
  // A repeated request matches the last one and is skipped, so a cursor set directly on the view
  // survives it.
  view.setCursor(Qt::IBeamCursor);  // someone else's cursor
  handler.SetCursor(MouseHandler::SizeAllCursor);
  EXPECT_EQ(view.cursor().shape(), Qt::IBeamCursor);
  // Keep is not recorded, so the last request stays SizeAll.
  handler.SetCursor(MouseHandler::Keep);
  EXPECT_EQ(handler.lastCursorRequest(), MouseHandler::SizeAllCursor);
  handler.ProcessMouseEvent(Event(kRelease, 0, 0));  // a release resets, and is stored
  EXPECT_FALSE(view.testAttribute(Qt::WA_SetCursor));
  // After the stored reset, the same SizeAll request is no repetition and is applied again.
  handler.SetCursor(MouseHandler::SizeAllCursor);
  EXPECT_EQ(view.cursor().shape(), Qt::SizeAllCursor);
  handler.SetCursor(MouseHandler::Rotate);
  EXPECT_EQ(view.cursor().pixmap().size(), QSize(32, 36));
  handler.SetCursor(MouseHandler::Lock);  // recorded, cursor unchanged
  EXPECT_EQ(handler.lastCursorRequest(), MouseHandler::Lock);
  EXPECT_EQ(view.cursor().pixmap().size(), QSize(32, 36));
}

TEST(MouseHandlerAloneTest, UnknownRequestsAreLoggedOnce) {
  testing::LogCollector log;
  log.Flush();
  MouseHandler handler;
  // The second identical request adds no log line.
  handler.SetCursor(static_cast<MouseHandler::CursorRequest>(42));
  handler.SetCursor(static_cast<MouseHandler::CursorRequest>(42));
  const auto lines = log.Flush();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Unknown cursor request"), std::string::npos);
}

TEST(MouseHandlerAloneTest, ControlKeysAreLoggedAndNeverConsumed) {
  testing::LogCollector log;
  log.Flush();
  Logger* logger = Logger::instance();
  const auto level = logger->logLevel();
  // Info level lets the modifier lines reach the collector. The old level is restored before the
  // assertions, so a failing check leaves the logger as it was.
  logger->setLogLevel(LogLevel::Info);
  MouseHandler handler;
  handler.setViewId(12);
  QKeyEvent withControl(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
  QKeyEvent withoutControl(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier);
  QKeyEvent releasedWithControl(QEvent::KeyRelease, Qt::Key_A, Qt::ControlModifier);
  QKeyEvent released(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier);
  // The filter returns false for every key event, so keys still reach the widget. Only presses and
  // releases with Control log a line, tagged with the view id.
  EXPECT_FALSE(handler.eventFilter(nullptr, &withControl));
  EXPECT_FALSE(handler.eventFilter(nullptr, &withoutControl));
  EXPECT_FALSE(handler.eventFilter(nullptr, &releasedWithControl));
  EXPECT_FALSE(handler.eventFilter(nullptr, &released));
  const auto lines = log.Flush();
  logger->setLogLevel(level);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("Modifier down 12"), std::string::npos);
  EXPECT_NE(lines[1].find("Modifier up 12"), std::string::npos);
}

TEST(MouseHandlerAloneTest, ActionsTravelUnderTheirRegisteredName) {
  // A handler is built before the lookup, so any type registration done during construction is
  // already in place.
  MouseHandler handler;
  EXPECT_NE(QMetaType::type("vornsys::view::MouseAction"), QMetaType::UnknownType);
}

// A handler whose handles may be dragged with Control held.
class ControlDragHandler : public MouseHandler {
 public:
  // Counts every hit as a Control-draggable point, so a Control press on a handle is not taken as
  // a pan.
  bool IsOverControlDraggablePoint(std::shared_ptr<HitPoint>) override { return true; }
};

TEST(MouseHandlerAloneTest, AControlDraggablePointStartsAHandleDragInsteadOfAPan) {
  Viewport viewport;
  auto surface = std::make_shared<Entity>("Surface");
  auto handles = std::make_shared<AdornerEntity>("Handles", viewport, surface, 1000.0);
  auto hit = std::make_shared<HitPoint>(handles, nullptr, math::Ray(), AdornerDetail::Corner1, 1.0);
  ControlDragHandler handler;
  auto helper = std::make_shared<MouseHelper>();
  helper->hitTest = [&](int, int) { return hit; };
  handler.setMouseHelper(helper);
  std::vector<MouseAction> actions;
  QObject::connect(&handler, &MouseHandler::MouseAction,
                   [&](const MouseAction& action) { actions.push_back(action); });
  // Control on such a handle starts handle editing, and the start action carries the modifier
  // flag.
  handler.ProcessMouseEvent(Event(kPress, 3, 3, kControl));
  EXPECT_EQ(handler.state(), State::AdornerEditing);
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0].type, Type::AdornerStart);
  EXPECT_TRUE(actions[0].modifier);
}

}  // namespace
}  // namespace vornsys::view
