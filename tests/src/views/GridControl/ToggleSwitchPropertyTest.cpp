// The toggle switch: click commits before the knob moves, the knob animation driven by
// hand (no waiting), silent sets, the two looks, and the test tool naming a state.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPropertyAnimation>
#include <QTest>

#include "src/views/GridControl/ToggleSwitchPropertyImpl.h"
#include "tests/src/views/GridControl/LogCapture.h"
#include "tests/src/views/GridControl/RecordingListener.h"
#include "tests/src/views/GridControl/WidgetTestHost.h"

namespace vornsys {
namespace {

using testing::LogCapture;
using testing::RecordingListener;
using testing::WidgetTestHost;

class ToggleSwitchProperty : public ::testing::Test {
 protected:
  void SetUp() override {
    switch_.setPropertyEventListener(&listener_);
    host_.add(&switch_);
    ASSERT_TRUE(host_.show());
  }

  QPropertyAnimation* animation() { return switch_.findChild<QPropertyAnimation*>(); }

  // Runs the deferred start of the slide, then moves the animation to `ms` by hand.
  void slideTo(int ms) {
    QCoreApplication::processEvents();
    animation()->setCurrentTime(ms);
  }

  QString pixel(int x, int y) { return QColor(switch_.grab().toImage().pixel(x, y)).name(); }

  WidgetTestHost host_;
  ToggleSwitchPropertyImpl switch_{"AirAbsorb"};
  RecordingListener listener_;
};

TEST_F(ToggleSwitchProperty, NewSwitchIsOffWithItsKnobLeft) {
  EXPECT_EQ(switch_.boundValue(), QVariant(false));
  EXPECT_EQ(switch_.offset(), 7);
  EXPECT_EQ(switch_.size(), QSize(35, 20));
  EXPECT_TRUE(switch_.isOffOnToggle());
  switch_.configureToggleSwitch("OFF", "ON");
  EXPECT_EQ(switch_.size(), QSize(35, 20));
}

TEST_F(ToggleSwitchProperty, ClickCommitsAtOnceAndTheKnobSlidesAfterwards) {
  QTest::mouseClick(&switch_, Qt::LeftButton);
  ASSERT_EQ(listener_.kinds(), (std::vector<int>{0}));
  EXPECT_EQ(listener_.events[0].value, QVariant(true));
  EXPECT_EQ(switch_.offset(), 7);  // the event comes before the knob moves

  slideTo(120);
  EXPECT_EQ(switch_.offset(), 21);
  EXPECT_EQ(pixel(6, 10), "#575757");   // track in the on colour left of the knob
  EXPECT_EQ(pixel(25, 10), "#ffffff");  // knob on the right
}

TEST_F(ToggleSwitchProperty, QuickSecondClickTurnsTheKnobAroundFromWhereItIs) {
  switch_.click();
  slideTo(60);
  // Held there: a running slide would also move on with the clock before the second
  // click's deferred turn, by however long a loaded machine takes to get there.
  animation()->pause();
  const int reached = switch_.offset();
  EXPECT_GT(reached, 7);
  EXPECT_LT(reached, 21);

  switch_.click();
  QCoreApplication::processEvents();
  EXPECT_EQ(animation()->startValue().toInt(), reached);
  EXPECT_EQ(animation()->endValue().toInt(), 7);
  animation()->setCurrentTime(120);
  EXPECT_EQ(switch_.offset(), 7);
  EXPECT_EQ(listener_.kinds(), (std::vector<int>{0, 0}));
  EXPECT_EQ(listener_.events[1].value, QVariant(false));
}

TEST_F(ToggleSwitchProperty, SettingIsSilentAndOnlyBooleansAreTaken) {
  LogCapture log;
  switch_.setBoundValue(true, false);
  EXPECT_EQ(animation()->state(), QAbstractAnimation::Stopped);  // starts on the next pass
  slideTo(120);
  EXPECT_EQ(switch_.offset(), 21);
  switch_.setBoundValue(true, false);
  QCoreApplication::processEvents();
  EXPECT_EQ(animation()->state(), QAbstractAnimation::Stopped);  // unchanged: nothing moves

  switch_.setBoundValue(1, true);
  EXPECT_TRUE(log.waitFor("Exception Boolean is the expected type for this property"));
  EXPECT_EQ(switch_.boundValue(), QVariant(true));
  EXPECT_TRUE(listener_.events.empty());
}

TEST_F(ToggleSwitchProperty, DisablingWithClearingTurnsOffSilentlyAndFadesTheSwitch) {
  switch_.setBoundValue(true, false);
  slideTo(120);
  const QString enabledTrack = pixel(6, 10);
  switch_.setBoundPropertyEnabled(false, true);
  EXPECT_EQ(switch_.boundValue(), QVariant(false));
  EXPECT_EQ(switch_.focusPolicy(), Qt::NoFocus);
  slideTo(120);
  EXPECT_EQ(switch_.offset(), 7);
  // The off track at 40 % over the window's background.
  const QColor faded(switch_.grab().toImage().pixel(30, 10));
  const QColor ground = host_.window()->palette().window().color();
  EXPECT_NEAR(faded.red(), 0.4 * 0xe0 + 0.6 * ground.red(), 2);
  EXPECT_NEAR(faded.blue(), 0.4 * 0xe0 + 0.6 * ground.blue(), 2);
  EXPECT_NE(faded.name(), "#e0e0e0");
  EXPECT_TRUE(listener_.events.empty());
  switch_.setBoundPropertyEnabled(true, false);
  EXPECT_EQ(switch_.focusPolicy(), Qt::TabFocus);
  EXPECT_EQ(enabledTrack, "#575757");
}

TEST_F(ToggleSwitchProperty, NightColoursApplyFromTheNextPaint) {
  switch_.onAppThemeChanged(UiTypes::UiTheme(0));
  EXPECT_EQ(pixel(30, 10), "#3b3b3b");  // off track
  EXPECT_EQ(pixel(9, 10), "#000000");   // knob
  switch_.onAppThemeChanged(UiTypes::UiTheme(1));
  EXPECT_EQ(pixel(30, 10), "#e0e0e0");
}

TEST_F(ToggleSwitchProperty, LabeledLookTakesTheLayoutWidthAndNamesItsStates) {
  switch_.configureToggleSwitch("Dark", "Light");
  EXPECT_FALSE(switch_.isOffOnToggle());
  EXPECT_EQ(switch_.height(), 24);
  EXPECT_EQ(switch_.minimumWidth(), 0);
  EXPECT_EQ(switch_.maximumWidth(), QWIDGETSIZE_MAX);
  EXPECT_EQ(switch_.property("squish_display_value"), QVariant("Dark"));
  switch_.setBoundValue(true, false);
  EXPECT_EQ(switch_.property("squish_display_value"), QVariant("Light"));
  // The right half is filled while on.
  const int x = switch_.width() * 3 / 4;
  EXPECT_EQ(QColor(switch_.grab().toImage().pixel(x, 3)).name(), "#575757");

  ToggleSwitchPropertyImpl mixed("Mixed");
  mixed.configureToggleSwitch("OFF", "Light");
  EXPECT_FALSE(mixed.isOffOnToggle());
  EXPECT_EQ(mixed.height(), 24);

  EXPECT_THROW(mixed.configureToggleSwitch("", "ON"), std::logic_error);
  EXPECT_THROW(mixed.configureToggleSwitch("X", ""), std::logic_error);
  EXPECT_EQ(mixed.property("squish_display_value"), QVariant("OFF"));
}

TEST_F(ToggleSwitchProperty, TestToolNamesAStateInAnyCase) {
  LogCapture log;
  switch_.setProperty("squish_display_value", "on");
  ASSERT_EQ(listener_.kinds(), (std::vector<int>{0}));
  EXPECT_EQ(listener_.events[0].value, QVariant(true));
  switch_.setProperty("squish_display_value", "ON");
  EXPECT_EQ(listener_.events.size(), 1u);
  switch_.setProperty("squish_display_value", "maybe");
  EXPECT_TRUE(log.waitFor("Label specified does not match label of OFF/ON switch"));
  EXPECT_EQ(switch_.boundValue(), QVariant(true));
}

TEST_F(ToggleSwitchProperty, KeysClickAndFocusIsReported) {
  switch_.setBoundPropertyFocus(true);
  QTest::keyClick(&switch_, Qt::Key_Space);
  host_.park();
  EXPECT_EQ(listener_.kinds(), (std::vector<int>{1, 0, 2}));
  EXPECT_EQ(switch_.boundValue(), QVariant(true));
}

}  // namespace
}  // namespace vornsys
