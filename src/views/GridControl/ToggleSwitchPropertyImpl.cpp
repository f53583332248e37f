/*
 * Implements the switch. A click toggles the checked state, fires PropertyValueChanged at once and
 * queues a knob slide for the event loop; a bound-value write sets the state and queues the same
 * slide without firing. The QPropertyAnimation drives the offset property, whose setter repaints.
 * paintEvent picks the knob or the two-label drawing from the labels on each paint. Focus changes
 * of the button are relayed to listeners as PropertyFocusGained and PropertyFocusLost.
 */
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
QColor Pick(bool day, const char* dayColor, const char* nightColor) { return QColor(day ? dayColor : nightColor); }

}  // namespace

ToggleSwitchPropertyImpl::ToggleSwitchPropertyImpl(const QString& name)
    : MyPropertyButton(nullptr), IBindablePropertyImpl(ToggleSwitchProperty) {
  animation_ = new QPropertyAnimation(this, "offset", this);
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
  // Remembered so setBoundPropertyEnabled can restore it after disabling switches to NoFocus.
  focusPolicy_ = focusPolicy();
  setBoundValue(false, false);
  // The knob starts at its left rest: with knobSize_ 14, offset_ and knobRow_ are both 7.
  setOffset(knobSize_ / 2);
  knobRow_ = knobSize_ / 2;
}

ToggleSwitchPropertyImpl::~ToggleSwitchPropertyImpl() {
  delete animation_;  // before the widget it animates
}

void ToggleSwitchPropertyImpl::configureToggleSwitch(const QString& offText, const QString& onText) {
  // Both labels are checked before either is stored, so a throw leaves the previous pair in place.
  if (offText.isEmpty()) {
    throw std::logic_error("OFF label was empty");
  }
  if (onText.isEmpty()) {
    throw std::logic_error("ON label was empty");
  }
  offText_ = offText;
  onText_ = onText;
  // Only the exact, case-sensitive pair "OFF"/"ON" keeps the 35 by 20 pixel knob switch; any other
  // pair, "Off"/"On" included, turns it into a 24 pixel high bar.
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
  offset_ = offset;
  update();
}

int ToggleSwitchPropertyImpl::offset() const { return offset_; }

bool ToggleSwitchPropertyImpl::isOffOnToggle() const {
  return offText_ == QLatin1String("OFF") && onText_ == QLatin1String("ON");
}

void ToggleSwitchPropertyImpl::handleClicked(bool checked) {
  // The event fires now, and the slide starts on a later turn of the event loop, reading width()
  // then.
  QTimer::singleShot(0, this, [this, checked] { doAnimation(checked); });
  firePropertyEventListener(PropertyValueChanged, QVariant());
}

void ToggleSwitchPropertyImpl::doAnimation(bool checked) {
  // A running slide is replaced, so a quick second click turns the knob around.
  animation_->stop();
  // Switching on starts at the left rest, not at offset_; on a 35 pixel wide switch the knob moves
  // from 7 to 21. Switching off slides from wherever offset_ is back to 7.
  if (checked) {
    animation_->setStartValue(knobSize_ / 2);
    animation_->setEndValue(width() - knobSize_);
  } else {
    animation_->setStartValue(offset_);
    animation_->setEndValue(knobSize_ / 2);
  }
  animation_->setDuration(kAnimationMs);
  animation_->start(QAbstractAnimation::KeepWhenStopped);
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
  // A disabled switch is drawn at 40% opacity.
  painter.setOpacity(isEnabled() ? 1.0 : 0.4);
  if (hasFocus()) {
    painter.setPen(QPen(Pick(day_, "#000000", "#FFFFFF"), 1, Qt::SolidLine));
    painter.drawRoundedRect(QRectF(0, 0, width(), height()), kRadius, kRadius);
  }
}

void ToggleSwitchPropertyImpl::paintOffOnToggle() {
  QPainter painter(this);
  beginPainting(painter);
  painter.setPen(Qt::NoPen);
  painter.setBrush(isChecked() ? Pick(day_, "#575757", "#cccccc") : Pick(day_, "#e0e0e0", "#3b3b3b"));
  // When focused, the track is inset by one pixel so the outline drawn in beginPainting stays
  // visible around it.
  const QRectF track = hasFocus() ? QRectF(1, 1, width() - 2, height() - 2) : QRectF(0, 0, width(), height());
  painter.drawRoundedRect(track, kRadius, kRadius);
  painter.setBrush(Pick(day_, "#FFFFFF", "#000000"));
  // The knob is a circle height() - 4 across, starting at x = offset_ - 4 and 2 pixels from the
  // top. At offset 7 it spans 3..19, and at 21 it spans 17..33 of a 35 pixel track.
  painter.drawEllipse(QRectF(offset_ - knobSize_ / 2 + 3, knobRow_ - knobSize_ / 2 + 2, height() - 4, height() - 4));
}

// This form ignores offset_, so the state change shows at once even while the animation runs.
void ToggleSwitchPropertyImpl::paintLabeledToggle() {
  QPainter painter(this);
  beginPainting(painter);
  painter.setBrush(Pick(day_, "#e0e0e0", "#3d3d3d"));
  painter.drawRoundedRect(QRectF(0, 0, width(), height()), kRadius, kRadius);

  // Integer halves: on a width of 101 each half is 50 wide, and the last pixel column shows only
  // the track.
  const QRectF offHalf(0, 0, width() / 2, height());
  const QRectF onHalf(width() / 2, 0, width() / 2, height());
  const QRectF& current = isChecked() ? onHalf : offHalf;
  const QRectF& other = isChecked() ? offHalf : onHalf;
  const QString& currentText = isChecked() ? onText_ : offText_;
  const QString& otherText = isChecked() ? offText_ : onText_;
  const int align = Qt::AlignHCenter | Qt::AlignVCenter;

  // The other label is drawn on the bare track first; the current half is then filled and its
  // label drawn over the fill.
  painter.setPen(Pick(day_, "#aaaaaa", "#777777"));
  painter.drawText(other, align, otherText);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Pick(day_, "#575757", "#cccccc"));
  painter.drawRoundedRect(current, kRadius, kRadius);
  painter.setPen(Pick(day_, "#F8F8F8", "#000000"));
  painter.drawText(current, align, currentText);
}

void ToggleSwitchPropertyImpl::setBoundPropertyFocus(bool focus) { SetWidgetFocus(this, focus); }

bool ToggleSwitchPropertyImpl::boundPropertyFocus() const { return hasFocus(); }

QVariant ToggleSwitchPropertyImpl::boundValue() const { return isChecked(); }

void ToggleSwitchPropertyImpl::onAppThemeChanged(const UiTypes::UiTheme& theme) {
  day_ = theme == UiTypes::UiTheme(1);  // the next paint uses the new colours
}

void ToggleSwitchPropertyImpl::setBoundPropertyEnabled(bool enabled, bool clearWhenDisabled) {
  setEnabled(enabled);
  if (enabled) {
    // Disabling sets NoFocus so Tab skips the switch; enabling restores the policy remembered in
    // the constructor.
    setFocusPolicy(focusPolicy_);
  } else {
    setFocusPolicy(Qt::NoFocus);
    if (clearWhenDisabled) {
      setBoundValue(false, false);
    }
  }
  // Passes the theme that maps back to the current day_, so the colours stay as they are.
  onAppThemeChanged(day_ ? UiTypes::UiTheme(1) : UiTypes::UiTheme(0));
}

// The interface returns a mutable widget from a const method, hence the const_cast.
QWidget* ToggleSwitchPropertyImpl::getWidget() const { return const_cast<ToggleSwitchPropertyImpl*>(this); }

void ToggleSwitchPropertyImpl::squish_set_display_value(const QVariant& value) {
  // The label match ignores case: "on", "On" and "ON" all select an "ON" label.
  const QString text = value.toString().toUpper();
  const QString offText = offText_.toUpper();
  const QString onText = onText_.toUpper();
  if (text != offText && text != onText) {
    LogInvariantFailure("Label specified does not match label of OFF/ON switch of the toggle property", __FILE__,
                        "squish_set_display_value", __LINE__);
    return;
  }
  const bool on = isChecked();
  // Clicks only when the requested label differs from the current state. The click goes through
  // handleClicked, so it fires PropertyValueChanged and slides the knob.
  if ((on && text == offText) || (!on && text == onText)) {
    click();
  }
}

QVariant ToggleSwitchPropertyImpl::squish_display_value() const { return isChecked() ? onText_ : offText_; }

bool ToggleSwitchPropertyImpl::onSetBoundValue(const QVariant& value) {
  if (value.type() != QVariant::Bool) {
    LogInvariantFailure("Boolean is the expected type for this property", __FILE__, "onSetBoundValue", __LINE__);
    return false;
  }
  const bool checked = value.toBool();
  // An unchanged value succeeds without setChecked or a slide.
  if (checked == isChecked()) {
    return true;
  }
  setChecked(checked);
  // Unlike a click, this path fires no PropertyValueChanged.
  QTimer::singleShot(0, this, [this, checked] { doAnimation(checked); });
  return true;
}

}  // namespace vornsys
