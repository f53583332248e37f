/*
 * Sets up a tab-focusable button with a pointing cursor that clicks on Return, Enter or Space and
 * signals focus changes before QPushButton handles them.
 */
#include "src/views/GridControl/MyPropertyButton.h"

#include <QKeyEvent>

namespace vornsys {

MyPropertyButton::MyPropertyButton(QWidget* parent) : QPushButton(parent) {
  setMinimumHeight(30);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  setAttribute(Qt::WA_LayoutUsesWidgetRect);
  setCursor(Qt::PointingHandCursor);
  // Only the Tab key gives it focus, not a mouse click.
  setFocusPolicy(Qt::TabFocus);
}

void MyPropertyButton::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      // These keys never reach QPushButton, so each key press event gives exactly one click.
      click();
      break;
    default:
      QPushButton::keyPressEvent(event);
      break;
  }
}

void MyPropertyButton::focusInEvent(QFocusEvent* event) {
  if (event == nullptr) {
    return;
  }
  emit focusGained();
  QPushButton::focusInEvent(event);
}

void MyPropertyButton::focusOutEvent(QFocusEvent* event) {
  if (event == nullptr) {
    return;
  }
  emit focusLost();
  QPushButton::focusOutEvent(event);
}

}  // namespace vornsys
