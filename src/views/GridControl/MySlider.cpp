/*
 * A QSlider that emits focusGained or focusLost once its own focus handling has run.
 */
#include "src/views/GridControl/MySlider.h"

namespace vornsys {

MySlider::MySlider(QWidget* parent) : QSlider(parent) {}

void MySlider::focusInEvent(QFocusEvent* event) {
  QSlider::focusInEvent(event);
  emit focusGained();
}

void MySlider::focusOutEvent(QFocusEvent* event) {
  QSlider::focusOutEvent(event);
  emit focusLost();
}

}  // namespace vornsys
