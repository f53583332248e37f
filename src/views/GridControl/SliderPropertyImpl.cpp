#include "src/views/GridControl/SliderPropertyImpl.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <cstdlib>
#include <stdexcept>

#include "src/Utility/ApiChecker.h"
#include "src/Utility/DuskwrenLogger.h"
#include "src/views/GridControl/AppStyleFormatter.h"
#include "src/views/GridControl/InvariantLog.h"
#include "src/views/GridControl/WidgetFocus.h"
#include "src/views/GridControl/MyPropertyButton.h"
#include "src/views/GridControl/MySlider.h"

namespace vornsys {

SliderPropertyImpl::SliderPropertyImpl(const QString& name)
    : QWidget(nullptr), IBindablePropertyImpl(SliderProperty) {
  m_minusButton = new MyPropertyButton();
  m_slider = new MySlider();
  m_plusButton = new MyPropertyButton();
  CheckTextEmpty(name);
  CheckAlloc(m_minusButton);
  CheckAlloc(m_slider);
  setObjectName(name);
  setBoundName(name);
  m_minusButton->setObjectName(name + "SubtractButton");
  m_slider->setObjectName(name + "Slider");
  m_plusButton->setObjectName(name + "AddButton");

  auto* layout = new QHBoxLayout();
  setLayout(layout);
  CheckAlloc(this->layout());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(1);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

  m_minusButton->setText("-");
  m_minusButton->setFixedSize(16, 11);
  m_minusButton->setStyleSheet(AppStyleFormatter::create(
      QString(), {{"border", "none"}, {"font-size", "24px"}, {"font-style", "bold"}}));
  m_slider->setTracking(true);
  m_slider->setFixedHeight(16);
  m_slider->setOrientation(Qt::Horizontal);
  m_plusButton->setText("+");
  m_plusButton->setFixedSize(16, 10);
  m_plusButton->setStyleSheet(AppStyleFormatter::create(
      QString(), {{"border", "none"}, {"font-size", "22px"}, {"font-style", "bold"}}));

  layout->addWidget(m_minusButton);
  layout->addWidget(m_slider);
  layout->addWidget(m_plusButton);
  setFixedWidth(110);
  m_focusPolicy = m_plusButton->focusPolicy();

  connect(m_minusButton, &MyPropertyButton::focusGained, this, [this] { focusInEvent(nullptr); });
  connect(m_minusButton, &MyPropertyButton::focusLost, this, [this] { focusOutEvent(nullptr); });
  connect(m_slider, &MySlider::focusGained, this, [this] { focusInEvent(nullptr); });
  connect(m_slider, &MySlider::focusLost, this, [this] { focusOutEvent(nullptr); });
  connect(m_plusButton, &MyPropertyButton::focusGained, this, [this] { focusInEvent(nullptr); });
  connect(m_plusButton, &MyPropertyButton::focusLost, this, [this] { focusOutEvent(nullptr); });
  // One step whatever the slider's own step; QSlider clamps at the ends.
  connect(m_minusButton, &QPushButton::clicked, this,
          [this] { m_slider->setValue(m_slider->value() - 1); });
  connect(m_slider, &QSlider::valueChanged, this,
          [this](int) { firePropertyEventListener(PropertyValueChanged, QVariant()); });
  connect(m_plusButton, &QPushButton::clicked, this,
          [this] { m_slider->setValue(m_slider->value() + 1); });
  m_slider->setFocusPolicy(Qt::NoFocus);
}

SliderPropertyImpl::~SliderPropertyImpl() {
  delete m_minusButton;
  delete m_slider;
  delete m_plusButton;
}

void SliderPropertyImpl::configure(int min, int max) {
  if (min >= max) {
    const std::logic_error error("min is greater than or equal to max");
    DuskwrenLogger::instance()->logStdEx(error, __FILE__, "configure", __LINE__);
    throw error;
  }
  m_slider->setMinimum(min);
  m_slider->setMaximum(max);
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

void SliderPropertyImpl::setBoundPropertyFocus(bool focus) {
  SetWidgetFocus(m_slider, focus);
}

bool SliderPropertyImpl::boundPropertyFocus() const { return m_slider->hasFocus(); }

QVariant SliderPropertyImpl::boundValue() const { return m_slider->value(); }

void SliderPropertyImpl::onAppThemeChanged(const UiTypes::UiTheme&) {
  // The application style sheet and the buttons' fixed sheets give the look.
}

void SliderPropertyImpl::setChildrenFocusPolicy(Qt::FocusPolicy policy) {
  m_plusButton->setFocusPolicy(policy);
  m_slider->setFocusPolicy(policy);
  m_minusButton->setFocusPolicy(policy);
}

void SliderPropertyImpl::setBoundPropertyEnabled(bool enabled, bool clearWhenDisabled) {
  setEnabled(enabled);
  if (enabled) {
    setChildrenFocusPolicy(m_focusPolicy);
    return;
  }
  setChildrenFocusPolicy(Qt::NoFocus);
  if (clearWhenDisabled) {
    // A plain change of the value, so a listener hears it like any other.
    m_slider->setValue(m_slider->maximum() / 2);
  }
}

QWidget* SliderPropertyImpl::getWidget() const { return const_cast<SliderPropertyImpl*>(this); }

void SliderPropertyImpl::squish_set_display_value(const QVariant& value) {
  if (value.type() != QVariant::Int) {
    LogInvariantFailure("QVariant is not of type integer expected by API.", __FILE__,
                        "squish_set_display_value", __LINE__);
    return;
  }
  const int steps = value.toInt();
  MyPropertyButton* button = steps < 0 ? m_minusButton : m_plusButton;
  for (int i = 0; i < std::abs(steps); ++i) {
    button->click();
  }
}

QVariant SliderPropertyImpl::squish_display_value() const { return boundValue(); }

bool SliderPropertyImpl::onSetBoundValue(const QVariant& value) {
  bool isInteger = false;
  const int number = value.toString().toInt(&isInteger, 10);
  if (!isInteger) {
    LogInvariantFailure("Unexpected bound value type received", __FILE__, "onSetBoundValue",
                        __LINE__);
    return false;
  }
  m_slider->setValue(number);
  return true;
}

}  // namespace vornsys
