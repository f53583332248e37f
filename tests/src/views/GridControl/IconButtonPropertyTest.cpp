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
  IconRenderer icons;
  for (const UiTypes::UiTheme theme : {UiTypes::Day, UiTypes::Night}) {
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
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
  return !expected.isNull() && shown == expected;
}

void Hover(QWidget& widget, bool inside) {
  QEvent event(inside ? QEvent::Enter : QEvent::Leave);
  QCoreApplication::sendEvent(&widget, &event);
}

class IconButtonProperty : public ::testing::Test {
 protected:
  void SetUp() override {
    m_toggle.configure(Family(IconRenderer::VisibleEntity, true), true);
    m_toggle.setPropertyEventListener(&m_listener);
    m_host.add(&m_toggle);
    ASSERT_TRUE(m_host.show());
    m_toggle.onAppThemeChanged(UiTypes::Day);
  }

  WidgetTestHost m_host;
  IconPropertyImpl m_toggle{"Entity_Visibility"};
  RecordingListener m_listener;
};

TEST_F(IconButtonProperty, CheckableButtonTogglesItsPictureWithEachClick) {
  EXPECT_TRUE(Shows(m_toggle, "VisibleEntity_Light_Normal_Off"));
  EXPECT_FALSE(Shows(m_toggle, "VisibleEntity_Light_Active_Off"));
  EXPECT_EQ(m_toggle.size(), QSize(21, 18));
  EXPECT_TRUE(m_toggle.styleSheet().contains("border: none;"));

  m_toggle.click();
  EXPECT_TRUE(Shows(m_toggle, "VisibleEntity_Light_Normal_On"));
  EXPECT_EQ(m_toggle.size(), QSize(21, 18));  // the Off picture's size, not 21 x 15
  m_toggle.click();
  EXPECT_TRUE(Shows(m_toggle, "VisibleEntity_Light_Normal_Off"));
  ASSERT_EQ(m_listener.kinds(), (std::vector<int>{0, 0}));
  EXPECT_EQ(m_listener.events[0].value, QVariant(true));
  EXPECT_EQ(m_listener.events[1].value, QVariant(false));
}

TEST_F(IconButtonProperty, ModeFollowsHoverDisablingAndSelection) {
  Hover(m_toggle, true);
  EXPECT_TRUE(Shows(m_toggle, "VisibleEntity_Light_Active_Off"));
  Hover(m_toggle, false);
  EXPECT_TRUE(Shows(m_toggle, "VisibleEntity_Light_Normal_Off"));

  m_toggle.setBoundValue(true, false);
  m_toggle.setBoundPropertyEnabled(false, false);
  EXPECT_TRUE(Shows(m_toggle, "VisibleEntity_Light_Disabled_On"));
  m_toggle.setBoundPropertyEnabled(false, true);  // clearing unchecks without an event
  EXPECT_TRUE(Shows(m_toggle, "VisibleEntity_Light_Disabled_Off"));
  EXPECT_EQ(m_toggle.focusPolicy(), Qt::NoFocus);

  m_toggle.setSelected(true);  // selection wins over every other mode
  EXPECT_TRUE(Shows(m_toggle, "VisibleEntity_Light_Selected_Off"));
  m_toggle.setBoundPropertyEnabled(true, false);
  Hover(m_toggle, true);
  EXPECT_TRUE(Shows(m_toggle, "VisibleEntity_Light_Selected_Off"));
  EXPECT_EQ(m_toggle.focusPolicy(), Qt::TabFocus);

  m_toggle.setSelected(false);
  m_toggle.onAppThemeChanged(UiTypes::Night);
  EXPECT_TRUE(Shows(m_toggle, "VisibleEntity_Dark_Active_Off"));
  EXPECT_TRUE(m_listener.events.empty());
}

TEST_F(IconButtonProperty, OneShotButtonCommitsFalseOnEveryClickAndIgnoresSetValues) {
  IconPropertyImpl button("Toolbar_Undo");
  button.configure(Family(IconRenderer::LinkViews, false), false);
  RecordingListener listener;
  button.setPropertyEventListener(&listener);
  button.setBoundValue(true, false);
  EXPECT_EQ(button.boundValue(), QVariant(false));
  button.click();
  button.click();
  ASSERT_EQ(listener.kinds(), (std::vector<int>{0, 0}));
  EXPECT_EQ(listener.events[1].value, QVariant(false));
  button.setProperty("squish_display_value", "ON");
  button.setProperty("squish_display_value", "off");
  EXPECT_EQ(listener.events.size(), 4u);  // a one-shot button is pressed for either text
}

TEST_F(IconButtonProperty, TestToolNamesTheStateAndOnlyBooleansAreValues) {
  LogCapture log;
  m_toggle.setProperty("squish_display_value", "on");
  EXPECT_EQ(m_toggle.property("squish_display_value"), QVariant("ON"));
  m_toggle.setProperty("squish_display_value", "ON");
  EXPECT_EQ(m_listener.kinds(), (std::vector<int>{0}));
  m_toggle.setProperty("squish_display_value", "Maybe");
  EXPECT_TRUE(log.waitFor("Label specified does not match label of OFF/ON"));

  m_toggle.setBoundValue(QString("true"), true);
  EXPECT_TRUE(log.waitFor("Exception Boolean is the expected type for this property"));
  EXPECT_EQ(m_listener.events.size(), 1u);
}

TEST_F(IconButtonProperty, ReturnAndSpaceClickAFocusedButtonAndFocusIsReported) {
  m_toggle.setBoundPropertyFocus(true);
  QTest::keyClick(&m_toggle, Qt::Key_Return);
  QTest::keyClick(&m_toggle, Qt::Key_Space);
  m_host.park();
  EXPECT_EQ(m_listener.kinds(), (std::vector<int>{1, 0, 0, 2}));
}

class TabButtonProperty : public ::testing::Test {
 protected:
  void SetUp() override {
    m_tab.configure("VENUE", IconRenderer());
    m_tab.setPropertyEventListener(&m_listener);
  }

  TabPropertyImpl m_tab{"TabVenue"};
  RecordingListener m_listener;
};

TEST_F(TabButtonProperty, ClickActivatesEmphasisesAndCommitsTwice) {
  EXPECT_EQ(m_tab.boundType(), TabProperty);
  EXPECT_TRUE(m_tab.styleSheet().contains("font-family: \"Gotham\";"));
  EXPECT_TRUE(m_tab.styleSheet().contains("text-decoration: none;"));

  m_tab.click();
  EXPECT_TRUE(m_tab.isChecked());
  EXPECT_EQ(m_tab.styleSheet(),
            "QPushButton { background-color: #FFFFFF; border: none; border-radius: 0px; "
            "color: #242424; font-family: \"Gotham Bold\"; font-size: 16px; "
            "text-decoration: underline; }"
            "QPushButton:focus { border: none; outline: 1px solid #000000; "
            "outline-radius: 0px; outline-style: outset; }");
  ASSERT_EQ(m_listener.kinds(), (std::vector<int>{0, 0}));
  EXPECT_EQ(m_listener.events[0].value, QVariant(true));
  EXPECT_EQ(m_listener.events[1].value, QVariant(true));

  m_tab.onAppThemeChanged(UiTypes::Night);
  EXPECT_TRUE(m_tab.styleSheet().contains("background-color: #000000;"));
  EXPECT_TRUE(m_tab.styleSheet().contains("text-decoration: underline;"));
}

TEST_F(TabButtonProperty, SetValueEmphasisesSilentlyAndTheTestToolClicks) {
  LogCapture log;
  m_tab.setBoundValue(true, false);
  EXPECT_TRUE(m_tab.styleSheet().contains("\"Gotham Bold\""));
  EXPECT_TRUE(m_listener.events.empty());
  m_tab.setBoundValue(QString("yes"), false);
  EXPECT_TRUE(log.waitFor("Exception Boolean is the expected type for this property"));
  EXPECT_EQ(m_tab.property("squish_display_value"), QVariant(true));  // a bool, not a text

  m_tab.setProperty("squish_display_value", "anything");
  EXPECT_EQ(m_tab.boundValue(), QVariant(false));  // clicking the active tab leaves it
  EXPECT_EQ(m_listener.kinds(), (std::vector<int>{0, 0}));
}

TEST_F(TabButtonProperty, TabWithPicturesIsAOneShotIconButton) {
  TabPropertyImpl menu("buttonMainMenu");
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
