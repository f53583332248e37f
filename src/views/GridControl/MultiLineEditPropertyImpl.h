#pragma once

#include <QPlainTextEdit>

#include "src/views/GridControl/IBindablePropertyImpl.h"

namespace vornsys {

// A plain multi-line text with a maximum length, committed on every focus loss that is not
// in the middle of another step. What the user types is pending typing until then, settled as
// PendingTyping rules.
class MultiLineEditPropertyImpl : public QPlainTextEdit, public IBindablePropertyImpl {
  Q_OBJECT
  Q_PROPERTY(QVariant squish_display_value READ squish_display_value WRITE squish_set_display_value)
  Q_PROPERTY(QVariant squish_bound_value READ squish_bound_value WRITE squish_set_bound_value)
  Q_PROPERTY(bool squish_has_focus READ squish_has_focus WRITE squish_set_has_focus)

 public:
  explicit MultiLineEditPropertyImpl(const QString& name);

  void setMaxLength(int maxLength);
  int maxLength() const;

  void setBoundPropertyFocus(bool focus) override;
  bool boundPropertyFocus() const override;
  QVariant boundValue() const override;
  void onAppThemeChanged(const UiTypes::UiTheme& theme) override;
  void setBoundPropertyEnabled(bool enabled, bool clearWhenDisabled) override;
  QWidget* getWidget() const override;
  void squish_set_display_value(const QVariant& value) override;
  QVariant squish_display_value() const override;
  bool onSetBoundValue(const QVariant& value) override;
  bool hasPendingTyping() const override;
  void dropPendingTyping() override;

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void enforceMaxLength();
  // Shows a text that is not the user's typing.
  void showText(const QString& text);

  int maxLength_ = 280;
  Qt::FocusPolicy focusPolicy_;
  // What the field last showed of the model, for dropped typing to go back to.
  QString boundText_;
  bool edited_ = false;
  bool showingText_ = false;
};

}  // namespace vornsys
