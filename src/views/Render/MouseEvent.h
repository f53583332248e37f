#pragma once

#include <QMetaType>
#include <QPointF>
#include <Qt>

namespace vornsys::view {

// One mouse or wheel event of a venue view, copied out of Qt's event so that a mouse
// handler can consume it (and tests can script it) without a widget.
struct MouseEvent {
  // Keyboard modifiers held during the event. Control is Qt's Control modifier, which is
  // the Command key on macOS; Meta and keypad are not recorded.
  enum ModifierFlags : int { NoModifier = 0, Shift = 1, Control = 4, Alt = 8 };

  // Fills modifiers from Qt's flags.
  void GrabModifier(const Qt::KeyboardModifiers& qtModifiers);

  int type = 0;  // Qt event type: 2 press, 3 release, 4 double-click, 5 move, 31 wheel
  ModifierFlags modifiers = NoModifier;
  QPointF localPos;   // widget pixels, x right, y down
  QPointF screenPos;  // screen position (global position for the wheel)
  int buttons = 0;    // Qt button bits held
  unsigned long timestamp = 0;
  int wheelDelta = 0;  // wheel events only
  QPointF windowPos;   // (0, 0) for the wheel
  int button = 0;      // the button that caused a mouse event; 0 for the wheel
};

}  // namespace vornsys::view

Q_DECLARE_METATYPE(vornsys::view::MouseEvent)
