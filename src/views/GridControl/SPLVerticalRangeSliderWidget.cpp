/*
 * Paints the SPL colour bar and converts between SPL values and pixel rows on one linear scale,
 * with the maximum at the top margin and the minimum at labelBottom. Each paint rebuilds the nine
 * labels from that scale, then draws the background, the handles and the labels.
 */
#include "src/views/GridControl/SPLVerticalRangeSliderWidget.h"

#include <QLocale>
#include <QPainter>
#include <cmath>

#include "src/Utility/Math/FuzzyEqual.h"

namespace vornsys {

namespace {
constexpr int kLabelCount = 9;
constexpr int kLabelWidth = 22;
// Each label's text box, in pixels, used both for drawing and for the room kept below the lowest
// label.
constexpr int kLabelHeight = 10;
}  // namespace

SPLVerticalRangeSliderWidget::SPLVerticalRangeSliderWidget(QObject*) : VerticalRangeSliderWidget(nullptr) {}

double SPLVerticalRangeSliderWidget::labelBottom() const {
  // Room for the lowest label's text below its position.
  return height() - kLabelHeight - 2.0 * margin_;
}

double SPLVerticalRangeSliderWidget::SPLToHeight(double value) const {
  const double bottom = labelBottom();
  const double top = margin_;
  // A zero range would divide by zero, so every value goes to the middle row.
  if (math::FuzzyEqual(minimum_, maximum_)) return (top + bottom) / 2.0;
  if (value < minimum_) return bottom;
  if (value > maximum_) return top;
  // Worked through: height 200, margin_ 5 and range 40 to 120 give bottom 180, and value 80 lands
  // at 180 + 40 * (5 - 180) / 80 = 92.5.
  return bottom + (value - minimum_) * (top - bottom) / (maximum_ - minimum_);
}

double SPLVerticalRangeSliderWidget::HeightToSPL(double y) const {
  const double bottom = labelBottom();
  const double top = margin_;
  if (math::FuzzyEqual(top, bottom)) return (maximum_ + minimum_) / 2.0;
  if (y < top) return maximum_;
  if (y > bottom) return minimum_;
  // The inverse of SPLToHeight: with the same numbers, row 92.5 gives 120 + 87.5 * (40 - 120) /
  // 175 = 80.
  return maximum_ + (y - top) * (minimum_ - maximum_) / (bottom - top);
}

void SPLVerticalRangeSliderWidget::MakeLabels() {
  labels_.clear();
  // An eighth of the range, truncated to a whole number: 40 to 120 gives step 10 and labels 120
  // down to 40, while 0 to 43 gives step 5 and a lowest label of 3, not 0.
  const int step = static_cast<int>((maximum_ - minimum_) * 0.125);
  const double lowTop = lowHandleRect().top();
  for (int i = 0; i < kLabelCount; ++i) {
    Label label;
    label.value = maximum_ - i * step;
    label.y = SPLToHeight(label.value);
    label.belowLowHandle = label.y - handleHeight_ + margin_ >= lowTop;
    label.text = QString("%1").arg(label.value, 0, 'g', QLocale::FloatingPointShortest);
    labels_.push_back(label);
  }
}

void SPLVerticalRangeSliderWidget::DrawBackgroundGradient(QPainter* painter) {
  if (!painter) return;
  const QRectF background = getBackgroundRect();
  const int left = static_cast<int>(background.left());
  const int right = static_cast<int>(background.right());
  // Rows below labelBottom clamp to the minimum's colour.
  for (int y = margin_; y <= height() - margin_ - 1; ++y) {
    const QColor colour = colorFunction ? colorFunction(HeightToSPL(y)) : QColor(255, 0, 255);
    painter->setPen(colour);
    painter->drawLine(left, y, right, y);
  }
  painter->setBrush(Qt::transparent);
  painter->setPen(outlinePen());
  painter->setRenderHint(QPainter::Qt4CompatiblePainting, true);
  painter->drawRoundedRect(background, 1, 1);
}

void SPLVerticalRangeSliderWidget::paintEvent(QPaintEvent*) {
  MakeLabels();
  QPainter painter(this);
  DrawBackgroundGradient(&painter);

  QPen pen = outlinePen();
  pen.setColor(Qt::darkGray);
  pen.setWidthF(0.5);
  painter.setPen(pen);
  painter.setRenderHint(QPainter::Antialiasing, true);
  const QColor lit(250, 250, 250);
  const QColor plain(215, 215, 215);
  painter.setBrush(lowHovered_ || lowPressed_ ? lit : plain);
  painter.drawRoundedRect(lowHandleRect(), 2, 2);
  painter.setBrush(highHovered_ || highPressed_ ? lit : plain);
  painter.drawRoundedRect(topHandleRect(), 2, 2);

  painter.setFont(labelFont_);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  for (const Label& label : labels_) {
    // White reads on the darker colours below the low handle.
    painter.setPen(label.belowLowHandle ? Qt::white : Qt::black);
    const int top = static_cast<int>(label.y);
    painter.drawText(QRect(0, top, kLabelWidth, kLabelHeight), Qt::AlignCenter, label.text);
  }
}

}  // namespace vornsys
