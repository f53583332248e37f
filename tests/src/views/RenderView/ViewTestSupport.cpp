/*
 * Helpers for the render-view tests: saving images, comparing colours, aiming the camera, driving
 * the mouse either straight at a widget or through the window's test-injection path, breaking a
 * held press, and showing or polling a frame-counting view. WindowMouse underlies
 * DragWithAnotherButton, Interrupt uses SendMouse and the command processor's shared instance, and
 * ShowAndSettle and Poll work on CountingView, whose frame count ShowAndSettle waits on.
 */
#include "tests/src/views/RenderView/ViewTestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFocusEvent>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cstdlib>

#include "src/Utility/CommandProcessor.h"

namespace vornsys::view::testing {

// The folder is the build's VORN_TEST_ARTEFACT_DIR, made with any missing parents before the save;
// the returned path lets a test say where the image went.
QString SaveArtefact(const QImage& image, const QString& name) {
  const QString dir = QStringLiteral(VORN_TEST_ARTEFACT_DIR);
  QDir().mkpath(dir);
  const QString path = dir + "/" + name;
  image.save(path);
  return path;
}

::testing::AssertionResult ColorNear(const QColor& actual, const QColor& expected, int tolerance) {
  // Red, green and blue are each checked on their own and alpha not at all: against (100, 100,
  // 100) with tolerance 3, (103, 97, 100) passes and (104, 100, 100) fails.
  if (std::abs(actual.red() - expected.red()) <= tolerance &&
      std::abs(actual.green() - expected.green()) <= tolerance &&
      std::abs(actual.blue() - expected.blue()) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "got (" << actual.red() << ", " << actual.green() << ", " << actual.blue()
                                       << "), expected (" << expected.red() << ", " << expected.green() << ", "
                                       << expected.blue() << ") within " << tolerance;
}

void LookDown(VenueView3D& view, double pixelsPerMeter) {
  // Eye at (0, 0, 1) looking at the origin with y as up points the view straight down the z axis;
  // the screen scale comes only from pixelsPerMeter.
  view.camera().lookFrom({0, 0, 1}, {0, 0, 0}, {0, 1, 0}, 5000.0);
  view.viewport().setPixelsPerMeter(pixelsPerMeter);
}

void WindowMouse(QWidget* widget, QTest::MouseAction action, QPoint pos, Qt::MouseButton button) {
  QWidget* window = widget->window();
  QWindow* handle = window->windowHandle();
  // QTest's window functions take positions in the top-level window's coordinates, so the widget
  // point is mapped there first.
  const QPoint at = widget->mapTo(window, pos);
  switch (action) {
    case QTest::MousePress:
      QTest::mousePress(handle, button, Qt::NoModifier, at);
      break;
    case QTest::MouseRelease:
      QTest::mouseRelease(handle, button, Qt::NoModifier, at);
      break;
    case QTest::MouseClick:
      QTest::mouseClick(handle, button, Qt::NoModifier, at);
      break;
    case QTest::MouseDClick:
      QTest::mouseDClick(handle, button, Qt::NoModifier, at);
      break;
    case QTest::MouseMove:
      QTest::mouseMove(handle, at);
      break;
  }
}

void DragWithAnotherButton(QWidget* widget, QPoint from, QPoint to, Qt::MouseButton other,
                           std::function<void()> const& afterOther) {
  // Points on the line by sixths: from (0, 0) to (60, 30), step 2 is (20, 10) and step 6 is `to`
  // itself.
  const auto step = [&](int i) { return from + (to - from) * i / 6; };
  WindowMouse(widget, QTest::MousePress, from, Qt::LeftButton);
  for (int i = 1; i <= 6; ++i) {
    WindowMouse(widget, QTest::MouseMove, step(i));
    if (other == Qt::NoButton) continue;
    // The other button goes down at step 2's point and up at step 3's, and afterOther runs before
    // step 4's move, with the left button still held.
    if (i == 2) WindowMouse(widget, QTest::MousePress, step(i), other);
    if (i == 3) {
      WindowMouse(widget, QTest::MouseRelease, step(i), other);
      if (afterOther) afterOther();
    }
  }
  WindowMouse(widget, QTest::MouseRelease, to, Qt::LeftButton);
}

const char* Name(Interruption how) {
  switch (how) {
    case Interruption::ModalPrompt:
      return "modal prompt";
    case Interruption::WindowDeactivated:
      return "window deactivated";
    case Interruption::ViewHidden:
      return "view hidden";
    case Interruption::FocusLost:
      return "focus lost";
    case Interruption::LeftWithoutButton:
      return "left without a button";
    case Interruption::ButtonUpElsewhere:
      return "button up elsewhere";
    case Interruption::RedoKey:
      return "redo key";
    case Interruption::RedoAsked:
      return "redo asked";
  }
  return "?";
}

void Interrupt(VenueView3D& view, Interruption how, QPoint last) {
  switch (how) {
    case Interruption::ModalPrompt: {
      // Opened from the event loop, as a key's command opens it, and answered from the
      // prompt's own loop; the release goes to the prompt, never to the view.
      bool answered = false;
      // The zero timer fires only once qWaitFor below spins the event loop; exec then blocks in
      // the prompt's own loop, where the inner timer sends a left release to the prompt and
      // rejects it, letting exec return.
      QTimer::singleShot(0, &view, [&view, &answered] {
        QDialog prompt(view.window());
        prompt.setWindowTitle(QStringLiteral("Save changes?"));
        prompt.setModal(true);
        QTimer::singleShot(0, &prompt, [&prompt] {
          SendMouse(&prompt, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::NoButton);
          prompt.reject();
        });
        prompt.exec();
        answered = true;
      });
      EXPECT_TRUE(QTest::qWaitFor([&answered] { return answered; }, kSettleMs)) << "the prompt never closed";
      break;
    }
    case Interruption::WindowDeactivated: {
      // What the application sends the window when another one becomes active.
      QEvent deactivate(QEvent::WindowDeactivate);
      // Sent to the top-level window, not the view.
      QApplication::sendEvent(view.window(), &deactivate);
      break;
    }
    case Interruption::ViewHidden:
      // Shown again straight away, so the checks that follow run on a visible view.
      view.hide();
      view.show();
      break;
    case Interruption::FocusLost: {
      QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
      QApplication::sendEvent(&view, &out);
      break;
    }
    case Interruption::LeftWithoutButton: {
      QEvent leave(QEvent::Leave);
      QApplication::sendEvent(&view, &leave);
      break;
    }
    case Interruption::ButtonUpElsewhere:
      // A move at the last position with no buttons, sent straight to the view, stands for the
      // release that happened over another window.
      SendMouse(&view, QEvent::MouseMove, last, Qt::NoButton);
      break;
    case Interruption::RedoKey:
      QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
      break;
    case Interruption::RedoAsked:
      // Goes to the command processor's shared instance, not through the view.
      CommandProcessor::Instance()->Redo();
      break;
  }
}

bool ShowAndSettle(CountingView& view, int width, int height) {
  view.setFixedSize(width, height);
  view.show();
  if (!QTest::qWaitForWindowExposed(&view, kSettleMs)) return false;
  // Two waits, each up to kSettleMs: the window exposed, then at least one paintGL counted with no
  // redraw pending; false if either runs out.
  return QTest::qWaitFor([&] { return view.frames > 0 && !view.isRedrawNeeded(); }, kSettleMs);
}

void Poll(CountingView& view, int times) {
  for (int i = 0; i < times; ++i) {
    view.doRedrawIfNeeded();
    // Events are drained after every poll rather than once at the end, so each poll sees what the
    // one before it posted.
    QCoreApplication::processEvents();
  }
}

}  // namespace vornsys::view::testing
