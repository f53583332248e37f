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

// Fixture for a slider ranged 1 to 100, shown in a host window and reporting to a recording
// listener, so tests compare whole event sequences.
class SliderProperty : public ::testing::Test {
 protected:
  void SetUp() override {
    slider_.configure(1, 100);
    // The listener is attached before the widget is shown, so events raised while showing are
    // recorded too.
    slider_.setPropertyEventListener(&listener_);
    host_.add(&slider_);
    ASSERT_TRUE(host_.show());
  }

  // Parts are found by object name: the bound name plus a part suffix. The layout test asserts
  // they exist before the others rely on them.
  QPushButton* minus() { return slider_.findChild<QPushButton*>("Toolbar_SliderPlanSubtractButton"); }
  QPushButton* plus() { return slider_.findChild<QPushButton*>("Toolbar_SliderPlanAddButton"); }
  QSlider* slider() { return slider_.findChild<QSlider*>("Toolbar_SliderPlanSlider"); }

  WidgetTestHost host_;
  SliderPropertyImpl slider_{"Toolbar_SliderPlan"};
  RecordingListener listener_;
};

TEST_F(SliderProperty, IsACompactMinusSliderPlusRow) {
  EXPECT_EQ(slider_.width(), 110);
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

// At 100 the plus click clamps and reports nothing; minus then steps to 99 and commits one event
// of kind 0 under the bound name.
TEST_F(SliderProperty, ButtonsStepByOneAndStopAtTheEnds) {
  slider_.setBoundValue(100, false);
  QTest::mouseClick(plus(), Qt::LeftButton);
  EXPECT_TRUE(listener_.events.empty());
  QTest::mouseClick(minus(), Qt::LeftButton);
  ASSERT_EQ(listener_.kinds(), (std::vector<int>{0}));
  EXPECT_EQ(listener_.events[0].value, QVariant(99));
  EXPECT_EQ(listener_.events[0].name, "Toolbar_SliderPlan");
}

// Whole-number strings and doubles without a fraction are taken, and 250 clamps to 100. With the
// second argument true, 42.5 and "many" are refused with a logged exception, so the value stays 7
// and nothing is reported.
TEST_F(SliderProperty, SetValuesAcceptWholeNumbersOnlyAndAreClamped) {
  LogCapture log;
  slider_.setBoundValue("42", false);
  EXPECT_EQ(slider_.boundValue(), QVariant(42));
  slider_.setBoundValue(250, false);
  EXPECT_EQ(slider_.boundValue(), QVariant(100));
  slider_.setBoundValue(7.0, false);
  EXPECT_EQ(slider_.boundValue(), QVariant(7));
  EXPECT_TRUE(listener_.events.empty());

  slider_.setBoundValue(42.5, true);
  slider_.setBoundValue("many", true);
  EXPECT_EQ(slider_.boundValue(), QVariant(7));
  EXPECT_TRUE(listener_.events.empty());
  EXPECT_TRUE(log.waitFor("Exception Unexpected bound value type received"));
}

// setSliderDown stands in for a held drag: each position the slider reports commits its own event,
// not one on release.
TEST_F(SliderProperty, DraggingCommitsEveryValuePassed) {
  slider_.setBoundValue(1, false);
  slider()->setSliderDown(true);
  for (int position : {10, 20, 30}) slider()->setSliderPosition(position);
  slider()->setSliderDown(false);
  EXPECT_EQ(listener_.kinds(), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(listener_.events.back().value, QVariant(30));
}

// Clearing resets to 100 / 2 = 50 and reports it once. A second clearing finds 50 already set and
// stays silent. Disabled parts take no focus, and equal ends in configure throw.
TEST_F(SliderProperty, DisablingWithClearingResetsToHalfTheMaximumWithAnEvent) {
  slider_.setBoundValue(20, false);
  slider_.setBoundPropertyEnabled(false, true);
  ASSERT_EQ(listener_.kinds(), (std::vector<int>{0}));
  EXPECT_EQ(listener_.events[0].value, QVariant(50));
  EXPECT_EQ(plus()->focusPolicy(), Qt::NoFocus);
  slider_.setBoundPropertyEnabled(false, true);  // already 50: nothing to report
  EXPECT_EQ(listener_.events.size(), 1u);

  slider_.setBoundPropertyEnabled(true, false);
  EXPECT_EQ(plus()->focusPolicy(), Qt::TabFocus);
  EXPECT_EQ(slider()->focusPolicy(), Qt::TabFocus);
  EXPECT_THROW(SliderPropertyImpl("Toolbar_SliderSide").configure(5, 5), std::logic_error);
}

// The test tool's value counts button steps: -3 from 10 presses minus three times, giving 7 and
// three commits. A string is refused and logged, leaving 7.
TEST_F(SliderProperty, TestToolStepsWithTheButtons) {
  LogCapture log;
  slider_.setBoundValue(10, false);
  slider_.setProperty("squish_display_value", -3);
  EXPECT_EQ(slider_.property("squish_display_value"), QVariant(7));
  EXPECT_EQ(listener_.kinds(), (std::vector<int>{0, 0, 0}));
  slider_.setProperty("squish_display_value", QString("3"));
  EXPECT_TRUE(log.waitFor("QVariant is not of type integer expected by API."));
  EXPECT_EQ(slider_.boundValue(), QVariant(7));
}

// Each button reports one kind 1 and one kind 2 event. park() moves focus off the widget, which
// completes the plus button's pair. The slider part stays out of the tab order.
TEST_F(SliderProperty, FocusMovingBetweenTheButtonsReportsLossThenGain) {
  minus()->setFocus(Qt::TabFocusReason);
  plus()->setFocus(Qt::TabFocusReason);
  host_.park();
  EXPECT_EQ(listener_.kinds(), (std::vector<int>{1, 2, 1, 2}));
  EXPECT_EQ(slider()->focusPolicy(), Qt::NoFocus);
  EXPECT_FALSE(slider_.boundPropertyFocus());
}

}  // namespace
}  // namespace vornsys
