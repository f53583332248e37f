#include "src/views/CaretBlinkTimeout.h"

#include <QApplication>
#include <QEvent>

namespace vornsys {

namespace {
bool IsInput(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
      return true;
    default:
      return false;
  }
}
}  // namespace

CaretBlinkTimeout::CaretBlinkTimeout(std::chrono::milliseconds idle, QObject* parent)
    : QObject(parent), flashTime_(QApplication::cursorFlashTime()) {
  idle_.setSingleShot(true);
  idle_.setInterval(int(idle.count()));
  connect(&idle_, &QTimer::timeout, this, &CaretBlinkTimeout::Stop);
  if (!qApp) return;
  qApp->installEventFilter(this);
  idle_.start();
}

CaretBlinkTimeout::~CaretBlinkTimeout() {
  if (!qApp) return;
  qApp->removeEventFilter(this);
  if (stopped_) QApplication::setCursorFlashTime(flashTime_);
}

bool CaretBlinkTimeout::eventFilter(QObject* watched, QEvent* event) {
  if (IsInput(event->type())) {
    // Line edits follow a changed flash time at once: the caret blinks again from here.
    if (stopped_) {
      stopped_ = false;
      QApplication::setCursorFlashTime(flashTime_);
    }
    idle_.start();
  }
  return QObject::eventFilter(watched, event);
}

void CaretBlinkTimeout::Stop() {
  if (stopped_ || flashTime_ <= 0) return;
  stopped_ = true;
  // A flash time of 0 shows the caret lit and stops its timer.
  QApplication::setCursorFlashTime(0);
}

}  // namespace vornsys
