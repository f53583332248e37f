#pragma once

#include <QMetaType>
#include <QPointF>
#include <Qt>

class QMouseEvent;
class QWheelEvent;

namespace vornsys::view {

// One mouse or wheel event of a view as the mouse handlers see it: the Qt event's type,
// positions, buttons and time, the wheel delta, and the modifiers reduced to Shift,
// Control (the Command key on macOS) and Alt.
struct MouseEvent {
  enum ModifierFlags : int { NoModifier = 0, Shift = 1, Control = 4, Alt = 8 };

  int type = 0;
  ModifierFlags modifiers = NoModifier;
  QPointF localPos;
  QPointF screenPos;
  int buttons = 0;
  unsigned long timestamp = 0;
  int wheelDelta = 0;
  QPointF windowPos;
  int button = 0;

  // Keeps Shift, Control and Alt; Meta and the keypad flag are not recorded.
  void GrabModifier(const Qt::KeyboardModifiers& qtModifiers);

  static MouseEvent FromMouse(const QMouseEvent& event);
  static MouseEvent FromWheel(const QWheelEvent& event);
};

}  // namespace vornsys::view

Q_DECLARE_METATYPE(vornsys::view::MouseEvent)
