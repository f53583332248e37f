#pragma once

#include <QComboBox>
#include <QStringList>

#include "src/views/GridControl/IBindablePropertyImpl.h"

namespace vornsys {

// A drop-down choice among text options; the value is the current option's text.
// Highlighting an option in the open list previews it (event 3), a changed choice
// commits it, and closing the list commits once more on the next event-loop pass.
// The wheel changes the choice only while the box has the keyboard focus.
class ComboBoxPropertyImpl : public QComboBox, public IBindablePropertyImpl {
  Q_OBJECT
  Q_PROPERTY(QVariant squish_display_value READ squish_display_value WRITE squish_set_display_value)
  Q_PROPERTY(QVariant squish_bound_value READ squish_bound_value WRITE squish_set_bound_value)
  Q_PROPERTY(bool squish_has_focus READ squish_has_focus WRITE squish_set_has_focus)

 public:
  explicit ComboBoxPropertyImpl(const QString& name);

  // Replaces all options and makes the first current, without an event.
  void setSelectableOptions(const QStringList& options);

  void hidePopup() override;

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
  void wheelEvent(QWheelEvent* event) override;

 private:
  void selectFirstSilently();

  Qt::FocusPolicy focusPolicy_;
  bool day_;
};

}  // namespace vornsys
