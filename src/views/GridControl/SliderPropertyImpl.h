#pragma once

#include <QWidget>

#include "src/views/GridControl/IBindablePropertyImpl.h"

namespace vornsys {

class MyPropertyButton;
class MySlider;

// An integer on a horizontal slider between a minus and a plus button that step it by
// one. Every value change the slider reports commits; keyboard focus reaches the
// property through the two buttons.
class SliderPropertyImpl : public QWidget, public IBindablePropertyImpl {
  Q_OBJECT
  Q_PROPERTY(QVariant squish_display_value READ squish_display_value WRITE squish_set_display_value)
  Q_PROPERTY(QVariant squish_bound_value READ squish_bound_value WRITE squish_set_bound_value)
  Q_PROPERTY(bool squish_has_focus READ squish_has_focus WRITE squish_set_has_focus)

 public:
  explicit SliderPropertyImpl(const QString& name);
  ~SliderPropertyImpl() override;

  // Sets the range; a minimum not below the maximum is logged and thrown.
  void configure(int min, int max);

  void setBoundPropertyFocus(bool focus) override;
  bool boundPropertyFocus() const override;
  QVariant boundValue() const override;
  void onAppThemeChanged(const UiTypes::UiTheme& theme) override;
  void setBoundPropertyEnabled(bool enabled, bool clearWhenDisabled) override;
  QWidget* getWidget() const override;
  void squish_set_display_value(const QVariant& value) override;
  QVariant squish_display_value() const override;
  bool onSetBoundValue(const QVariant& value) override;

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void setChildrenFocusPolicy(Qt::FocusPolicy policy);

  MyPropertyButton* minusButton_ = nullptr;
  MySlider* slider_ = nullptr;
  MyPropertyButton* plusButton_ = nullptr;
  Qt::FocusPolicy focusPolicy_ = Qt::TabFocus;
};

}  // namespace vornsys
