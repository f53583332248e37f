#include "src/views/GridControl/PendingTyping.h"

#include <QApplication>

#include "src/views/GridControl/IBindablePropertyImpl.h"

namespace vornsys {

IBindablePropertyImpl* PendingTyping::TypedField() {
  // The focus sits on the text box inside a property widget; the widget is an ancestor.
  for (QWidget* widget = QApplication::focusWidget(); widget != nullptr; widget = widget->parentWidget()) {
    if (auto* field = dynamic_cast<IBindablePropertyImpl*>(widget)) {
      return field->hasPendingTyping() ? field : nullptr;
    }
  }
  return nullptr;
}

void PendingTyping::Commit() {
  if (IBindablePropertyImpl* field = TypedField()) {
    field->setBoundPropertyFocus(false);
  }
}

PendingTyping::PendingTyping() {
  if (IBindablePropertyImpl* field = TypedField()) {
    widget_ = field->getWidget();
    field->holdPendingTyping(true);
  }
}

PendingTyping::~PendingTyping() { Release(false); }

IBindablePropertyImpl* PendingTyping::Held() const {
  return widget_ ? dynamic_cast<IBindablePropertyImpl*>(widget_.data()) : nullptr;
}

void PendingTyping::Release(bool itemUnchanged) {
  IBindablePropertyImpl* field = Held();
  widget_.clear();
  if (field == nullptr) {
    return;
  }
  field->holdPendingTyping(false);
  QWidget* widget = field->getWidget();
  const bool inUse = field->boundPropertyFocus() && widget->isEnabled() && widget->isVisible();
  if (!itemUnchanged || !inUse) {
    field->dropPendingTyping();
  }
}

}  // namespace vornsys
