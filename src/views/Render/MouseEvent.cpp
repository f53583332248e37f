/*
 * Copies Shift, Control and Alt from Qt's modifier flags into the struct's own bits; every other
 * Qt modifier is dropped.
 */
#include "src/views/Render/MouseEvent.h"

namespace vornsys::view {

void MouseEvent::GrabModifier(const Qt::KeyboardModifiers& qtModifiers) {
  int flags = NoModifier;
  if (qtModifiers.testFlag(Qt::ShiftModifier)) flags |= Shift;
  if (qtModifiers.testFlag(Qt::ControlModifier)) flags |= Control;
  if (qtModifiers.testFlag(Qt::AltModifier)) flags |= Alt;
  modifiers = static_cast<ModifierFlags>(flags);
}

}  // namespace vornsys::view
