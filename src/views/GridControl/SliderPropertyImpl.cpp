/*
 * Builds a minus button, a horizontal slider and a plus button into one fixed-size property
 * widget. Every change of the slider's value, whether from a button, the mouse, a bound value or
 * the test-tool setter, reaches listeners as PropertyValueChanged. Focus signals from all three
 * children become focusInEvent and focusOutEvent calls with a null event.
 */
#include "src/views/GridControl/SliderPropertyImpl.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <cstdlib>
#include <stdexcept>

#include "src/Utility/ApiChecker.h"
#include "src/Utility/DuskwrenLogger.h"
#include "src/views/GridControl/AppStyleFormatter.h"
#include "src/views/GridControl/InvariantLog.h"
#include "src/views/GridControl/MyPropertyButton.h"
#include "src/views/GridControl/MySlider.h"
#include "src/views/GridControl/WidgetFocus.h"

namespace vornsys {

SliderPropertyImpl::SliderPropertyImpl(const QString& name)
    : QWidget(nullptr), IBindablePropertyImpl(SliderProperty) {
  minusButton_ = new MyPropertyButton();
  slider_ = new MySlider();
  plusButton_ = new MyPropertyButton();
  CheckTextEmpty(name);
  CheckAlloc(minusButton_);
  CheckAlloc(slider_);
  setObjectName(name);
  setBoundName(name);
  minusButton_->setObjectName(name + "SubtractButton");
  slider_->setObjectName(name + "Slider");
  plusButton_->setObjectName(name + "AddButton");

  auto* layout = new QHBoxLayout();
  setLayout(layout);
  CheckAlloc(this->layout());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(1);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

  minusButton_->setText("-");
  minusButton_->setFixedSize(16, 11);
  minusButton_->setStyleSheet(
      AppStyleFormatter::create(QString(), {{"border", "none"}, {"font-size", "24px"}, {"font-style", "bold"}}));
  slider_->setTracking(true);
  slider_->setFixedHeight(16);
  slider_->setOrientation(Qt::Horizontal);
  plusButton_->setText("+");
  plusButton_->setFixedSize(16, 10);
  plusButton_->setStyleSheet(
      AppStyleFormatter::create(QString(), {{"border", "none"}, {"font-size", "22px"}, {"font-style", "bold"}}));

  layout->addWidget(minusButton_);
  layout->addWidget(slider_);
  layout->addWidget(plusButton_);
  // With 16-pixel buttons and 1-pixel spacing, this leaves about 76 pixels for the slider.
  setFixedWidth(110);
  // MyPropertyButton makes its buttons Tab-focusable, so this keeps Qt::TabFocus as the policy
  // restored on enable.
  focusPolicy_ = plusButton_->focusPolicy();

  // A null event fires only the listener, so moving focus from one child to another fires focus
  // lost, then focus gained.
  connect(minusButton_, &MyPropertyButton::focusGained, this, [this] { focusInEvent(nullptr); });
  connect(minusButton_, &MyPropertyButton::focusLost, this, [this] { focusOutEvent(nullptr); });
  connect(slider_, &MySlider::focusGained, this, [this] { focusInEvent(nullptr); });
  connect(slider_, &MySlider::focusLost, this, [this] { focusOutEvent(nullptr); });
  connect(plusButton_, &MyPropertyButton::focusGained, this, [this] { focusInEvent(nullptr); });
  connect(plusButton_, &MyPropertyButton::focusLost, this, [this] { focusOutEvent(nullptr); });
  // One step whatever the slider's own step; QSlider clamps at the ends.
  connect(minusButton_, &QPushButton::clicked, this, [this] { slider_->setValue(slider_->value() - 1); });
  connect(slider_, &QSlider::valueChanged, this,
          [this](int) { firePropertyEventListener(PropertyValueChanged, QVariant()); });
  connect(plusButton_, &QPushButton::clicked, this, [this] { slider_->setValue(slider_->value() + 1); });
  // The slider starts untabbable even though focusPolicy_ is Qt::TabFocus; enabling the widget
  // gives the slider that policy too.
  slider_->setFocusPolicy(Qt::NoFocus);
}

SliderPropertyImpl::~SliderPropertyImpl() {
  delete minusButton_;
  delete slider_;
  delete plusButton_;
}

void SliderPropertyImpl::configure(int min, int max) {
  // An empty or inverted range is logged and thrown before anything changes; 5 to 5 is refused, 0
  // to 1 is accepted.
  if (min >= max) {
    const std::logic_error error("min is greater than or equal to max");
    DuskwrenLogger::instance()->logStdEx(error, __FILE__, "configure", __LINE__);
    throw error;
  }
  slider_->setMinimum(min);
  slider_->setMaximum(max);
}

void SliderPropertyImpl::focusInEvent(QFocusEvent* event) {
  firePropertyEventListener(PropertyFocusGained, QVariant());
  if (event != nullptr) {
    QWidget::focusInEvent(event);
  }
}

void SliderPropertyImpl::focusOutEvent(QFocusEvent* event) {
  firePropertyEventListener(PropertyFocusLost, QVariant());
  if (event != nullptr) {
    QWidget::focusOutEvent(event);
  }
}

void SliderPropertyImpl::setBoundPropertyFocus(bool focus) { SetWidgetFocus(slider_, focus); }

// Only the slider is checked, so focus on a button reports false.
bool SliderPropertyImpl::boundPropertyFocus() const { return slider_->hasFocus(); }

QVariant SliderPropertyImpl::boundValue() const { return slider_->value(); }

void SliderPropertyImpl::onAppThemeChanged(const UiTypes::UiTheme&) {
  // The application style sheet and the buttons' fixed sheets give the look.
}

void SliderPropertyImpl::setChildrenFocusPolicy(Qt::FocusPolicy policy) {
  plusButton_->setFocusPolicy(policy);
  slider_->setFocusPolicy(policy);
  minusButton_->setFocusPolicy(policy);
}

void SliderPropertyImpl::setBoundPropertyEnabled(bool enabled, bool clearWhenDisabled) {
  setEnabled(enabled);
  if (enabled) {
    setChildrenFocusPolicy(focusPolicy_);
    return;
  }
  // Disabled children drop out of the tab chain.
  setChildrenFocusPolicy(Qt::NoFocus);
  // The value set is half of maximum(): with range 20 to 100 it is 50, and QSlider clamps it
  // whenever it falls below the minimum.
  if (clearWhenDisabled) {
    // A plain change of the value, so a listener hears it like any other.
    slider_->setValue(slider_->maximum() / 2);
  }
}

// The widget is itself the property's widget; the const_cast lets the const interface return it.
QWidget* SliderPropertyImpl::getWidget() const { return const_cast<SliderPropertyImpl*>(this); }

void SliderPropertyImpl::squish_set_display_value(const QVariant& value) {
  if (value.type() != QVariant::Int) {
    LogInvariantFailure("QVariant is not of type integer expected by API.", __FILE__, "squish_set_display_value",
                        __LINE__);
    return;
  }
  const int steps = value.toInt();
  // Test-tool values are step counts: -3 clicks the minus button three times, 2 clicks plus twice,
  // 0 does nothing, and each click is a one-step change.
  MyPropertyButton* button = steps < 0 ? minusButton_ : plusButton_;
  for (int i = 0; i < std::abs(steps); ++i) {
    button->click();
  }
}

QVariant SliderPropertyImpl::squish_display_value() const { return boundValue(); }

bool SliderPropertyImpl::onSetBoundValue(const QVariant& value) {
  bool isInteger = false;
  // The value goes through its text, so the int 42 and the string "42" both give 42, while "4.5"
  // or "true" fail.
  const int number = value.toString().toInt(&isInteger, 10);
  if (!isInteger) {
    LogInvariantFailure("Unexpected bound value type received", __FILE__, "onSetBoundValue", __LINE__);
    return false;
  }
  // QSlider clamps to the configured range, and valueChanged fires only if the value actually
  // changes.
  slider_->setValue(number);
  return true;
}

}  // namespace vornsys
