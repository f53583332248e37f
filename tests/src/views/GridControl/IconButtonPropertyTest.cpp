// Icon and tab buttons: the picture follows checked state, hover, disabling and
// selection; one-shot and checkable clicks; the tab's emphasis and its double commit.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QTest>

#include "src/views/GridControl/IconPropertyImpl.h"
#include "src/views/GridControl/IconRenderer.h"
#include "src/views/GridControl/TabPropertyImpl.h"
#include "tests/src/views/GridControl/LogCapture.h"
#include "tests/src/views/GridControl/PaintedPixels.h"
#include "tests/src/views/GridControl/RecordingListener.h"
#include "tests/src/views/GridControl/WidgetTestHost.h"

namespace vornsys {
namespace {

using testing::LogCapture;
using testing::RecordingListener;
using testing::WidgetTestHost;

// Every picture of a family with on and off states, for both themes.
IconRenderer Family(IconRenderer::IconType type, bool withSelected) {
  // addFile throws when a picture is missing, so a type lacking any of these files stops the test
  // at setup rather than showing a blank button later.
  IconRenderer icons;
  for (const UiTypes::UiTheme theme : {UiTypes::Day, UiTypes::Night}) {
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
      // With withSelected false the Selected mode is skipped. That leaves 12 pictures instead of
      // 16, which suits types drawn without a selected look.
      if (mode == QIcon::Selected && !withSelected) continue;
      icons.addFile(type, theme, mode, QIcon::Off);
      icons.addFile(type, theme, mode, QIcon::On);
    }
  }
  return icons;
}

// Whether the button shows exactly the named resource picture, compared as painted
// (premultiplied): the straight form would depend on the CPU.
bool Shows(const QAbstractButton& button, const QString& picture) {
  const QImage expected = testing::Painted(QImage(":/Resources/Icons/" + picture + ".png"));
  const QImage shown = testing::Painted(button.icon().pixmap(button.iconSize()).toImage());
  // The null check keeps a missing resource from passing when it is compared with an empty icon.
  return !expected.isNull() && shown == expected;
}

void Hover(QWidget& widget, bool inside) {
  // Enter and Leave are sent straight to the widget, so the hover mode changes without moving the
  // real pointer or depending on the window's position.
  QEvent event(inside ? QEvent::Enter : QEvent::Leave);
  QCoreApplication::sendEvent(&widget, &event);
}

class IconButtonProperty : public ::testing::Test {
 protected:
  void SetUp() override {
    // The second argument true makes the button checkable, and the one-shot test below passes
    // false. The fixture adds the button to the host and shows it first, and only then sets the
    // Day theme, which selects the "_Light_" pictures.
    toggle_.configure(Family(IconRenderer::VisibleEntity, true), true);
    toggle_.setPropertyEventListener(&listener_);
    host_.add(&toggle_);
    ASSERT_TRUE(host_.show());
    toggle_.onAppThemeChanged(UiTypes::Day);
  }

  WidgetTestHost host_;
  IconPropertyImpl toggle_{"Entity_Visibility"};
  RecordingListener listener_;
};

TEST_F(IconButtonProperty, CheckableButtonTogglesItsPictureWithEachClick) {
  EXPECT_TRUE(Shows(toggle_, "VisibleEntity_Light_Normal_Off"));
  EXPECT_FALSE(Shows(toggle_, "VisibleEntity_Light_Active_Off"));
  // Both sizes come from the Off picture, and the On picture does not change them after a click.
  EXPECT_EQ(toggle_.size(), QSize(21, 18));
  EXPECT_TRUE(toggle_.styleSheet().contains("border: none;"));

  toggle_.click();
  EXPECT_TRUE(Shows(toggle_, "VisibleEntity_Light_Normal_On"));
  EXPECT_EQ(toggle_.size(), QSize(21, 18));  // the Off picture's size, not 21 x 15
  toggle_.click();
  EXPECT_TRUE(Shows(toggle_, "VisibleEntity_Light_Normal_Off"));
  // Kind 0 is a commit. Each click commits the new checked state, first true and then false.
  ASSERT_EQ(listener_.kinds(), (std::vector<int>{0, 0}));
  EXPECT_EQ(listener_.events[0].value, QVariant(true));
  EXPECT_EQ(listener_.events[1].value, QVariant(false));
}

TEST_F(IconButtonProperty, ModeFollowsHoverDisablingAndSelection) {
  Hover(toggle_, true);
  EXPECT_TRUE(Shows(toggle_, "VisibleEntity_Light_Active_Off"));
  Hover(toggle_, false);
  EXPECT_TRUE(Shows(toggle_, "VisibleEntity_Light_Normal_Off"));

  toggle_.setBoundValue(true, false);
  // Disabling without clearing keeps the checked state, so the picture switches to Disabled_On.
  toggle_.setBoundPropertyEnabled(false, false);
  EXPECT_TRUE(Shows(toggle_, "VisibleEntity_Light_Disabled_On"));
  toggle_.setBoundPropertyEnabled(false, true);  // clearing unchecks without an event
  EXPECT_TRUE(Shows(toggle_, "VisibleEntity_Light_Disabled_Off"));
  EXPECT_EQ(toggle_.focusPolicy(), Qt::NoFocus);

  // Even while the button is disabled, selection shows the Selected picture in place of Disabled.
  toggle_.setSelected(true);  // selection wins over every other mode
  EXPECT_TRUE(Shows(toggle_, "VisibleEntity_Light_Selected_Off"));
  // Enabling again brings back TabFocus in place of the NoFocus that clearing set.
  toggle_.setBoundPropertyEnabled(true, false);
  Hover(toggle_, true);
  EXPECT_TRUE(Shows(toggle_, "VisibleEntity_Light_Selected_Off"));
  EXPECT_EQ(toggle_.focusPolicy(), Qt::TabFocus);

  toggle_.setSelected(false);
  // No Leave was sent after the hover above, so the Night theme shows the Dark Active picture.
  toggle_.onAppThemeChanged(UiTypes::Night);
  EXPECT_TRUE(Shows(toggle_, "VisibleEntity_Dark_Active_Off"));
  // Neither hover, disabling, selection nor a theme change commits anything.
  EXPECT_TRUE(listener_.events.empty());
}

TEST_F(IconButtonProperty, OneShotButtonCommitsFalseOnEveryClickAndIgnoresSetValues) {
  IconPropertyImpl button("Toolbar_Undo");
  button.configure(Family(IconRenderer::LinkViews, false), false);
  RecordingListener listener;
  button.setPropertyEventListener(&listener);
  // A one-shot button ignores a set value and keeps reporting false.
  button.setBoundValue(true, false);
  EXPECT_EQ(button.boundValue(), QVariant(false));
  button.click();
  button.click();
  ASSERT_EQ(listener.kinds(), (std::vector<int>{0, 0}));
  EXPECT_EQ(listener.events[1].value, QVariant(false));
  button.setProperty("squish_display_value", "ON");
  button.setProperty("squish_display_value", "off");
  // Two clicks and two display-value texts make four commits. "ON" and "off" each press the button
  // once, whatever their case or meaning.
  EXPECT_EQ(listener.events.size(), 4u);  // a one-shot button is pressed for either text
}

TEST_F(IconButtonProperty, TestToolNamesTheStateAndOnlyBooleansAreValues) {
  LogCapture log;
  // Lower-case "on" is accepted and read back as "ON". Setting "ON" again afterwards raises no
  // second commit, because the button already has that state.
  toggle_.setProperty("squish_display_value", "on");
  EXPECT_EQ(toggle_.property("squish_display_value"), QVariant("ON"));
  toggle_.setProperty("squish_display_value", "ON");
  EXPECT_EQ(listener_.kinds(), (std::vector<int>{0}));
  toggle_.setProperty("squish_display_value", "Maybe");
  EXPECT_TRUE(log.waitFor("Label specified does not match label of OFF/ON"));

  // The text "true" is refused, with a log line, rather than read as a boolean, so the event count
  // stays at one.
  toggle_.setBoundValue(QString("true"), true);
  EXPECT_TRUE(log.waitFor("Exception Boolean is the expected type for this property"));
  EXPECT_EQ(listener_.events.size(), 1u);
}

TEST_F(IconButtonProperty, ReturnAndSpaceClickAFocusedButtonAndFocusIsReported) {
  toggle_.setBoundPropertyFocus(true);
  // The two clicks by Return and Space come between the focus-in event (1) and the focus-out event
  // (2) that host_.park() causes.
  QTest::keyClick(&toggle_, Qt::Key_Return);
  QTest::keyClick(&toggle_, Qt::Key_Space);
  host_.park();
  EXPECT_EQ(listener_.kinds(), (std::vector<int>{1, 0, 0, 2}));
}

// This fixture never adds the tab to a host or shows it. Checking its style sheet and its events
// needs no window.
class TabButtonProperty : public ::testing::Test {
 protected:
  void SetUp() override {
    tab_.configure("VENUE", IconRenderer());
    tab_.setPropertyEventListener(&listener_);
  }

  TabPropertyImpl tab_{"TabVenue"};
  RecordingListener listener_;
};

TEST_F(TabButtonProperty, ClickActivatesEmphasisesAndCommitsTwice) {
  EXPECT_EQ(tab_.boundType(), TabProperty);
  EXPECT_TRUE(tab_.styleSheet().contains("font-family: \"Gotham\";"));
  EXPECT_TRUE(tab_.styleSheet().contains("text-decoration: none;"));

  // A single click checks the tab and commits true twice. The emphasis comes from the bold font
  // family and the underline in the sheet.
  tab_.click();
  EXPECT_TRUE(tab_.isChecked());
  EXPECT_EQ(tab_.styleSheet(),
            "QPushButton { background-color: #FFFFFF; border: none; border-radius: 0px; "
            "color: #242424; font-family: \"Gotham Bold\"; font-size: 16px; "
            "text-decoration: underline; }"
            "QPushButton:focus { border: none; outline: 1px solid #000000; "
            "outline-radius: 0px; outline-style: outset; }");
  ASSERT_EQ(listener_.kinds(), (std::vector<int>{0, 0}));
  EXPECT_EQ(listener_.events[0].value, QVariant(true));
  EXPECT_EQ(listener_.events[1].value, QVariant(true));

  // The Night theme changes the colours but keeps the emphasis of the checked tab.
  tab_.onAppThemeChanged(UiTypes::Night);
  EXPECT_TRUE(tab_.styleSheet().contains("background-color: #000000;"));
  EXPECT_TRUE(tab_.styleSheet().contains("text-decoration: underline;"));
}

TEST_F(TabButtonProperty, SetValueEmphasisesSilentlyAndTheTestToolClicks) {
  LogCapture log;
  // Setting the value true gives the same emphasis as a click but raises no event.
  tab_.setBoundValue(true, false);
  EXPECT_TRUE(tab_.styleSheet().contains("\"Gotham Bold\""));
  EXPECT_TRUE(listener_.events.empty());
  tab_.setBoundValue(QString("yes"), false);
  EXPECT_TRUE(log.waitFor("Exception Boolean is the expected type for this property"));
  // The display value of a text tab reads back as a bool.
  EXPECT_EQ(tab_.property("squish_display_value"), QVariant(true));  // a bool, not a text

  // Any text clicks the tab. Since it is already active, the click unchecks it and again commits
  // twice.
  tab_.setProperty("squish_display_value", "anything");
  EXPECT_EQ(tab_.boundValue(), QVariant(false));  // clicking the active tab leaves it
  EXPECT_EQ(listener_.kinds(), (std::vector<int>{0, 0}));
}

TEST_F(TabButtonProperty, TabWithPicturesIsAOneShotIconButton) {
  TabPropertyImpl menu("buttonMainMenu");
  // An empty text with pictures makes the tab non-checkable. Its click commits false twice, and a
  // set value is ignored as on a one-shot icon button.
  menu.configure("", Family(IconRenderer::LinkViews, false));
  RecordingListener listener;
  menu.setPropertyEventListener(&listener);
  EXPECT_FALSE(menu.isCheckable());
  menu.click();
  ASSERT_EQ(listener.kinds(), (std::vector<int>{0, 0}));
  EXPECT_EQ(listener.events[0].value, QVariant(false));
  EXPECT_EQ(listener.events[1].value, QVariant(false));
  menu.setBoundValue(true, false);
  EXPECT_EQ(menu.boundValue(), QVariant(false));
  EXPECT_EQ(menu.boundType(), TabProperty);
}

}  // namespace
}  // namespace vornsys
