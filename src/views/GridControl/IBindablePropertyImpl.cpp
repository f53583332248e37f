#include "src/views/GridControl/IBindablePropertyImpl.h"

namespace vornsys {

IBindablePropertyImpl::IBindablePropertyImpl(BindablePropertyType type) : m_type(type) {}

BindablePropertyType IBindablePropertyImpl::boundType() const { return m_type; }

void IBindablePropertyImpl::squish_set_bound_value(const QVariant& value) {
  setBoundValue(value, true);
}

QVariant IBindablePropertyImpl::squish_bound_value() const { return boundValue(); }

void IBindablePropertyImpl::squish_set_has_focus(bool focus) { setBoundPropertyFocus(focus); }

bool IBindablePropertyImpl::squish_has_focus() const { return boundPropertyFocus(); }

void IBindablePropertyImpl::setBoundName(const QString& name) { m_boundName = name; }

QString IBindablePropertyImpl::boundName() const { return m_boundName; }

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

void IBindablePropertyImpl::setIsPropertyBeingSet(bool beingSet) { m_propertyBeingSet = beingSet; }

void IBindablePropertyImpl::firePropertyEventListener(const BoundPropertyEvent& event,
                                                      const QVariant& value) {
  if (m_listener == nullptr || m_propertyBeingSet) {
    return;
  }
  // A copy: the listener may rename or replace things while it handles the event.
  const QString name = m_boundName;
  switch (event) {
    case PropertyValueChanged:
      m_listener->onBoundPropertyChanged(event, name, boundValue());
      break;
    case PropertyFocusGained:
    case PropertyFocusLost:
      m_listener->onBoundPropertyChanged(event, name, QVariant());
      break;
    case PropertyValuePreview:
      m_listener->onBoundPropertyChanged(event, name, value);
      break;
    default:
      break;
  }
}

void IBindablePropertyImpl::setPropertyEventListener(IBindablePropertyEventListener* listener) {
  m_listener = listener;
}

}  // namespace vornsys
