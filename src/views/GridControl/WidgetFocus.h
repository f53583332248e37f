#pragma once

#include <QWidget>

namespace vornsys {

// Gives keyboard focus to the widget (as a programmatic request) or takes it away: how
// every property widget answers setBoundPropertyFocus for the part that takes focus.
inline void SetWidgetFocus(QWidget* widget, bool focus) {
  if (focus) {
    widget->setFocus(Qt::OtherFocusReason);
  } else {
    widget->clearFocus();
  }
}

}  // namespace vornsys
