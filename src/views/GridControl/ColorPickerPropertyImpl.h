#pragma once

#include <QColor>
#include <QWidget>

#include "src/views/GridControl/IBindablePropertyImpl.h"

class QColorDialog;
class QLabel;

namespace vornsys {

class IconPropertyImpl;

// A colour shown as a narrow strip beside a palette button; the button opens a colour
// dialog. Every run of the dialog commits, accepted or cancelled.
class ColorPickerPropertyImpl : public QWidget, public IBindablePropertyImpl {
  Q_OBJECT
  Q_PROPERTY(QVariant squish_display_value READ squish_display_value WRITE squish_set_display_value)
  Q_PROPERTY(QVariant squish_bound_value READ squish_bound_value WRITE squish_set_bound_value)
  Q_PROPERTY(bool squish_has_focus READ squish_has_focus WRITE squish_set_has_focus)

 public:
  explicit ColorPickerPropertyImpl(const QString& name);
  ~ColorPickerPropertyImpl() override;

  void setSelected(bool selected);
  // Makes a valid colour the value and paints the strip in it; no event.
  void setPickedColor(QColor color);

  bool eventFilter(QObject* watched, QEvent* event) override;

  void setBoundPropertyFocus(bool focus) override;
  bool boundPropertyFocus() const override;
  QVariant boundValue() const override;
  void onAppThemeChanged(const UiTypes::UiTheme& theme) override;
  void setBoundPropertyEnabled(bool enabled, bool clearWhenDisabled) override;
  QWidget* getWidget() const override;
  void squish_set_display_value(const QVariant& value) override;
  QVariant squish_display_value() const override;
  bool onSetBoundValue(const QVariant& value) override;

 private:
  void runDialog();

  QColor color_;
  QColorDialog* dialog_ = nullptr;
  Qt::FocusPolicy focusPolicy_ = Qt::TabFocus;
  QLabel* strip_ = nullptr;
  IconPropertyImpl* button_ = nullptr;
};

}  // namespace vornsys
