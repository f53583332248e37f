#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPoint>
#include <QString>
#include <QTest>
#include <cstdlib>
#include <functional>
#include <string>

#include "src/views/Render/VenueView3D.h"
#include "tests/support/SettleTime.h"

namespace vornsys::view::testing {

// GL views need a real display; the offscreen platform has no GL context for widgets.
// (Thread-sanitizer runs draw too: scripts/test.sh keeps Mesa's software renderer on the
// drawing thread there.)
inline bool HaveDisplay() {
  return QGuiApplication::platformName() != "offscreen" && std::getenv("DISPLAY") != nullptr;
}

// A view that counts its frames.
class CountingView : public VenueView3D {
 public:
  using VenueView3D::VenueView3D;
  int frames = 0;

 protected:
  void paintGL() override {
    ++frames;
    VenueView3D::paintGL();
  }
};

// The view's pixel showing a world point.
inline QPoint ScreenPixel(VenueView3D& view, math::Vec3 const& world) {
  auto p = view.viewport().WorldToScreen(world);
  return {p.first, p.second};
}

// A real mouse event on a widget, as the window system would deliver it: presses and
// releases are of the left button, moves carry the buttons held.
inline void SendMouse(QWidget* widget, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), button, buttons, modifiers);
  QApplication::sendEvent(widget, &event);
}

// A mouse event on a widget through the window system's path, as the test library injects
// it: the buttons held add up over presses and releases and moves carry them, the widget
// under a press keeps the mouse until every button is up, and Qt makes double-clicks
// itself. `button` is the one pressed, released or double-clicked; a move takes none.
void WindowMouse(QWidget* widget, QTest::MouseAction action, QPoint pos, Qt::MouseButton button = Qt::NoButton);

// A left-button drag through the window from `from` to `to` in six steps. With `other`
// (not NoButton) that button is pressed after the second step and released after the
// third, and `afterOther` runs then.
void DragWithAnotherButton(QWidget* widget, QPoint from, QPoint to, Qt::MouseButton other,
                           std::function<void()> const& afterOther = {});

// The ways a press held on a view loses its release: a modal prompt opened while the
// button is down takes it, as the save prompt of Ctrl+W does; another window is
// activated; the view is hidden, as a page switch hides it; the keyboard focus is taken
// from it; the pointer leaves it with no button held; the button comes up over another
// window, so the next move arrives without it. And the ways a step through the undo
// history ends it before its release: the Redo key pressed while the view has the keys
// (the tool bar's step, where it has one, follows a moment later), and a redo asked of the
// command processor, as a test tool asks it (with nothing to redo, only the end is seen).
enum class Interruption {
  ModalPrompt,
  WindowDeactivated,
  ViewHidden,
  FocusLost,
  LeftWithoutButton,
  ButtonUpElsewhere,
  RedoKey,
  RedoAsked
};

const char* Name(Interruption how);

// Interrupts a press held on the view, whose last move was at `last`, as the window
// system would; the view is shown again afterwards.
void Interrupt(VenueView3D& view, Interruption how, QPoint last);

// Saves a grabbed frame under the build folder's test-artefacts/.
QString SaveArtefact(const QImage& image, const QString& name);

// Each channel within tolerance.
::testing::AssertionResult ColorNear(const QColor& actual, const QColor& expected, int tolerance);

// Camera 5000 m above the origin looking down, x to the right and y up on the screen.
void LookDown(VenueView3D& view, double pixelsPerMeter);

// How long a test waits at most for a view to draw; only a view that went wrong takes it.
using ::vornsys::testing::kSettleMs;

// Shows the view and waits until it has drawn and gone idle.
bool ShowAndSettle(CountingView& view, int width, int height);

// Runs the view's redraw poll that many times, each followed by the events it may have
// posted, as its 20 ms timer would, without waiting for the timer.
void Poll(CountingView& view, int times);

}  // namespace vornsys::view::testing
