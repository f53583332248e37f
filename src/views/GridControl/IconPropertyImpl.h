#pragma once

#include <QIcon>

#include "src/views/GridControl/IBindablePropertyImpl.h"
#include "src/views/GridControl/IconRenderer.h"
#include "src/views/GridControl/MyPropertyButton.h"

namespace vornsys {

// A flat push button showing a themed picture in the mode of its state (normal, hovered,
// disabled, selected) and on or off; either a one-shot button or a checkable toggle.
class IconPropertyImpl : public MyPropertyButton, public IBindablePropertyImpl {
  Q_OBJECT
  Q_PROPERTY(QVariant squish_display_value READ squish_display_value WRITE squish_set_display_value)
  Q_PROPERTY(QVariant squish_bound_value READ squish_bound_value WRITE squish_set_bound_value)
  Q_PROPERTY(bool squish_has_focus READ squish_has_focus WRITE squish_set_has_focus)

 public:
  explicit IconPropertyImpl(const QString& name);

  // Takes a copy of the pictures and theme of `icons`.
  void configure(const IconRenderer& icons, bool checkable);
  void setSelected(bool selected);
  // Shows the picture for the current mode and the given state.
  void updateIconState(bool checked);
  // Sets the hover flag without redrawing.
  void setActive(bool active);
  bool hasIconDefinitions() const;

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
  void enterEvent(QEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void handleIconClicked(bool checked);
  QIcon::Mode currentMode() const;

  IconRenderer icons_;
  Qt::FocusPolicy focusPolicy_ = Qt::TabFocus;
  bool selected_ = false;
  bool hover_ = false;
};

}  // namespace vornsys
