/*
 * Runs the gesture state machine for one view. Every event first picks through the helper's
 * hitTest, then updates the press position, current position and delta, and then goes to a virtual
 * handler by Qt event type. A press chooses the gesture and its state. Moves and releases emit the
 * step that matches the current state. DoChange is the single place where the state, cursor and
 * MouseAction signal change. The wheel changes the zoom only through the helper's callbacks.
 */
#include "src/views/Render/MouseHandler.h"

#include <QKeyEvent>
#include <cstdlib>

#include "src/Utility/DuskwrenLogger.h"
#include "src/views/Render/AdornerEntity.h"
#include "src/views/Render/Entity.h"
#include "src/views/Render/HitPoint.h"

namespace vornsys::view {

namespace {
// These values equal Qt's QEvent types MouseButtonPress, MouseButtonRelease, MouseButtonDblClick,
// MouseMove and Wheel.
constexpr int kPress = 2;
constexpr int kRelease = 3;
constexpr int kDoubleClick = 4;
constexpr int kMove = 5;
constexpr int kWheel = 31;

// toPoint rounds each coordinate to the nearest integer.
QPoint Rounded(const QPointF& position) { return position.toPoint(); }
}  // namespace

MouseHandler::MouseHandler() : QObject(nullptr) {
  // Registered so that the MouseAction signal can carry the struct across queued connections.
  qRegisterMetaType<vornsys::view::MouseAction>("vornsys::view::MouseAction");
}

void MouseHandler::Pick(const MouseEvent& event) {
  // Cleared first, so a missing helper or hitTest gives no hit rather than the previous one.
  hit_.reset();
  if (mouseHelper_ && mouseHelper_->hitTest) {
    const QPoint pixel = Rounded(event.localPos);
    hit_ = mouseHelper_->hitTest(pixel.x(), pixel.y());
  }
  hitEntity_ = hit_ ? hit_->entity : nullptr;
}

void MouseHandler::ProcessMouseEvent(const MouseEvent& event) {
  Pick(event);
  switch (event.type) {
    case kPress:
      // The press position is the reference for the click-slop test on release, and delta starts
      // at zero.
      pressPosition_ = position_ = Rounded(event.localPos);
      delta_ = QPoint(0, 0);
      mousePressEvent(event);
      break;
    case kRelease:
      // Delta is not updated here, so a release action carries the delta of the last move.
      position_ = Rounded(event.localPos);
      mouseReleaseEvent(event);
      break;
    case kDoubleClick:
      pressPosition_ = position_ = Rounded(event.localPos);
      delta_ = QPoint(0, 0);
      mouseDoubleClickEvent(event);
      break;
    case kMove: {
      const QPoint now = Rounded(event.localPos);
      // Moving from (100, 50) to (103, 48) gives a delta of (3, -2).
      delta_ = now - position_;
      position_ = now;
      mouseMoveEvent(event);
      break;
    }
    case kWheel:
      wheelEvent(event);
      break;
    default:
      break;
  }
}

bool MouseHandler::HitIsAdorner() const { return std::dynamic_pointer_cast<AdornerEntity>(hitEntity_) != nullptr; }

void MouseHandler::mouseDoubleClickEvent(const MouseEvent&) {}

void MouseHandler::mousePressEvent(const MouseEvent& event) {
  const bool control = ControlOnly(event);
  const bool adorner = HitIsAdorner();
  const bool visible = hitEntity_ && hitEntity_->visible();
  const bool locked = hitEntity_ && hitEntity_->locked();

  // The order matters. A visible non-adorner without Control starts a drag. Without Control, a
  // miss or a hidden entity starts a rubber band. A visible adorner without Control, or Control
  // over a draggable point, starts adorner editing, or keeps the state with no action when the
  // pick is not an adorner. Any other Control-press pans.
  if (hitEntity_ && !adorner && visible && !control) {
    // A locked entity still enters Dragging with the Lock cursor, but no DragStart is emitted.
    DoChange(Dragging, locked ? Lock : SizeAllCursor, locked ? MouseActionType::None : MouseActionType::DragStart,
             control);
  } else if (!control && !visible) {
    DoChange(Selecting, Keep, MouseActionType::SelectionStart, control);
  } else if (!control || IsOverControlDraggablePoint(hit_)) {
    DoChange(adorner ? AdornerEditing : state_, Keep, adorner ? MouseActionType::AdornerStart : MouseActionType::None,
             control);
  } else {
    // Control over a plain entity resets the cursor, or shows Lock when the entity is locked; over
    // an adorner or empty space it shows the closed hand.
    const CursorRequest cursor = (hitEntity_ && !adorner) ? (locked ? Lock : Reset) : ClosedHandCursor;
    DoChange(Panning, cursor, MouseActionType::PanStart, control);
  }
}

void MouseHandler::mouseMoveEvent(const MouseEvent& event) {
  const bool control = ControlOnly(event);
  switch (state_) {
    case Idle:
      // Idle emits nothing; only the hover hook and the cursor act.
      ProcessHoverCursor(hit_, event.modifiers);
      DoChange(Idle, Keep, MouseActionType::None, control);
      break;
    case Dragging:
      // hitEntity_ is picked again on every event, so this checks the entity under the pointer
      // now, not the pressed one.
      DoChange(Dragging, (hitEntity_ && hitEntity_->locked()) ? Lock : Keep, MouseActionType::Drag, control);
      break;
    case Selecting:
      DoChange(Selecting, Keep, MouseActionType::SelectionDrag, control);
      break;
    case Panning:
      DoChange(Panning, ClosedHandCursor, MouseActionType::PanDrag, control);
      break;
    case AdornerEditing:
      DoChange(AdornerEditing, Keep, MouseActionType::AdornerDrag, control);
      break;
  }
}

bool MouseHandler::IsControlClick(const MouseEvent& release) const {
  const bool inPlace = std::abs(pressPosition_.x() - position_.x()) <= kClickSlop &&
                       std::abs(pressPosition_.y() - position_.y()) <= kClickSlop;
  return inPlace && ControlOnly(release) && hitEntity_ && hitEntity_->visible() && !HitIsAdorner() &&
         !hitEntity_->locked();
}

void MouseHandler::mouseReleaseEvent(const MouseEvent& event) {
  const bool control = ControlOnly(event);
  switch (state_) {
    case Dragging:
      DoChange(Idle, Reset, MouseActionType::DragEnd, control);
      break;
    case Selecting:
      DoChange(Idle, Reset, MouseActionType::SelectionEnd, control);
      break;
    case Panning:
      // A Control-press that barely moved over an unlocked visible entity is reported as DragStart
      // with the modifier set, which toggles selection, and not as PanEnd.
      DoChange(Idle, Reset, IsControlClick(event) ? MouseActionType::DragStart : MouseActionType::PanEnd, control);
      break;
    case AdornerEditing:
      DoChange(Idle, Reset, MouseActionType::AdornerEnd, control);
      break;
    case Idle:
      // The cursor is reset even when no gesture ran.
      DoChange(Idle, Reset, MouseActionType::None, control);
      break;
  }
}

void MouseHandler::wheelEvent(const MouseEvent& event) {
  if (!mouseHelper_ || !mouseHelper_->setZoomLevel) return;
  // Level 50 with a notch of +120 becomes 54, and -120 becomes 46. No limit is applied here.
  const double zoom = mouseHelper_->zoomLevel ? mouseHelper_->zoomLevel() : kDefaultZoomLevel;
  mouseHelper_->setZoomLevel(zoom + event.wheelDelta / kWheelDeltaPerLevel, event.localPos);
}

// Base behaviour: accept nothing, have no Control-draggable points, and leave the hover cursor
// alone; page handlers override these.
bool MouseHandler::AcceptsEntity(std::shared_ptr<Entity>) { return false; }

bool MouseHandler::AcceptsAdorner(std::shared_ptr<AdornerEntity>) { return false; }

bool MouseHandler::IsOverControlDraggablePoint(std::shared_ptr<HitPoint>) { return false; }

void MouseHandler::ProcessHoverCursor(std::shared_ptr<HitPoint>, MouseEvent::ModifierFlags) {}

void MouseHandler::DoChange(State state, CursorRequest request, MouseActionType action, bool modifier) {
  state_ = state;
  SetCursor(request);
  // The state and cursor change even when no action is sent.
  if (action == MouseActionType::None) return;
  view::MouseAction ma;
  ma.delta = delta_;
  // Same entity as hitEntity_, since both come from the latest pick.
  ma.entity = hit_ ? hit_->entity : nullptr;
  ma.hit = hit_;
  ma.position = position_;
  ma.type = action;
  ma.viewId = viewId_;
  ma.modifier = modifier;
  emit MouseAction(ma);
}

void MouseHandler::SetCursor(CursorRequest request) {
  // A repeated request is skipped, and Keep is never stored, so it cannot mask a later repeat.
  if (request == lastCursorRequest_ || request == Keep) return;
  switch (request) {
    case SizeVerCursor:
    case SizeHorCursor:
    case SizeBDiagCursor:
    case SizeFDiagCursor:
    case SizeAllCursor:
    case PointingHandCursor:
    case ClosedHandCursor:
      // These enum values equal Qt's cursor shapes, so the cast passes the shape straight through.
      cursorManager_.SetCursor(static_cast<Qt::CursorShape>(request));
      break;
    case Reset:
      cursorManager_.ResetCursor();
      break;
    case Rotate:
      cursorManager_.SetRotateCursor();
      break;
    case Lock:
      // Recorded only, so that repeated requests are skipped; the cursor stays.
      break;
    default:
      // Stored all the same, so a repetition does not log again.
      DuskwrenLogger::instance()->log(LogLevel::Error, "Unknown cursor request");
      break;
  }
  lastCursorRequest_ = request;
}

bool MouseHandler::eventFilter(QObject*, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    if (static_cast<QKeyEvent*>(event)->modifiers().testFlag(Qt::ControlModifier)) {
      DuskwrenLogger::instance()->log(LogLevel::Info, QString("Modifier down %1").arg(viewId_));
    }
  } else if (event->type() == QEvent::KeyRelease) {
    // Logs on any key release after which Control is no longer held, whatever key was released.
    if (!static_cast<QKeyEvent*>(event)->modifiers().testFlag(Qt::ControlModifier)) {
      DuskwrenLogger::instance()->log(LogLevel::Info, QString("Modifier up %1").arg(viewId_));
    }
  }
  // Returning false lets every key event reach the watched object.
  return false;
}

}  // namespace vornsys::view
