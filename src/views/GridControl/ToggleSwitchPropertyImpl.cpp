#include "src/views/GridControl/ToggleSwitchPropertyImpl.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QTimer>
#include <stdexcept>

#include "src/Utility/ApiChecker.h"
#include "src/views/GridControl/InvariantLog.h"
#include "src/views/GridControl/WidgetFocus.h"

namespace vornsys {
namespace {

constexpr int kAnimationMs = 120;
constexpr qreal kRadius = 12.0;

// Day and Night forms of the switch's colours.
QColor Pick(bool day, const char* dayColor, const char* nightColor) {
  return QColor(day ? dayColor : nightColor);
}

}  // namespace

ToggleSwitchPropertyImpl::ToggleSwitchPropertyImpl(const QString& name)
    : MyPropertyButton(nullptr), IBindablePropertyImpl(ToggleSwitchProperty) {
  m_animation = new QPropertyAnimation(this, "offset", this);
  CheckTextEmpty(name);
  setObjectName(name);
  setBoundName(name);
  setMinimumHeight(20);
  setFixedHeight(20);
  setMaximumHeight(20);
  setFixedWidth(35);
  setCheckable(true);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  connect(this, &QPushButton::clicked, this, &ToggleSwitchPropertyImpl::handleClicked);
  connect(this, &MyPropertyButton::focusLost, this,
          [this] { firePropertyEventListener(PropertyFocusLost, QVariant()); });
  connect(this, &MyPropertyButton::focusGained, this,
          [this] { firePropertyEventListener(PropertyFocusGained, QVariant()); });
  setFocusPolicy(Qt::TabFocus);
  m_focusPolicy = focusPolicy();
  setBoundValue(false, false);
  setOffset(m_knobSize / 2);
  m_knobRow = m_knobSize / 2;
}

ToggleSwitchPropertyImpl::~ToggleSwitchPropertyImpl() {
  delete m_animation;  // before the widget it animates
}

void ToggleSwitchPropertyImpl::configureToggleSwitch(const QString& offText,
                                                     const QString& onText) {
  if (offText.isEmpty()) {
    throw std::logic_error("OFF label was empty");
  }
  if (onText.isEmpty()) {
    throw std::logic_error("ON label was empty");
  }
  m_offText = offText;
  m_onText = onText;
  if (isOffOnToggle()) {
    return;
  }
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  setMinimumHeight(24);
  setFixedHeight(24);
  setMaximumHeight(24);
  setFixedWidth(QWIDGETSIZE_MAX);  // minimum 0, no maximum: the layout decides the width
}

void ToggleSwitchPropertyImpl::setOffset(int offset) {
  m_offset = offset;
  update();
}

int ToggleSwitchPropertyImpl::offset() const { return m_offset; }

bool ToggleSwitchPropertyImpl::isOffOnToggle() const {
  return m_offText == QLatin1String("OFF") && m_onText == QLatin1String("ON");
}

void ToggleSwitchPropertyImpl::handleClicked(bool checked) {
  QTimer::singleShot(0, this, [this, checked] { doAnimation(checked); });
  firePropertyEventListener(PropertyValueChanged, QVariant());
}

void ToggleSwitchPropertyImpl::doAnimation(bool checked) {
  // A running slide is replaced, so a quick second click turns the knob around.
  m_animation->stop();
  if (checked) {
    m_animation->setStartValue(m_knobSize / 2);
    m_animation->setEndValue(width() - m_knobSize);
  } else {
    m_animation->setStartValue(m_offset);
    m_animation->setEndValue(m_knobSize / 2);
  }
  m_animation->setDuration(kAnimationMs);
  m_animation->start(QAbstractAnimation::KeepWhenStopped);
}

void ToggleSwitchPropertyImpl::paintEvent(QPaintEvent* event) {
  if (isOffOnToggle()) {
    paintOffOnToggle();
  } else {
    paintLabeledToggle();
  }
  event->accept();
}

void ToggleSwitchPropertyImpl::beginPainting(QPainter& painter) {
  painter.setPen(Qt::NoPen);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setOpacity(isEnabled() ? 1.0 : 0.4);
  if (hasFocus()) {
    painter.setPen(QPen(Pick(m_day, "#000000", "#FFFFFF"), 1, Qt::SolidLine));
    painter.drawRoundedRect(QRectF(0, 0, width(), height()), kRadius, kRadius);
  }
}

void ToggleSwitchPropertyImpl::paintOffOnToggle() {
  QPainter painter(this);
  beginPainting(painter);
  painter.setPen(Qt::NoPen);
  painter.setBrush(isChecked() ? Pick(m_day, "#575757", "#cccccc")
                               : Pick(m_day, "#e0e0e0", "#3b3b3b"));
  const QRectF track = hasFocus() ? QRectF(1, 1, width() - 2, height() - 2)
                                  : QRectF(0, 0, width(), height());
  painter.drawRoundedRect(track, kRadius, kRadius);
  painter.setBrush(Pick(m_day, "#FFFFFF", "#000000"));
  painter.drawEllipse(QRectF(m_offset - m_knobSize / 2 + 3, m_knobRow - m_knobSize / 2 + 2,
                             height() - 4, height() - 4));
}

void ToggleSwitchPropertyImpl::paintLabeledToggle() {
  QPainter painter(this);
  beginPainting(painter);
  painter.setBrush(Pick(m_day, "#e0e0e0", "#3d3d3d"));
  painter.drawRoundedRect(QRectF(0, 0, width(), height()), kRadius, kRadius);

  const QRectF offHalf(0, 0, width() / 2, height());
  const QRectF onHalf(width() / 2, 0, width() / 2, height());
  const QRectF& current = isChecked() ? onHalf : offHalf;
  const QRectF& other = isChecked() ? offHalf : onHalf;
  const QString& currentText = isChecked() ? m_onText : m_offText;
  const QString& otherText = isChecked() ? m_offText : m_onText;
  const int align = Qt::AlignHCenter | Qt::AlignVCenter;

  painter.setPen(Pick(m_day, "#aaaaaa", "#777777"));
  painter.drawText(other, align, otherText);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Pick(m_day, "#575757", "#cccccc"));
  painter.drawRoundedRect(current, kRadius, kRadius);
  painter.setPen(Pick(m_day, "#F8F8F8", "#000000"));
  painter.drawText(current, align, currentText);
}

void ToggleSwitchPropertyImpl::setBoundPropertyFocus(bool focus) {
  SetWidgetFocus(this, focus);
}

bool ToggleSwitchPropertyImpl::boundPropertyFocus() const { return hasFocus(); }

QVariant ToggleSwitchPropertyImpl::boundValue() const { return isChecked(); }

void ToggleSwitchPropertyImpl::onAppThemeChanged(const UiTypes::UiTheme& theme) {
  m_day = theme == UiTypes::UiTheme(1);  // the next paint uses the new colours
}

void ToggleSwitchPropertyImpl::setBoundPropertyEnabled(bool enabled, bool clearWhenDisabled) {
  setEnabled(enabled);
  if (enabled) {
    setFocusPolicy(m_focusPolicy);
  } else {
    setFocusPolicy(Qt::NoFocus);
    if (clearWhenDisabled) {
      setBoundValue(false, false);
    }
  }
  onAppThemeChanged(m_day ? UiTypes::UiTheme(1) : UiTypes::UiTheme(0));
}

QWidget* ToggleSwitchPropertyImpl::getWidget() const {
  return const_cast<ToggleSwitchPropertyImpl*>(this);
}

void ToggleSwitchPropertyImpl::squish_set_display_value(const QVariant& value) {
  const QString text = value.toString().toUpper();
  const QString offText = m_offText.toUpper();
  const QString onText = m_onText.toUpper();
  if (text != offText && text != onText) {
    LogInvariantFailure("Label specified does not match label of OFF/ON switch of the toggle property",
                        __FILE__, "squish_set_display_value", __LINE__);
    return;
  }
  const bool on = isChecked();
  if ((on && text == offText) || (!on && text == onText)) {
    click();
  }
}

QVariant ToggleSwitchPropertyImpl::squish_display_value() const {
  return isChecked() ? m_onText : m_offText;
}

bool ToggleSwitchPropertyImpl::onSetBoundValue(const QVariant& value) {
  if (value.type() != QVariant::Bool) {
    LogInvariantFailure("Boolean is the expected type for this property", __FILE__,
                        "onSetBoundValue", __LINE__);
    return false;
  }
  const bool checked = value.toBool();
  if (checked == isChecked()) {
    return true;
  }
  setChecked(checked);
  QTimer::singleShot(0, this, [this, checked] { doAnimation(checked); });
  return true;
}

}  // namespace vornsys
