/*
 * Holds the state that every property widget shares: its name, its type, its listener and a
 * being-set flag that mutes events while a value is shown. Subclasses supply the widget behaviour.
 * setBoundValue wraps their onSetBoundValue, and firePropertyEventListener routes each event to
 * the listener with the payload that kind carries. The test-tool and pending-typing hooks map onto
 * the same focus and value methods.
 */
#include "src/views/GridControl/IBindablePropertyImpl.h"

#include <QWidget>

#include "src/views/GridControl/PendingTyping.h"

namespace vornsys {

IBindablePropertyImpl::IBindablePropertyImpl(BindablePropertyType type) : type_(type) { PendingTyping::Install(); }

BindablePropertyType IBindablePropertyImpl::boundType() const { return type_; }

void IBindablePropertyImpl::commitPendingTyping() { setBoundPropertyFocus(false); }

bool IBindablePropertyImpl::keepsPendingTyping() const {
  const QWidget* widget = getWidget();
  // isVisible is Qt's effective visibility, so a focused field on a hidden page counts as not
  // kept.
  return boundPropertyFocus() && widget->isEnabled() && widget->isVisible();
}

QWidget* IBindablePropertyImpl::typingWidget() const { return getWidget(); }

// A test-tool write fires event 0 whenever the widget accepts the value.
void IBindablePropertyImpl::squish_set_bound_value(const QVariant& value) { setBoundValue(value, true); }

QVariant IBindablePropertyImpl::squish_bound_value() const { return boundValue(); }

void IBindablePropertyImpl::squish_set_has_focus(bool focus) { setBoundPropertyFocus(focus); }

bool IBindablePropertyImpl::squish_has_focus() const { return boundPropertyFocus(); }

void IBindablePropertyImpl::setBoundName(const QString& name) { boundName_ = name; }

QString IBindablePropertyImpl::boundName() const { return boundName_; }

void IBindablePropertyImpl::setBoundValue(const QVariant& value, bool fireEvent) {
  // The widget's own change signals fire while it shows the value; they are not user
  // edits, so the flag drops whatever events they raise.
  setIsPropertyBeingSet(true);
  const bool accepted = onSetBoundValue(value);
  setIsPropertyBeingSet(false);
  if (accepted && fireEvent) {
    firePropertyEventListener(PropertyValueChanged, QVariant());
  }
}

void IBindablePropertyImpl::setIsPropertyBeingSet(bool beingSet) { propertyBeingSet_ = beingSet; }

void IBindablePropertyImpl::firePropertyEventListener(const BoundPropertyEvent& event, const QVariant& value) {
  // Events from a property with no listener, or raised during setBoundValue, are dropped here.
  if (listener_ == nullptr || propertyBeingSet_) {
    return;
  }
  // A copy: the listener may rename or replace things while it handles the event.
  const QString name = boundName_;
  switch (event) {
    // Event 0 ignores the passed value and reads boundValue afresh, so callers pass an empty
    // QVariant; only a preview passes its value through.
    case PropertyValueChanged:
      listener_->onBoundPropertyChanged(event, name, boundValue());
      break;
    case PropertyFocusGained:
    case PropertyFocusLost:
    case PropertyTypingStarted:
      listener_->onBoundPropertyChanged(event, name, QVariant());
      break;
    case PropertyValuePreview:
      listener_->onBoundPropertyChanged(event, name, value);
      break;
    default:
      break;
  }
}

void IBindablePropertyImpl::setPropertyEventListener(IBindablePropertyEventListener* listener) {
  listener_ = listener;
}

}  // namespace vornsys
