#pragma once

#include <QString>
#include <QWidget>
#include <limits>

#include "src/views/GridControl/IBindablePropertyImpl.h"
#include "src/views/GridControl/LineEditUnitType.h"

class QLabel;

namespace vornsys {

class MyLineEdit;

// A one-line field for free text or a number with a unit. Numbers are held in model (SI)
// units, shown in the user's units with a fixed number of decimals (more while editing),
// kept within limits and committed on focus loss or Enter.
class LineEditPropertyImpl : public QWidget, public IBindablePropertyImpl {
  Q_OBJECT
  Q_PROPERTY(QVariant squish_display_value READ squish_display_value WRITE squish_set_display_value)
  Q_PROPERTY(QVariant squish_bound_value READ squish_bound_value WRITE squish_set_bound_value)
  Q_PROPERTY(bool squish_has_focus READ squish_has_focus WRITE squish_set_has_focus)

 public:
  explicit LineEditPropertyImpl(const QString& name);
  ~LineEditPropertyImpl() override = default;

  void setUnitType(const LineEditUnitType& unit);
  LineEditUnitType unitType() const;
  void setMin(double min);
  double min() const;
  void setMax(double max);
  double max() const;
  void setDisplayPrecision(int precision);
  int displayPrecision() const;
  void setMaxLength(int maxLength);
  int maxLength() const;
  MyLineEdit* getLineEditRef() const;
  // The display text of a number in shown units: fixed decimals, never a negative zero.
  QString formatDisplayDouble(double value) const;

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
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private slots:
  void handleUnitsChanged();
  // 1 when the setting that picks this field's suffix is imperial (Fahrenheit), else 0.
  int indexOfEventEnumeration();
  // Whether shown and model values differ by a conversion under the current settings.
  bool doesRequireConversion();

 private:
  bool isNumeric() const;
  double toDisplay(double modelValue) const;
  double fromDisplay(double shownValue) const;
  // A shown value of the units just left, in the units now set.
  double switchedUnits(double shownBefore);
  void convertTyping();
  QString editingText(double shownValue) const;
  void showEditingView();
  void handleReturnPressed();
  void discardUnfinishedNumber();
  void clampShownText();

  MyLineEdit* edit_ = nullptr;
  QLabel* unitLabel_ = nullptr;
  LineEditUnitType unitType_ = LineEditText;
  int displayPrecision_ = 2;
  double min_ = std::numeric_limits<double>::lowest();
  double max_ = std::numeric_limits<double>::max();
  double displayValue_ = 0.0;
  // What a text field last showed of the model, for dropped typing to go back to.
  QString boundText_;
  Qt::FocusPolicy editFocusPolicy_ = Qt::StrongFocus;
  bool edited_ = false;
  // Typing switched to other units: it stands for typedValue_, to its full precision, not
  // for the rounded text it shows.
  bool typingConverted_ = false;
  double typedValue_ = 0.0;
};

}  // namespace vornsys
