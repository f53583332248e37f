#pragma once

#include <QString>
#include <QVariant>

#include "src/data/Settings/UiTypes.h"
#include "src/views/GridControl/BindablePropertyType.h"
#include "src/views/GridControl/BoundPropertyEvent.h"
#include "src/views/GridControl/IBindablePropertyEventListener.h"
#include "src/views/GridControl/ISquishInterface.h"
#include "src/views/GridControl/ITypingField.h"

class QWidget;

namespace vornsys {

// The contract between a bindable property and the widget that shows it. Every property
// widget derives from its Qt widget class first and from this second.
class IBindablePropertyImpl : public ISquishInterface, public ITypingField {
 public:
  explicit IBindablePropertyImpl(BindablePropertyType type);
  ~IBindablePropertyImpl() override = default;

  IBindablePropertyImpl(const IBindablePropertyImpl&) = delete;
  IBindablePropertyImpl& operator=(const IBindablePropertyImpl&) = delete;

  virtual void setBoundPropertyFocus(bool focus) = 0;
  virtual bool boundPropertyFocus() const = 0;
  // The current value in model form (double, QString, bool, int or QColor per widget).
  virtual QVariant boundValue() const = 0;
  virtual void onAppThemeChanged(const UiTypes::UiTheme& theme) = 0;
  virtual void setBoundPropertyEnabled(bool enabled, bool clearWhenDisabled) = 0;
  virtual QWidget* getWidget() const = 0;
  virtual BindablePropertyType boundType() const;
  // Shows the value; true when the widget accepted it.
  virtual bool onSetBoundValue(const QVariant& value) = 0;

  // Only the text fields take typing that waits for a commit; the others commit each
  // change at once.
  bool hasPendingTyping() const override { return false; }
  void dropPendingTyping() override {}
  // Leaving the field commits it.
  void commitPendingTyping() override;
  bool keepsPendingTyping() const override;
  QWidget* typingWidget() const override;

  void squish_set_bound_value(const QVariant& value) override;
  QVariant squish_bound_value() const override;
  void squish_set_has_focus(bool focus) override;
  bool squish_has_focus() const override;

  void setBoundName(const QString& name);
  QString boundName() const;
  // Shows the value with the widget's own signals muted; event 0 follows only when the
  // widget accepted the value and an event was asked for.
  void setBoundValue(const QVariant& value, bool fireEvent);
  void setIsPropertyBeingSet(bool beingSet);
  void firePropertyEventListener(const BoundPropertyEvent& event, const QVariant& value);
  void setPropertyEventListener(IBindablePropertyEventListener* listener);

 private:
  const BindablePropertyType type_;
  bool propertyBeingSet_ = false;
  IBindablePropertyEventListener* listener_ = nullptr;
  QString boundName_;
};

}  // namespace vornsys
