#pragma once

#include <QString>

#include "src/views/GridControl/IBindablePropertyImpl.h"
#include "src/views/GridControl/MyPropertyButton.h"

class QPainter;
class QPropertyAnimation;

namespace vornsys {

// A two-state switch painted by hand. With the labels "OFF" and "ON" it is a small track
// with a sliding knob; with any other pair it is a full-width bar split into two named
// halves, the current one filled.
class ToggleSwitchPropertyImpl : public MyPropertyButton, public IBindablePropertyImpl {
  Q_OBJECT
  Q_PROPERTY(QVariant squish_display_value READ squish_display_value WRITE squish_set_display_value)
  Q_PROPERTY(QVariant squish_bound_value READ squish_bound_value WRITE squish_set_bound_value)
  Q_PROPERTY(bool squish_has_focus READ squish_has_focus WRITE squish_set_has_focus)
  Q_PROPERTY(int offset READ offset WRITE setOffset)

 public:
  explicit ToggleSwitchPropertyImpl(const QString& name);
  ~ToggleSwitchPropertyImpl() override;

  void configureToggleSwitch(const QString& offText, const QString& onText);
  // The knob's horizontal reference in pixels; what the animation drives.
  void setOffset(int offset);
  int offset() const;
  bool isOffOnToggle() const;
  void paintOffOnToggle();
  void paintLabeledToggle();
  void doAnimation(bool checked);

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
  void paintEvent(QPaintEvent* event) override;

 private:
  void handleClicked(bool checked);
  void beginPainting(QPainter& painter);

  bool day_ = true;
  Qt::FocusPolicy focusPolicy_ = Qt::TabFocus;
  QString offText_ = QStringLiteral("OFF");
  QString onText_ = QStringLiteral("ON");
  int offset_ = 0;
  int knobRow_ = 0;
  int knobSize_ = 14;
  QPropertyAnimation* animation_ = nullptr;
};

}  // namespace vornsys
