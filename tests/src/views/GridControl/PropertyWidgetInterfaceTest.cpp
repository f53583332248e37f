// The shared property contract: muting while a value is set, event shapes, listener
// replacement, the test-tool properties, and the focus-signalling base widgets.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include "src/views/GridControl/IBindablePropertyImpl.h"
#include "src/views/GridControl/MyLineEdit.h"
#include "src/views/GridControl/MyPropertyButton.h"
#include "src/views/GridControl/MySlider.h"
#include "tests/src/views/GridControl/RecordingListener.h"
#include "tests/src/views/GridControl/WidgetTestHost.h"

namespace vornsys {
namespace {

using testing::RecordingListener;
using testing::WidgetTestHost;

// A minimal property widget: an int spin box that raises event 0 from its own change
// signal, so muting during a programmatic set is observable. Negative values are refused.
class SpinProperty : public QSpinBox, public IBindablePropertyImpl {
  Q_OBJECT
  Q_PROPERTY(QVariant squish_display_value READ squish_display_value WRITE squish_set_display_value)
  Q_PROPERTY(QVariant squish_bound_value READ squish_bound_value WRITE squish_set_bound_value)
  Q_PROPERTY(bool squish_has_focus READ squish_has_focus WRITE squish_set_has_focus)

 public:
  // The spin box's valueChanged raises PropertyValueChanged with an empty value. The tests below
  // show that the base class puts the bound value in its place and stays silent while it sets a
  // value without an event.
  SpinProperty() : IBindablePropertyImpl(SliderProperty) {
    setBoundName("Spin");
    setRange(-100, 100);
    connect(this, qOverload<int>(&QSpinBox::valueChanged), this,
            [this](int) { firePropertyEventListener(PropertyValueChanged, QVariant()); });
  }
  void setBoundPropertyFocus(bool focus) override { focus ? setFocus(Qt::OtherFocusReason) : clearFocus(); }
  bool boundPropertyFocus() const override { return hasFocus(); }
  QVariant boundValue() const override { return value(); }
  void onAppThemeChanged(const UiTypes::UiTheme&) override {}
  void setBoundPropertyEnabled(bool enabled, bool) override { setEnabled(enabled); }
  // getWidget is const but must hand back a non-const QWidget*, hence the const_cast on this.
  QWidget* getWidget() const override { return const_cast<SpinProperty*>(this); }
  void squish_set_display_value(const QVariant& v) override { setValue(v.toInt()); }
  // The spin box's text, a QString, is returned, so the tests read the display value with
  // toString.
  QVariant squish_display_value() const override { return text(); }
  // Returning false marks the value as refused. The value test shows that a refused value raises
  // no event and leaves the old value in place.
  bool onSetBoundValue(const QVariant& v) override {
    if (v.toInt() < 0) return false;
    setValue(v.toInt());
    return true;
  }
  // Raises an arbitrary event, as a widget's handlers do.
  void raise(int event, const QVariant& v) { firePropertyEventListener(static_cast<BoundPropertyEvent>(event), v); }
};

// valueChanged fires once while the listener records nothing, which proves that the base class
// mutes the widget's own event during a set without an event.
TEST(PropertyWidgetInterface, SettingWithoutEventStaysSilentAlthoughTheWidgetSignals) {
  SpinProperty property;
  RecordingListener listener;
  property.setPropertyEventListener(&listener);
  QSignalSpy changed(&property, qOverload<int>(&QSpinBox::valueChanged));

  property.setBoundValue(7, false);

  EXPECT_EQ(changed.count(), 1);
  EXPECT_TRUE(listener.events.empty());
  EXPECT_EQ(property.boundValue().toInt(), 7);
}

// Only one event arrives even though the set also fires valueChanged, so the widget's own event is
// muted here too. The event carries the value read after the set, 12.
TEST(PropertyWidgetInterface, SettingWithEventRaisesExactlyOneCommitWithTheValueAfterwards) {
  SpinProperty property;
  RecordingListener listener;
  property.setPropertyEventListener(&listener);

  property.setBoundValue(12, true);

  ASSERT_EQ(listener.events.size(), 1u);
  EXPECT_EQ(listener.events[0].event, PropertyValueChanged);
  EXPECT_EQ(listener.events[0].name, "Spin");
  EXPECT_EQ(listener.events[0].value, property.boundValue());

  listener.clear();
  property.setBoundValue(-3, true);  // refused by the widget
  EXPECT_TRUE(listener.events.empty());
  EXPECT_EQ(property.boundValue().toInt(), 12);
}

// Kinds 0 to 3 pass and 4 and -1 are dropped. Kind 0 carries the bound value 5 in place of
// "ignored", kinds 1 and 2 carry an invalid QVariant, and kind 3 keeps the value passed in.
TEST(PropertyWidgetInterface, EventsCarryTheirOwnValueShape) {
  SpinProperty property;
  property.setBoundValue(5, false);
  RecordingListener listener;
  property.setPropertyEventListener(&listener);

  property.raise(0, "ignored");
  property.raise(1, "ignored");
  property.raise(2, "ignored");
  property.raise(3, "preview text");
  property.raise(4, "dropped");
  property.raise(-1, "dropped");

  ASSERT_EQ(listener.kinds(), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(listener.events[0].value, QVariant(5));  // always the bound value
  EXPECT_FALSE(listener.events[1].value.isValid());
  EXPECT_FALSE(listener.events[2].value.isValid());
  EXPECT_EQ(listener.events[3].value, QVariant("preview text"));
}

TEST(PropertyWidgetInterface, EventsStopWithoutListenerAndANewListenerReplacesTheOld) {
  SpinProperty property;
  property.setValue(3);  // no listener yet: dropped without harm

  RecordingListener first;
  RecordingListener second;
  property.setPropertyEventListener(&first);
  // The second call replaces the first listener rather than adding to it, so only second sees the
  // change to 4.
  property.setPropertyEventListener(&second);
  property.setValue(4);
  EXPECT_TRUE(first.events.empty());
  EXPECT_EQ(second.kinds(), (std::vector<int>{0}));

  // A null listener stops delivery: the change to 5 leaves second with the one event it already
  // had.
  property.setPropertyEventListener(nullptr);
  property.setValue(5);
  EXPECT_EQ(second.events.size(), 1u);
}

// The squish_ properties are reached through Qt's property system via the Q_PROPERTY declarations,
// so setProperty returns true. The window is shown so the widget can actually take focus.
TEST(PropertyWidgetInterface, TestToolPropertiesReadAndWrite) {
  WidgetTestHost host;
  SpinProperty property;
  host.add(&property);
  ASSERT_TRUE(host.show());
  RecordingListener listener;
  property.setPropertyEventListener(&listener);

  // Writing the bound value behaves as a set with an event.
  EXPECT_TRUE(property.setProperty("squish_bound_value", 42));
  EXPECT_EQ(property.property("squish_bound_value").toInt(), 42);
  EXPECT_EQ(listener.kinds(), (std::vector<int>{0}));

  EXPECT_TRUE(property.setProperty("squish_display_value", 17));
  EXPECT_EQ(property.property("squish_display_value").toString(), "17");

  // squish_has_focus reads hasFocus(), and writing it calls setBoundPropertyFocus, which calls
  // setFocus or clearFocus.
  EXPECT_FALSE(property.property("squish_has_focus").toBool());
  property.setProperty("squish_has_focus", true);
  EXPECT_TRUE(property.property("squish_has_focus").toBool());
  EXPECT_TRUE(property.hasFocus());
  property.setProperty("squish_has_focus", false);
  EXPECT_FALSE(property.property("squish_has_focus").toBool());
}

TEST(MyPropertyButton, ReturnEnterAndSpaceClickOnceOtherKeysDoNot) {
  WidgetTestHost host;
  MyPropertyButton button;
  host.add(&button);
  ASSERT_TRUE(host.show());
  button.setFocus();
  QSignalSpy clicked(&button, &QPushButton::clicked);

  // The spy is cleared for each key, so every key must give exactly one click by itself. Key_Enter
  // is the keypad key and Key_Return is the main one.
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
    clicked.clear();
    QTest::keyClick(&button, key);
    EXPECT_EQ(clicked.count(), 1) << "key " << key;
  }
  clicked.clear();
  QTest::keyClick(&button, Qt::Key_A);
  EXPECT_EQ(clicked.count(), 0);
}

// These values are checked on a fresh button without a window, so they come from construction
// alone.
TEST(MyPropertyButton, HasThePanelButtonLookAndTakesTabFocusOnly) {
  MyPropertyButton button;
  EXPECT_EQ(button.minimumHeight(), 30);
  EXPECT_EQ(button.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
  EXPECT_EQ(button.sizePolicy().verticalPolicy(), QSizePolicy::Preferred);
  EXPECT_TRUE(button.testAttribute(Qt::WA_LayoutUsesWidgetRect));
  EXPECT_EQ(button.cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(button.focusPolicy(), Qt::TabFocus);
}

// The line edit and the slider signal after their own handling (the widget already has
// focus when focusGained arrives); the button signals before its own handling.
template <typename Widget>
void ExpectFocusSignals(bool focusedWhenGained) {
  WidgetTestHost host;
  Widget widget;
  // Every widget type is forced to StrongFocus so that all are tested under the same policy; the
  // button's own default is TabFocus, as the previous test shows.
  widget.setFocusPolicy(Qt::StrongFocus);
  host.add(&widget);
  ASSERT_TRUE(host.show());
  std::vector<QString> seen;
  QObject::connect(&widget, &Widget::focusGained,
                   [&] { seen.push_back(QString("gained:%1").arg(widget.hasFocus())); });
  QObject::connect(&widget, &Widget::focusLost, [&] { seen.push_back("lost"); });

  widget.setFocus(Qt::OtherFocusReason);
  widget.clearFocus();

  // The expected value is formatted the same way, and the whole sequence must be exactly one gain
  // followed by one loss.
  const QString gained = QString("gained:%1").arg(focusedWhenGained);
  EXPECT_EQ(seen, (std::vector<QString>{gained, "lost"}));
}

TEST(FocusSignallingWidgets, LineEditAndSliderSignalAfterTheirOwnHandling) {
  ExpectFocusSignals<MyLineEdit>(true);
  ExpectFocusSignals<MySlider>(true);
}

// The subclass makes the protected focus handlers callable so that they can be given null events
// directly.
class NullFocusButton : public MyPropertyButton {
 public:
  void sendNullFocusEvents() {
    focusInEvent(nullptr);
    focusOutEvent(nullptr);
  }
};

TEST(FocusSignallingWidgets, ButtonSignalsFocusAndIgnoresNullEvents) {
  ExpectFocusSignals<MyPropertyButton>(true);

  // No host is needed: the handlers are called directly, and both spies must stay at zero for null
  // events.
  NullFocusButton button;
  QSignalSpy gained(&button, &MyPropertyButton::focusGained);
  QSignalSpy lost(&button, &MyPropertyButton::focusLost);
  button.sendNullFocusEvents();
  EXPECT_EQ(gained.count() + lost.count(), 0);
}

}  // namespace
}  // namespace vornsys

#include "PropertyWidgetInterfaceTest.moc"
