#pragma once

#include <QColor>
#include <QPen>
#include <QRectF>
#include <QWidget>

class QPainter;

namespace vornsys {

// A hand-painted vertical slider with a low and a high handle over a value range.
// Either handle can be dragged on its own; dragging the bar or turning the wheel
// moves both together. The high value's handle sits at the top.
class VerticalRangeSliderWidget : public QWidget {
  Q_OBJECT

 public:
  explicit VerticalRangeSliderWidget(QWidget* parent = nullptr);

  QSize minimumSizeHint() const override;

  QRectF getBackgroundRect() const;
  QRectF lowHandleRect() const;
  QRectF topHandleRect() const;
  QRectF handleRect(int top) const;
  double validHeight() const;

 signals:
  void lowValueChanged(double low);
  void highValueChanged(double high);
  void valuesChanged(double low, double high);
  void rangeChanged(double minimum, double maximum);
  void clicked();
  void doubleClicked();

 public slots:
  void setFirstValue(double value);
  void setSecondValue(double value);
  void shiftValues(double increment);
  void setMinimum(double minimum);
  void setMaximum(double maximum);
  void setHandleEdgeDimensions(int length, int height);
  void setSliderBarHeight(int height);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

  void setHandleHoverStates(bool low, bool high);

  // Top pixel row of the handle that shows `value`.
  int handleTop(double value) const;
  // Pen of the outlines: gray, solid, square caps, bevel joins.
  static QPen outlinePen();

  int margin_ = 1;
  double minimum_ = 0.0;
  double maximum_ = 100.0;
  double low_ = 0.0;
  double high_ = 100.0;
  int handleLength_ = 30;
  int handleHeight_ = 6;
  int sliderBarHeight_ = 5;
  bool lowHovered_ = false;
  bool highHovered_ = false;
  bool lowPressed_ = false;
  bool highPressed_ = false;
  bool barPressed_ = false;

 private:
  double clampToRange(double value) const;
  // Store a new low (high) value when it differs and announce it.
  void applyLow(double value);
  void applyHigh(double value);
  void dragLowHandle(int centre);
  void dragHighHandle(int centre);
  void dragBar(int y);

  // Handle drag: offset of the press from the handle's centre. Bar drag: the last y
  // at which the range moved, so that movements smaller than one step add up.
  int dragReference_ = 0;
  QColor activeColor_{30, 144, 255};
  QColor disabledColor_{Qt::darkGray};
  QColor rangeColor_{activeColor_};
};

}  // namespace vornsys
