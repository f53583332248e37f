// The slider with minus and plus buttons: steps and clamping, commits for every value
// the slider reports, silent sets, the clearing reset, and focus moving between parts.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include "src/views/GridControl/SliderPropertyImpl.h"
#include "tests/src/views/GridControl/LogCapture.h"
#include "tests/src/views/GridControl/RecordingListener.h"
#include "tests/src/views/GridControl/WidgetTestHost.h"

namespace vornsys {
namespace {

using testing::LogCapture;
using testing::RecordingListener;
using testing::WidgetTestHost;

class SliderProperty : public ::testing::Test {
 protected:
  void SetUp() override {
    m_slider.configure(1, 100);
    m_slider.setPropertyEventListener(&m_listener);
    m_host.add(&m_slider);
    ASSERT_TRUE(m_host.show());
  }

  QPushButton* minus() { return m_slider.findChild<QPushButton*>("Toolbar_SliderPlanSubtractButton"); }
  QPushButton* plus() { return m_slider.findChild<QPushButton*>("Toolbar_SliderPlanAddButton"); }
  QSlider* slider() { return m_slider.findChild<QSlider*>("Toolbar_SliderPlanSlider"); }

  WidgetTestHost m_host;
  SliderPropertyImpl m_slider{"Toolbar_SliderPlan"};
  RecordingListener m_listener;
};

TEST_F(SliderProperty, IsACompactMinusSliderPlusRow) {
  EXPECT_EQ(m_slider.width(), 110);
  ASSERT_NE(minus(), nullptr);
  ASSERT_NE(plus(), nullptr);
  ASSERT_NE(slider(), nullptr);
  EXPECT_EQ(minus()->text(), "-");
  EXPECT_EQ(plus()->text(), "+");
  EXPECT_EQ(slider()->minimum(), 1);
  EXPECT_EQ(slider()->maximum(), 100);
  EXPECT_LT(minus()->x(), slider()->x());
  EXPECT_LT(slider()->x(), plus()->x());
}

TEST_F(SliderProperty, ButtonsStepByOneAndStopAtTheEnds) {
  m_slider.setBoundValue(100, false);
  QTest::mouseClick(plus(), Qt::LeftButton);
  EXPECT_TRUE(m_listener.events.empty());
  QTest::mouseClick(minus(), Qt::LeftButton);
  ASSERT_EQ(m_listener.kinds(), (std::vector<int>{0}));
  EXPECT_EQ(m_listener.events[0].value, QVariant(99));
  EXPECT_EQ(m_listener.events[0].name, "Toolbar_SliderPlan");
}

TEST_F(SliderProperty, SetValuesAcceptWholeNumbersOnlyAndAreClamped) {
  LogCapture log;
  m_slider.setBoundValue("42", false);
  EXPECT_EQ(m_slider.boundValue(), QVariant(42));
  m_slider.setBoundValue(250, false);
  EXPECT_EQ(m_slider.boundValue(), QVariant(100));
  m_slider.setBoundValue(7.0, false);
  EXPECT_EQ(m_slider.boundValue(), QVariant(7));
  EXPECT_TRUE(m_listener.events.empty());

  m_slider.setBoundValue(42.5, true);
  m_slider.setBoundValue("many", true);
  EXPECT_EQ(m_slider.boundValue(), QVariant(7));
  EXPECT_TRUE(m_listener.events.empty());
  EXPECT_TRUE(log.waitFor("Exception Unexpected bound value type received"));
}

TEST_F(SliderProperty, DraggingCommitsEveryValuePassed) {
  m_slider.setBoundValue(1, false);
  slider()->setSliderDown(true);
  for (int position : {10, 20, 30}) slider()->setSliderPosition(position);
  slider()->setSliderDown(false);
  EXPECT_EQ(m_listener.kinds(), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(m_listener.events.back().value, QVariant(30));
}

TEST_F(SliderProperty, DisablingWithClearingResetsToHalfTheMaximumWithAnEvent) {
  m_slider.setBoundValue(20, false);
  m_slider.setBoundPropertyEnabled(false, true);
  ASSERT_EQ(m_listener.kinds(), (std::vector<int>{0}));
  EXPECT_EQ(m_listener.events[0].value, QVariant(50));
  EXPECT_EQ(plus()->focusPolicy(), Qt::NoFocus);
  m_slider.setBoundPropertyEnabled(false, true);  // already 50: nothing to report
  EXPECT_EQ(m_listener.events.size(), 1u);

  m_slider.setBoundPropertyEnabled(true, false);
  EXPECT_EQ(plus()->focusPolicy(), Qt::TabFocus);
  EXPECT_EQ(slider()->focusPolicy(), Qt::TabFocus);
  EXPECT_THROW(SliderPropertyImpl("Toolbar_SliderSide").configure(5, 5), std::logic_error);
}

TEST_F(SliderProperty, TestToolStepsWithTheButtons) {
  LogCapture log;
  m_slider.setBoundValue(10, false);
  m_slider.setProperty("squish_display_value", -3);
  EXPECT_EQ(m_slider.property("squish_display_value"), QVariant(7));
  EXPECT_EQ(m_listener.kinds(), (std::vector<int>{0, 0, 0}));
  m_slider.setProperty("squish_display_value", QString("3"));
  EXPECT_TRUE(log.waitFor("QVariant is not of type integer expected by API."));
  EXPECT_EQ(m_slider.boundValue(), QVariant(7));
}

TEST_F(SliderProperty, FocusMovingBetweenTheButtonsReportsLossThenGain) {
  minus()->setFocus(Qt::TabFocusReason);
  plus()->setFocus(Qt::TabFocusReason);
  m_host.park();
  EXPECT_EQ(m_listener.kinds(), (std::vector<int>{1, 2, 1, 2}));
  EXPECT_EQ(slider()->focusPolicy(), Qt::NoFocus);
  EXPECT_FALSE(m_slider.boundPropertyFocus());
}

}  // namespace
}  // namespace vornsys
