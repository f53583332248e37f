#pragma once

#include <QObject>
#include <QPoint>
#include <cstdint>
#include <memory>

#include "src/views/Render/CursorManager.h"
#include "src/views/Render/MouseAction.h"
#include "src/views/Render/MouseEvent.h"
#include "src/views/Render/MouseHelper.h"

namespace vornsys::view {

class AdornerEntity;
class Entity;
class HitPoint;

// Turns one view's stream of mouse events into editing gestures: selecting and dragging
// an entity, dragging an adorner handle, panning with Control, a rubber band over empty
// space, a Control-click that toggles selection, and wheel zoom. Each gesture step goes
// out as a MouseAction; the adapters pick entities for the handler and make every model
// change. The page handlers choose hover cursors through the virtual operations.
class MouseHandler : public QObject {
  Q_OBJECT

 public:
  enum State : int { Idle = 0, Dragging = 1, Selecting = 3, Panning = 4, AdornerEditing = 5 };

  // Qt's cursor shapes that the handler asks for, and four requests of its own.
  enum CursorRequest : int {
    SizeVerCursor = Qt::SizeVerCursor,
    SizeHorCursor = Qt::SizeHorCursor,
    SizeBDiagCursor = Qt::SizeBDiagCursor,
    SizeFDiagCursor = Qt::SizeFDiagCursor,
    SizeAllCursor = Qt::SizeAllCursor,
    PointingHandCursor = Qt::PointingHandCursor,
    ClosedHandCursor = Qt::ClosedHandCursor,
    Keep = 1000,    // leave the cursor as it is
    Reset = 1001,   // the view's normal cursor
    Rotate = 1002,  // the rotate picture
    Lock = 1003,    // an entity that cannot be moved
  };

  // A Control-click that moves no more than this in x and y toggles selection.
  static constexpr int kClickSlop = 3;
  // Zoom level assumed when the adapter gives none.
  static constexpr double kDefaultZoomLevel = 50.0;
  // Wheel delta per zoom level: a common notch of 120 changes the level by 4.
  static constexpr double kWheelDeltaPerLevel = 30.0;

  MouseHandler();

  // The entry point, connected to the view's mouseEvent signal.
  void ProcessMouseEvent(const MouseEvent& event);

  // The common ending of every gesture step: new state, cursor, and the action unless
  // it is None.
  void DoChange(State state, CursorRequest request, MouseActionType action, bool modifier);
  void SetCursor(CursorRequest request);

  // Logs Control going down and coming up; never consumes the event.
  bool eventFilter(QObject* watched, QEvent* event) override;

  void setMouseHelper(std::shared_ptr<MouseHelper> helper) { mouseHelper_ = std::move(helper); }
  const std::shared_ptr<MouseHelper>& mouseHelper() const { return mouseHelper_; }
  void setViewId(std::uint64_t id) { viewId_ = id; }
  std::uint64_t viewId() const { return viewId_; }
  CursorManager& cursorManager() { return cursorManager_; }

  State state() const { return state_; }
  CursorRequest lastCursorRequest() const { return lastCursorRequest_; }
  QPoint pressPosition() const { return pressPosition_; }
  QPoint position() const { return position_; }
  QPoint delta() const { return delta_; }
  const std::shared_ptr<HitPoint>& hit() const { return hit_; }
  const std::shared_ptr<Entity>& hitEntity() const { return hitEntity_; }

  virtual void mouseDoubleClickEvent(const MouseEvent& event);
  virtual void mouseMoveEvent(const MouseEvent& event);
  virtual void mousePressEvent(const MouseEvent& event);
  virtual void mouseReleaseEvent(const MouseEvent& event);
  virtual void wheelEvent(const MouseEvent& event);
  // Whether the entity or adorner is of the kind this handler edits.
  virtual bool AcceptsEntity(std::shared_ptr<Entity> entity);
  virtual bool AcceptsAdorner(std::shared_ptr<AdornerEntity> adorner);
  // Whether a Control-press on this pick drags a handle instead of panning.
  virtual bool IsOverControlDraggablePoint(std::shared_ptr<HitPoint> hit);
  // Chooses the cursor while no gesture runs.
  virtual void ProcessHoverCursor(std::shared_ptr<HitPoint> hit, MouseEvent::ModifierFlags modifiers);

 signals:
  void MouseAction(vornsys::view::MouseAction ma);

 protected:
  // Control alone: Control with Shift does not count.
  static bool ControlOnly(const MouseEvent& event) { return event.modifiers == MouseEvent::Control; }
  bool HitIsAdorner() const;
  // Whether a Control-click released here should toggle the selection.
  bool IsControlClick(const MouseEvent& release) const;

 private:
  void Pick(const MouseEvent& event);

  std::shared_ptr<MouseHelper> mouseHelper_;
  QPoint pressPosition_;
  QPoint position_;
  QPoint delta_;
  std::shared_ptr<HitPoint> hit_;
  std::shared_ptr<Entity> hitEntity_;
  std::uint64_t viewId_ = 0;
  State state_ = Idle;
  CursorManager cursorManager_;
  CursorRequest lastCursorRequest_ = Reset;
};

}  // namespace vornsys::view
