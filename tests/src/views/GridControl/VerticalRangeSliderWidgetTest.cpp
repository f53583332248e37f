#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWheelEvent>
#include <cmath>
#include <limits>

#include "src/views/GridControl/VerticalRangeSliderWidget.h"

namespace vornsys {
namespace {

// Records every signal of the slider in the order it arrives, and the values it reports.
class SliderProbe {
 public:
  explicit SliderProbe(VerticalRangeSliderWidget& slider) {
    QObject::connect(&slider, &VerticalRangeSliderWidget::valuesChanged, [this](double l, double h) {
      low = l;
      high = h;
      log.push_back(QString("values(%1,%2)").arg(l).arg(h));
    });
    QObject::connect(&slider, &VerticalRangeSliderWidget::lowValueChanged,
                     [this](double v) { log.push_back(QString("low(%1)").arg(v)); });
    QObject::connect(&slider, &VerticalRangeSliderWidget::highValueChanged,
                     [this](double v) { log.push_back(QString("high(%1)").arg(v)); });
    QObject::connect(&slider, &VerticalRangeSliderWidget::rangeChanged,
                     [this](double a, double b) { log.push_back(QString("range(%1,%2)").arg(a).arg(b)); });
    QObject::connect(&slider, &VerticalRangeSliderWidget::clicked, [this] { log.push_back("clicked"); });
    QObject::connect(&slider, &VerticalRangeSliderWidget::doubleClicked, [this] { log.push_back("doubleClicked"); });
  }

  QStringList take() {
    QStringList result = log;
    log.clear();
    return result;
  }

  double low = 0.0;
  double high = 100.0;
  QStringList log;
};

void sendMouse(QWidget& w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons held) {
  QMouseEvent event(type, QPointF(pos), QPointF(w.mapToGlobal(pos)), button, held, Qt::NoModifier);
  QApplication::sendEvent(&w, &event);
}

void press(QWidget& w, QPoint pos, Qt::MouseButton button = Qt::LeftButton) {
  sendMouse(w, QEvent::MouseButtonPress, pos, button, button);
}

void dragTo(QWidget& w, QPoint pos) { sendMouse(w, QEvent::MouseMove, pos, Qt::NoButton, Qt::LeftButton); }

void hover(QWidget& w, QPoint pos) { sendMouse(w, QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton); }

void release(QWidget& w, QPoint pos, Qt::MouseButton button = Qt::LeftButton) {
  sendMouse(w, QEvent::MouseButtonRelease, pos, button, Qt::NoButton);
}

void wheel(QWidget& w, int delta) {
  const QPoint pos(100, 250);
  QWheelEvent event(QPointF(pos), QPointF(w.mapToGlobal(pos)), QPoint(), QPoint(0, delta), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&w, &event);
}

QStringList list(std::initializer_list<const char*> items) {
  QStringList result;
  for (const char* item : items) result << item;
  return result;
}

// The slider as the colour bar is configured on the analysis page: 500 pixels high with
// handles 10 high, so the handles travel 500 - 2 - 10 = 488 pixels over 36 to 132 dB;
// the handles start at the two ends.
class ConfiguredSlider : public ::testing::Test {
 protected:
  void SetUp() override {
    slider.resize(120, 500);
    slider.setHandleEdgeDimensions(60, 10);
    slider.setMaximum(132);
    slider.setMinimum(36);
    slider.setSecondValue(132);
    probe.take();
  }

  // Value of a handle whose top is at pixel row `top` (an independent statement of the
  // handle placement: the top travels from 1 + 488 at the minimum to 1 at the maximum).
  static double valueAtTop(double top) { return 36.0 + 96.0 * (1.0 - (top - 1.0) / 488.0); }

  VerticalRangeSliderWidget slider;
  SliderProbe probe{slider};
};

TEST(VerticalRangeSliderWidget, ValueSlotsClampAndAnnounceEachChangeOnce) {
  VerticalRangeSliderWidget slider;
  SliderProbe probe(slider);
  slider.setFirstValue(20);
  probe.take();

  slider.setFirstValue(-5);
  EXPECT_EQ(probe.take(), list({"values(0,100)", "low(0)"}));
  slider.setFirstValue(-5);
  EXPECT_TRUE(probe.take().isEmpty());

  slider.setSecondValue(80);
  EXPECT_EQ(probe.take(), list({"values(0,80)", "high(80)"}));
  // The slots do not keep the handles in order.
  slider.setFirstValue(90);
  EXPECT_EQ(probe.take(), list({"values(90,80)", "low(90)"}));
  slider.setSecondValue(250);
  EXPECT_EQ(probe.take(), list({"values(90,100)", "high(100)"}));
}

TEST(VerticalRangeSliderWidget, RangeChangesPullTheValuesAlongAndAnnounceTheRangeLast) {
  VerticalRangeSliderWidget slider;
  SliderProbe probe(slider);
  slider.setFirstValue(20);
  probe.take();

  slider.setMinimum(150);  // above the maximum
  slider.setMinimum(std::numeric_limits<double>::quiet_NaN());
  slider.setMaximum(-1);  // below the minimum
  EXPECT_TRUE(probe.take().isEmpty());

  slider.setMinimum(40);
  EXPECT_EQ(probe.take(), list({"values(40,100)", "low(40)", "range(40,100)"}));

  slider.setMaximum(30);  // ignored: below the minimum of 40
  slider.setMaximum(60);
  EXPECT_EQ(probe.take(), list({"values(40,60)", "high(60)", "range(40,60)"}));

  // Collapsing the range onto the minimum drags both values with it.
  slider.setMaximum(40);
  EXPECT_EQ(probe.take(), list({"values(40,40)", "high(40)", "range(40,40)"}));
  slider.setMaximum(100);
  slider.setSecondValue(90);
  probe.take();
  slider.setMinimum(95);
  EXPECT_EQ(probe.take(), list({"values(95,90)", "low(95)", "values(95,95)", "high(95)", "range(95,100)"}));
}

TEST(VerticalRangeSliderWidget, ShiftMovesBothValuesOnlyAsFarAsTheRangeAllows) {
  VerticalRangeSliderWidget slider;
  SliderProbe probe(slider);
  slider.setFirstValue(80);
  slider.setSecondValue(95);
  probe.take();

  slider.shiftValues(10);
  EXPECT_EQ(probe.take(), list({"values(85,95)", "low(85)", "values(85,100)", "high(100)"}));
  slider.shiftValues(3);
  EXPECT_TRUE(probe.take().isEmpty());
  slider.shiftValues(-200);
  EXPECT_EQ(probe.low, 0);
  EXPECT_EQ(probe.high, 15);
}

TEST_F(ConfiguredSlider, HandlesSitWhereTheirValuesMapOntoTheTravel) {
  EXPECT_EQ(slider.validHeight(), 488);
  EXPECT_EQ(slider.lowHandleRect(), QRectF(0, 489, 60, 10));
  EXPECT_EQ(slider.topHandleRect(), QRectF(0, 1, 60, 10));
  slider.setFirstValue(84);  // half way: 1 + 244
  EXPECT_EQ(slider.lowHandleRect().top(), 245);
  EXPECT_EQ(slider.getBackgroundRect(), QRectF(57.5, 0, 5, 500));
  EXPECT_EQ(slider.minimumSizeHint(), QSize(60, 22));
}

TEST_F(ConfiguredSlider, DraggingTheLowHandleTakesWholeValuesAndStopsAtTheHighValue) {
  slider.setSecondValue(100);
  probe.take();
  press(slider, QPoint(30, 494));  // centre of the low handle at the minimum
  dragTo(slider, QPoint(30, 250));
  // A handle centred on 250 has its top at 245; the value read is 0.3 handle heights lower.
  EXPECT_EQ(probe.low, std::trunc(valueAtTop(245 + 3)));
  EXPECT_EQ(probe.low, 83);

  dragTo(slider, QPoint(30, 20));  // beyond the high handle
  EXPECT_EQ(probe.low, 100);
  dragTo(slider, QPoint(30, 900));  // below the widget
  EXPECT_EQ(probe.low, 36);
  release(slider, QPoint(30, 900));
  EXPECT_EQ(probe.high, 100);
  EXPECT_FALSE(probe.take().contains("clicked"));
}

TEST_F(ConfiguredSlider, DraggingTheHighHandleStopsAtTheLowValueAndTheMaximum) {
  slider.setFirstValue(60);
  probe.take();
  press(slider, QPoint(10, 3));     // 3 pixels above the centre of the high handle (top 1)
  dragTo(slider, QPoint(10, 197));  // so the handle's centre moves to 200
  // Centre 200, top 195; the value read is 0.7 handle heights higher.
  EXPECT_EQ(probe.high, std::trunc(valueAtTop(195 - 7)));

  const int lowTop = static_cast<int>(slider.lowHandleRect().top());
  dragTo(slider, QPoint(10, lowTop + 16 - 3));  // centre more than 1.5 handles below the low top
  EXPECT_EQ(probe.high, 60);
  dragTo(slider, QPoint(10, -400));
  EXPECT_EQ(probe.high, 132);
  release(slider, QPoint(10, -400));
  EXPECT_EQ(probe.low, 60);
}

TEST_F(ConfiguredSlider, BarDragShiftsInWholeStepsAndCarriesSmallMovesOver) {
  slider.setFirstValue(50);
  slider.setSecondValue(100);
  probe.take();
  press(slider, QPoint(100, 300));   // right of the handles: the bar
  dragTo(slider, QPoint(100, 290));  // 10 px x 96 / 488 = 1.97 steps
  EXPECT_EQ(probe.low, 51);
  EXPECT_EQ(probe.high, 101);
  probe.take();
  dragTo(slider, QPoint(100, 285));  // 0.98 of a step: nothing yet
  EXPECT_TRUE(probe.take().isEmpty());
  dragTo(slider, QPoint(100, 284));  // 6 px since the last step
  EXPECT_EQ(probe.low, 52);
  dragTo(slider, QPoint(100, 310));  // 26 px down: 5.1 steps
  EXPECT_EQ(probe.low, 47);
  EXPECT_EQ(probe.high, 97);
  dragTo(slider, QPoint(100, -5000));  // far up: stops with the high value at the maximum
  EXPECT_EQ(probe.high, 132);
  EXPECT_EQ(probe.low, 82);
  probe.take();
  dragTo(slider, QPoint(100, -6000));
  EXPECT_TRUE(probe.take().isEmpty());
  release(slider, QPoint(100, -6000));
  EXPECT_TRUE(probe.take().isEmpty());  // a bar drag is no click
}

TEST_F(ConfiguredSlider, WheelNotchShiftsByThreeUntilTheRangeEnds) {
  slider.setFirstValue(50);
  slider.setSecondValue(100);
  probe.take();
  wheel(slider, 120);
  EXPECT_EQ(probe.low, 53);
  EXPECT_EQ(probe.high, 103);
  probe.take();
  wheel(slider, 30);  // less than a third of a notch
  EXPECT_TRUE(probe.take().isEmpty());
  wheel(slider, -240);
  EXPECT_EQ(probe.low, 47);
  EXPECT_EQ(probe.high, 97);

  slider.setSecondValue(132);
  probe.take();
  wheel(slider, 120);
  EXPECT_TRUE(probe.take().isEmpty());
  slider.setFirstValue(36);
  slider.setSecondValue(90);
  probe.take();
  wheel(slider, -120);
  EXPECT_TRUE(probe.take().isEmpty());
}

TEST_F(ConfiguredSlider, ClicksCursorsAndHover) {
  press(slider, QPoint(100, 200), Qt::RightButton);
  release(slider, QPoint(100, 200), Qt::RightButton);
  EXPECT_EQ(probe.take(), list({"clicked"}));

  hover(slider, QPoint(30, 494));
  EXPECT_EQ(slider.cursor().shape(), Qt::OpenHandCursor);
  hover(slider, QPoint(30, 300));
  EXPECT_EQ(slider.cursor().shape(), Qt::ArrowCursor);
  press(slider, QPoint(30, 494));
  EXPECT_EQ(slider.cursor().shape(), Qt::ClosedHandCursor);
  dragTo(slider, QPoint(30, 300));  // off the handle, still dragging
  EXPECT_EQ(slider.cursor().shape(), Qt::ClosedHandCursor);
  release(slider, QPoint(30, 300));
  EXPECT_EQ(slider.cursor().shape(), Qt::OpenHandCursor);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&slider, &leave);
  EXPECT_EQ(slider.cursor().shape(), Qt::ArrowCursor);

  QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(100, 200), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
  QApplication::sendEvent(&slider, &doubleClick);
  EXPECT_EQ(probe.take().last(), "doubleClicked");
}

TEST_F(ConfiguredSlider, RangeIsPaintedInTheActiveColourAndGreyWhenDisabled) {
  slider.setFirstValue(50);
  slider.setSecondValue(100);
  const QPoint inRange(60, 250);  // middle of the bar, between the handles
  EXPECT_EQ(slider.grab().toImage().pixelColor(inRange), QColor(30, 144, 255));
  slider.setEnabled(false);
  EXPECT_EQ(slider.grab().toImage().pixelColor(inRange), QColor(Qt::darkGray));
  EXPECT_EQ(slider.grab().toImage().pixelColor(QPoint(60, 480)), QColor(208, 208, 208));  // below the range
}

}  // namespace
}  // namespace vornsys
