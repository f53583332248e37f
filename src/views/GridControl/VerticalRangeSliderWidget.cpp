/*
 * Implements the range slider. handleTop maps a value to a pixel row, with the maximum at margin_
 * and the minimum validHeight() below it; painting and hit tests both use the handle rectangles
 * built from it. Every value change goes through applyLow or applyHigh. A mouse press picks the
 * handle or bar drag that later moves carry out, and the release clears it; bar drags and the
 * wheel shift both values through shiftValues.
 */
#include "src/views/GridControl/VerticalRangeSliderWidget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "src/Utility/Math/FuzzyEqual.h"

namespace vornsys {

namespace {

// Event positions rounded to whole pixels, halves upward.
QPoint roundedPosition(const QMouseEvent* event) {
  const QPointF p = event->localPos();
  return QPoint(static_cast<int>(std::floor(p.x() + 0.5)), static_cast<int>(std::floor(p.y() + 0.5)));
}

}  // namespace

VerticalRangeSliderWidget::VerticalRangeSliderWidget(QWidget* parent) : QWidget(parent) {
  // Moves without a button pressed drive the hover look of the handles.
  setMouseTracking(true);
}

QSize VerticalRangeSliderWidget::minimumSizeHint() const {
  return QSize(handleLength_, 2 * (margin_ + handleHeight_));
}

QRectF VerticalRangeSliderWidget::getBackgroundRect() const {
  // sliderBarHeight_ is the horizontal thickness of the bar, which is centred and runs the full
  // height.
  return QRectF((width() - sliderBarHeight_) / 2.0, 0.0, sliderBarHeight_, height());
}

QRectF VerticalRangeSliderWidget::handleRect(int top) const { return QRectF(0.0, top, handleLength_, handleHeight_); }

QRectF VerticalRangeSliderWidget::lowHandleRect() const { return handleRect(handleTop(low_)); }

QRectF VerticalRangeSliderWidget::topHandleRect() const { return handleRect(handleTop(high_)); }

// Pixel travel of a handle's top: on a 100 pixel high widget with the defaults, 100 - 2 - 6 = 92.
double VerticalRangeSliderWidget::validHeight() const { return height() - 2 * margin_ - handleHeight_; }

int VerticalRangeSliderWidget::handleTop(double value) const {
  // With minimum equal to maximum, k is zero and every value maps to the bottom position. For
  // range 0..100, travel 92 and value 25: fraction 0.25, top = 1 + 92 * 0.75 = 70; value 100 gives
  // 1 and value 0 gives 93.
  const double k = math::FuzzyEqual(maximum_, minimum_) ? 0.0 : 1.0 / (maximum_ - minimum_);
  const double fraction = (value - minimum_) * k;
  return static_cast<int>(margin_ + validHeight() * (1.0 - fraction));
}

double VerticalRangeSliderWidget::clampToRange(double value) const {
  return value < minimum_ ? minimum_ : std::min(value, maximum_);
}

void VerticalRangeSliderWidget::applyLow(double value) {
  // Exact comparison: setting the same value again emits nothing and does not repaint; a new value
  // emits valuesChanged before the single-value signal.
  if (value == low_) return;
  low_ = value;
  emit valuesChanged(low_, high_);
  emit lowValueChanged(low_);
  update();
}

void VerticalRangeSliderWidget::applyHigh(double value) {
  if (value == high_) return;
  high_ = value;
  emit valuesChanged(low_, high_);
  emit highValueChanged(high_);
  update();
}

void VerticalRangeSliderWidget::setFirstValue(double value) {
  // The handles are not kept in order here: callers move them one at a time.
  applyLow(clampToRange(value));
}

void VerticalRangeSliderWidget::setSecondValue(double value) { applyHigh(clampToRange(value)); }

void VerticalRangeSliderWidget::shiftValues(double increment) {
  const double lowest = minimum_ - low_;
  const double highest = maximum_ - high_;
  // The increment is clamped so neither value leaves the range and both move by the same amount:
  // low 10, high 95, maximum 100 and increment 8 give x = 5 and values 15 and 100.
  const double x = increment < lowest ? lowest : std::min(increment, highest);
  applyLow(clampToRange(low_ + x));
  applyHigh(clampToRange(high_ + x));
}

void VerticalRangeSliderWidget::setMinimum(double minimum) {
  if (!(minimum <= maximum_)) return;  // also refuses NaN
  minimum_ = minimum;
  // Values below the new minimum are raised to it before rangeChanged goes out: low 10, high 50
  // and setMinimum(20) give low 20 and leave high at 50.
  if (minimum_ > low_) applyLow(std::min(minimum_, maximum_));
  if (minimum_ > high_) applyHigh(std::min(minimum_, maximum_));
  emit rangeChanged(minimum_, maximum_);
  update();
}

void VerticalRangeSliderWidget::setMaximum(double maximum) {
  if (!(maximum >= minimum_)) return;
  maximum_ = maximum;
  // Mirrors setMinimum, lowering the high value before the low one.
  if (maximum_ < high_) applyHigh(std::max(maximum_, minimum_));
  if (maximum_ < low_) applyLow(std::max(maximum_, minimum_));
  emit rangeChanged(minimum_, maximum_);
  update();
}

void VerticalRangeSliderWidget::setHandleEdgeDimensions(int length, int height) {
  handleLength_ = length;
  handleHeight_ = height;
}

void VerticalRangeSliderWidget::setSliderBarHeight(int height) { sliderBarHeight_ = height; }

void VerticalRangeSliderWidget::mousePressEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return;
  const QPoint pos = roundedPosition(event);
  const double halfHandle = handleHeight_ / 2.0;
  // The high handle wins where the two overlap.
  const QRectF top = topHandleRect();
  const QRectF low = lowHandleRect();
  if (top.contains(pos)) {
    highPressed_ = true;
    lowPressed_ = false;
    // Offset from the handle's centre. Top 70 and height 6 put the centre at 73, so a press at y
    // 75 stores 2, and later moves use y - 2 as the centre.
    dragReference_ = static_cast<int>(pos.y() - (top.top() + halfHandle));
  } else if (low.contains(pos)) {
    lowPressed_ = true;
    dragReference_ = static_cast<int>(pos.y() - (low.top() + halfHandle));
  } else {
    barPressed_ = true;
    dragReference_ = pos.y();
  }
  setCursor(Qt::ClosedHandCursor);
}

void VerticalRangeSliderWidget::mouseReleaseEvent(QMouseEvent*) {
  // Each left press sets one of the three flags, so clicked is emitted only for a release that no
  // left-button press preceded.
  if (!lowPressed_ && !highPressed_ && !barPressed_) emit clicked();
  lowPressed_ = highPressed_ = barPressed_ = false;
  setCursor(Qt::OpenHandCursor);
}

void VerticalRangeSliderWidget::mouseDoubleClickEvent(QMouseEvent*) { emit doubleClicked(); }

void VerticalRangeSliderWidget::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = roundedPosition(event);
  // Hover uses the same precedence as a press: the high handle wins an overlap.
  const bool high = topHandleRect().contains(pos);
  const bool low = !high && lowHandleRect().contains(pos);
  setHandleHoverStates(low, high);

  if (!(event->buttons() & Qt::LeftButton)) return;
  const int centre = pos.y() - dragReference_;
  if (lowPressed_) {
    dragLowHandle(centre);
  } else if (highPressed_) {
    dragHighHandle(centre);
  } else {
    dragBar(pos.y());
  }
}

void VerticalRangeSliderWidget::dragLowHandle(int centre) {
  const double h = handleHeight_;
  const double travel = validHeight();
  double candidate = high_;
  // The low handle follows the pointer while its bottom edge stays at or below the high handle's
  // top; above that, it is pinned to high_. With travel 92, margin 1, height 6 and range 0..100, a
  // centre of 50 gives 100 * (1 - 47.8 / 92) = 48.04, stored as 48.
  if (!(centre + h / 2.0 < topHandleRect().top())) {
    // A widget too short for any travel has no position to map: keep the value.
    if (travel <= 0.0) return;
    candidate = minimum_ + (maximum_ - minimum_) * (1.0 - (centre - margin_ - h / 5.0) / travel);
  }
  // std::trunc makes the value whole, rounding toward zero: -2.7 becomes -2.
  applyLow(clampToRange(std::trunc(candidate)));
}

void VerticalRangeSliderWidget::dragHighHandle(int centre) {
  const double h = handleHeight_;
  const double travel = validHeight();
  double candidate = low_;
  // The high handle follows the pointer while the centre is no more than 1.5 handle heights below
  // the low handle's top; otherwise it is pinned to low_. With the same sizes, a centre of 30
  // gives 100 * (1 - 21.8 / 92) = 76.3, stored as 76.
  if (!(centre > lowHandleRect().top() + 1.5 * h)) {
    if (travel <= 0.0) return;
    candidate = minimum_ + (maximum_ - minimum_) * (1.0 - (centre - margin_ - 1.2 * h) / travel);
  }
  applyHigh(clampToRange(std::trunc(candidate)));
}

void VerticalRangeSliderWidget::dragBar(int y) {
  const double moved = dragReference_ - y;  // pixels upward
  const double range = maximum_ - minimum_;
  const double travel = validHeight();
  // Pixels become whole steps by the ratio of range to travel. With range 100 and travel 92, 5
  // pixels give 5 steps. With range 10, a step needs 10 pixels, and smaller moves wait in
  // dragReference_.
  const double steps = (travel == 0.0 || moved * range == 0.0) ? 0.0 : std::trunc(moved * range / travel);
  if ((steps >= 0.0 && high_ != maximum_) || (steps < 0.0 && low_ != minimum_)) shiftValues(steps);
  if (steps != 0.0) dragReference_ = y;
}

void VerticalRangeSliderWidget::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  // A delta of -40 or less shifts downward and is skipped when low_ is at the minimum. Any other
  // delta counts as upward and is skipped when high_ is at the maximum. Integer division drops
  // small deltas: 30 gives 0.
  if ((delta <= -40 && low_ == minimum_) || (delta > -40 && high_ == maximum_)) return;
  shiftValues(delta / 40);  // one notch of 120 moves the range by 3
}

void VerticalRangeSliderWidget::leaveEvent(QEvent*) {
  setHandleHoverStates(false, false);
  setCursor(Qt::ArrowCursor);
}

void VerticalRangeSliderWidget::setHandleHoverStates(bool low, bool high) {
  lowHovered_ = low;
  highHovered_ = high;
  // A drag keeps its closed hand until the release.
  if (cursor().shape() != Qt::ClosedHandCursor) {
    setCursor(low || high ? Qt::OpenHandCursor : Qt::ArrowCursor);
  }
  update();
}

void VerticalRangeSliderWidget::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange) {
    // Only the range fill changes colour with the enabled state.
    rangeColor_ = isEnabled() ? activeColor_ : disabledColor_;
    update();
  }
  QWidget::changeEvent(event);
}

QPen VerticalRangeSliderWidget::outlinePen() {
  return QPen(QBrush(Qt::gray), 0.8, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

void VerticalRangeSliderWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRectF background = getBackgroundRect();
  QPen pen = outlinePen();
  painter.setPen(pen);
  painter.setBrush(QColor(208, 208, 208));
  painter.setRenderHint(QPainter::Qt4CompatiblePainting, true);
  painter.drawRoundedRect(background, 1, 1);

  pen.setColor(Qt::darkGray);
  pen.setWidthF(0.5);
  painter.setPen(pen);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setBrush(QColor(250, 250, 250));
  const QRectF low = lowHandleRect();
  const QRectF top = topHandleRect();
  painter.drawRoundedRect(low, 2, 2);
  painter.drawRoundedRect(top, 2, 2);

  // The range spans over both handles.
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setBrush(rangeColor_);
  // The fill reaches half a pixel beyond both handles: with tops 1 and 93 and height 6, it runs
  // from 0.5 to 99.5. It is drawn last, so it lies over the handles at the bar's width.
  const double rangeTop = top.top() - 0.5;
  const double rangeBottom = low.top() + handleHeight_ + 0.5;
  painter.drawRect(QRectF(background.x(), rangeTop, sliderBarHeight_, rangeBottom - rangeTop));
}

}  // namespace vornsys
