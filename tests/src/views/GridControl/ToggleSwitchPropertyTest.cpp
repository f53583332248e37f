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
    m_switch.setPropertyEventListener(&m_listener);
    m_host.add(&m_switch);
    ASSERT_TRUE(m_host.show());
  }

  QPropertyAnimation* animation() { return m_switch.findChild<QPropertyAnimation*>(); }

  // Runs the deferred start of the slide, then moves the animation to `ms` by hand.
  void slideTo(int ms) {
    QCoreApplication::processEvents();
    animation()->setCurrentTime(ms);
  }

  QString pixel(int x, int y) { return QColor(m_switch.grab().toImage().pixel(x, y)).name(); }

  WidgetTestHost m_host;
  ToggleSwitchPropertyImpl m_switch{"AirAbsorb"};
  RecordingListener m_listener;
};

TEST_F(ToggleSwitchProperty, NewSwitchIsOffWithItsKnobLeft) {
  EXPECT_EQ(m_switch.boundValue(), QVariant(false));
  EXPECT_EQ(m_switch.offset(), 7);
  EXPECT_EQ(m_switch.size(), QSize(35, 20));
  EXPECT_TRUE(m_switch.isOffOnToggle());
  m_switch.configureToggleSwitch("OFF", "ON");
  EXPECT_EQ(m_switch.size(), QSize(35, 20));
}

TEST_F(ToggleSwitchProperty, ClickCommitsAtOnceAndTheKnobSlidesAfterwards) {
  QTest::mouseClick(&m_switch, Qt::LeftButton);
  ASSERT_EQ(m_listener.kinds(), (std::vector<int>{0}));
  EXPECT_EQ(m_listener.events[0].value, QVariant(true));
  EXPECT_EQ(m_switch.offset(), 7);  // the event comes before the knob moves

  slideTo(120);
  EXPECT_EQ(m_switch.offset(), 21);
  EXPECT_EQ(pixel(6, 10), "#575757");   // track in the on colour left of the knob
  EXPECT_EQ(pixel(25, 10), "#ffffff");  // knob on the right
}

TEST_F(ToggleSwitchProperty, QuickSecondClickTurnsTheKnobAroundFromWhereItIs) {
  m_switch.click();
  slideTo(60);
  // Held there: a running slide would also move on with the clock before the second
  // click's deferred turn, by however long a loaded machine takes to get there.
  animation()->pause();
  const int reached = m_switch.offset();
  EXPECT_GT(reached, 7);
  EXPECT_LT(reached, 21);

  m_switch.click();
  QCoreApplication::processEvents();
  EXPECT_EQ(animation()->startValue().toInt(), reached);
  EXPECT_EQ(animation()->endValue().toInt(), 7);
  animation()->setCurrentTime(120);
  EXPECT_EQ(m_switch.offset(), 7);
  EXPECT_EQ(m_listener.kinds(), (std::vector<int>{0, 0}));
  EXPECT_EQ(m_listener.events[1].value, QVariant(false));
}

TEST_F(ToggleSwitchProperty, SettingIsSilentAndOnlyBooleansAreTaken) {
  LogCapture log;
  m_switch.setBoundValue(true, false);
  EXPECT_EQ(animation()->state(), QAbstractAnimation::Stopped);  // starts on the next pass
  slideTo(120);
  EXPECT_EQ(m_switch.offset(), 21);
  m_switch.setBoundValue(true, false);
  QCoreApplication::processEvents();
  EXPECT_EQ(animation()->state(), QAbstractAnimation::Stopped);  // unchanged: nothing moves

  m_switch.setBoundValue(1, true);
  EXPECT_TRUE(log.waitFor("Exception Boolean is the expected type for this property"));
  EXPECT_EQ(m_switch.boundValue(), QVariant(true));
  EXPECT_TRUE(m_listener.events.empty());
}

TEST_F(ToggleSwitchProperty, DisablingWithClearingTurnsOffSilentlyAndFadesTheSwitch) {
  m_switch.setBoundValue(true, false);
  slideTo(120);
  const QString enabledTrack = pixel(6, 10);
  m_switch.setBoundPropertyEnabled(false, true);
  EXPECT_EQ(m_switch.boundValue(), QVariant(false));
  EXPECT_EQ(m_switch.focusPolicy(), Qt::NoFocus);
  slideTo(120);
  EXPECT_EQ(m_switch.offset(), 7);
  // The off track at 40 % over the window's background.
  const QColor faded(m_switch.grab().toImage().pixel(30, 10));
  const QColor ground = m_host.window()->palette().window().color();
  EXPECT_NEAR(faded.red(), 0.4 * 0xe0 + 0.6 * ground.red(), 2);
  EXPECT_NEAR(faded.blue(), 0.4 * 0xe0 + 0.6 * ground.blue(), 2);
  EXPECT_NE(faded.name(), "#e0e0e0");
  EXPECT_TRUE(m_listener.events.empty());
  m_switch.setBoundPropertyEnabled(true, false);
  EXPECT_EQ(m_switch.focusPolicy(), Qt::TabFocus);
  EXPECT_EQ(enabledTrack, "#575757");
}

TEST_F(ToggleSwitchProperty, NightColoursApplyFromTheNextPaint) {
  m_switch.onAppThemeChanged(UiTypes::UiTheme(0));
  EXPECT_EQ(pixel(30, 10), "#3b3b3b");  // off track
  EXPECT_EQ(pixel(9, 10), "#000000");   // knob
  m_switch.onAppThemeChanged(UiTypes::UiTheme(1));
  EXPECT_EQ(pixel(30, 10), "#e0e0e0");
}

TEST_F(ToggleSwitchProperty, LabeledLookTakesTheLayoutWidthAndNamesItsStates) {
  m_switch.configureToggleSwitch("Dark", "Light");
  EXPECT_FALSE(m_switch.isOffOnToggle());
  EXPECT_EQ(m_switch.height(), 24);
  EXPECT_EQ(m_switch.minimumWidth(), 0);
  EXPECT_EQ(m_switch.maximumWidth(), QWIDGETSIZE_MAX);
  EXPECT_EQ(m_switch.property("squish_display_value"), QVariant("Dark"));
  m_switch.setBoundValue(true, false);
  EXPECT_EQ(m_switch.property("squish_display_value"), QVariant("Light"));
  // The right half is filled while on.
  const int x = m_switch.width() * 3 / 4;
  EXPECT_EQ(QColor(m_switch.grab().toImage().pixel(x, 3)).name(), "#575757");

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
  m_switch.setProperty("squish_display_value", "on");
  ASSERT_EQ(m_listener.kinds(), (std::vector<int>{0}));
  EXPECT_EQ(m_listener.events[0].value, QVariant(true));
  m_switch.setProperty("squish_display_value", "ON");
  EXPECT_EQ(m_listener.events.size(), 1u);
  m_switch.setProperty("squish_display_value", "maybe");
  EXPECT_TRUE(log.waitFor("Label specified does not match label of OFF/ON switch"));
  EXPECT_EQ(m_switch.boundValue(), QVariant(true));
}

TEST_F(ToggleSwitchProperty, KeysClickAndFocusIsReported) {
  m_switch.setBoundPropertyFocus(true);
  QTest::keyClick(&m_switch, Qt::Key_Space);
  m_host.park();
  EXPECT_EQ(m_listener.kinds(), (std::vector<int>{1, 0, 2}));
  EXPECT_EQ(m_switch.boundValue(), QVariant(true));
}

}  // namespace
}  // namespace vornsys
