#pragma once

#include "src/views/GridControl/IconPropertyImpl.h"

namespace vornsys {

// A page tab: a checkable text button, bold and underlined while active. Given pictures
// for both themes it behaves as a non-checkable icon button instead.
class TabPropertyImpl : public IconPropertyImpl {
  Q_OBJECT
  Q_PROPERTY(QVariant squish_display_value READ squish_display_value WRITE squish_set_display_value)
  Q_PROPERTY(QVariant squish_bound_value READ squish_bound_value WRITE squish_set_bound_value)
  Q_PROPERTY(bool squish_has_focus READ squish_has_focus WRITE squish_set_has_focus)

 public:
  explicit TabPropertyImpl(const QString& name);

  void configure(const QString& text, const IconRenderer& icons);
  void setActiveTab(bool active);

  void onAppThemeChanged(const UiTypes::UiTheme& theme) override;
  void squish_set_display_value(const QVariant& value) override;
  QVariant squish_display_value() const override;
  bool onSetBoundValue(const QVariant& value) override;
  BindablePropertyType boundType() const override;

 private:
  void handleTabClicked(bool checked);

  bool day_ = true;
};

}  // namespace vornsys
