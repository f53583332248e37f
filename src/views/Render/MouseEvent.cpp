#include "src/views/Render/MouseEvent.h"

#include <QMouseEvent>
#include <QWheelEvent>

namespace vornsys::view {

void MouseEvent::GrabModifier(const Qt::KeyboardModifiers& qtModifiers) {
  int flags = NoModifier;
  if (qtModifiers & Qt::ShiftModifier) flags |= Shift;
  if (qtModifiers & Qt::ControlModifier) flags |= Control;
  if (qtModifiers & Qt::AltModifier) flags |= Alt;
  modifiers = static_cast<ModifierFlags>(flags);
}

MouseEvent MouseEvent::FromMouse(const QMouseEvent& event) {
  MouseEvent me;
  me.type = event.type();
  me.GrabModifier(event.modifiers());
  me.localPos = event.localPos();
  me.screenPos = event.screenPos();
  me.buttons = int(event.buttons());
  me.timestamp = event.timestamp();
  me.windowPos = event.windowPos();
  me.button = int(event.button());
  return me;
}

MouseEvent MouseEvent::FromWheel(const QWheelEvent& event) {
  MouseEvent me;
  me.type = event.type();
  me.GrabModifier(event.modifiers());
  me.localPos = event.position();
  me.screenPos = event.globalPosition();
  me.buttons = int(event.buttons());
  me.timestamp = event.timestamp();
  // The vertical turn, or the horizontal one when the wheel only turned sideways.
  const QPoint angle = event.angleDelta();
  me.wheelDelta = angle.y() != 0 ? angle.y() : angle.x();
  return me;
}

}  // namespace vornsys::view
