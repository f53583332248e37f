// The page bar: exactly one page button selected, clicks reported to the listener, silent
// selection from the main window, and the theme's colours on the bar and its lines.
#include <gtest/gtest.h>

#include <QFrame>
#include <QPushButton>
#include <QTest>

#include "src/views/GridControl/BindableProperty.h"
#include "src/views/TabToolBarWidget.h"
#include "tests/src/views/GridControl/RecordingListener.h"

namespace vornsys {
namespace {

using testing::RecordingListener;

// Fixture holding a parentless bar by value and a recording listener, so each test gets a fresh
// bar and an empty event record.
class TabToolBarWidgetTest : public ::testing::Test {
 protected:
  // The listener is attached after the bar is built, so it records only what the test body causes.
  void SetUp() override { bar_.setPropertyEventListener(&listener_); }

  // Which of VENUE, SPEAKERS / ANALYSIS and REPORT look selected, in that order.
  std::vector<bool> selected() const {
    std::vector<bool> result;
    for (const char* name : {"buttonVenueTab", "buttonSpeakerTab", "buttonBomTab"}) {
      // Selection is read from each page property's bound value rather than from the button
      // widget, so the names must all exist as properties of the bar.
      result.push_back(bar_.findProperty(name)->boundValue().toBool());
    }
    return result;
  }
  QPushButton* button(const char* name) const {
    // The property's widget is cast to QPushButton so that its text, tool tip, width and shortcut
    // can be read.
    return qobject_cast<QPushButton*>(bar_.findProperty(name)->getWidget());
  }

  TabToolBarWidget bar_{nullptr};
  RecordingListener listener_;
};

TEST_F(TabToolBarWidgetTest, StartsWithVenueSelectedAndFixedWidthPageButtons) {
  EXPECT_EQ(selected(), (std::vector<bool>{true, false, false}));
  // The bar's own widget carries the main menu button's object name, not a name of its own.
  EXPECT_EQ(bar_.getWidget()->objectName(), "buttonMainMenu");
  const struct {
    const char* name;
    const char* text;
    const char* tip;
  } pages[] = {{"buttonVenueTab", "VENUE", "Open Venue tab"},
               {"buttonSpeakerTab", "SPEAKERS / ANALYSIS", "Open Speakers/Analysis tab"},
               {"buttonBomTab", "REPORT", "Open Report tab"}};
  for (const auto& page : pages) {
    EXPECT_EQ(button(page.name)->text(), page.text);
    EXPECT_EQ(button(page.name)->toolTip(), page.tip);
    // Equal minimum and maximum widths pin each page button at exactly 229 pixels.
    EXPECT_EQ(button(page.name)->minimumWidth(), 229);
    EXPECT_EQ(button(page.name)->maximumWidth(), 229);
  }
  EXPECT_EQ(button("buttonMainMenu")->toolTip(), "Menu");
  EXPECT_EQ(button("buttonMainMenu")->shortcut(), QKeySequence("Alt+F"));
  // Building the bar and reading its buttons must report nothing to the listener.
  EXPECT_TRUE(listener_.events.empty());
}

TEST_F(TabToolBarWidgetTest, ClickSelectsThePageAndTellsTheListener) {
  const struct {
    const char* click;
    std::vector<bool> expected;
  } steps[] = {{"buttonSpeakerTab", {false, true, false}},
               {"buttonSpeakerTab", {false, true, false}},  // again: stays selected, still reported
               {"buttonBomTab", {false, false, true}},
               {"buttonVenueTab", {true, false, false}}};
  // The second step clicks the page that is already selected: it must stay selected and still be
  // reported.
  for (const auto& step : steps) {
    // Clearing before each click keeps each step's events separate from the previous step's.
    listener_.clear();
    button(step.click)->click();
    EXPECT_EQ(selected(), step.expected) << step.click;
    // The tab button commits twice per click (its icon-button part, then the tab); the bar
    // passes each on unchanged.
    ASSERT_FALSE(listener_.events.empty()) << step.click;
    for (const auto& event : listener_.events) {
      EXPECT_EQ(event.event, PropertyValueChanged);
      EXPECT_EQ(event.name, step.click);
    }
  }
}

TEST_F(TabToolBarWidgetTest, SilentSelectionAndIgnoredFocusEvents) {
  // updateBoundPropertyValue is the main window's path: it moves the selection but must not call
  // the listener.
  bar_.updateBoundPropertyValue("buttonBomTab", true);
  EXPECT_EQ(selected(), (std::vector<bool>{false, false, true}));
  bar_.updateBoundPropertyValue("buttonVenueTab", true);
  EXPECT_EQ(selected(), (std::vector<bool>{true, false, false}));
  EXPECT_TRUE(listener_.events.empty());

  // Only value changes select a page; focus and preview events for another page leave the
  // selection and the listener untouched.
  for (BoundPropertyEvent event : {PropertyFocusGained, PropertyFocusLost, PropertyValuePreview}) {
    bar_.onBoundPropertyChanged(event, "buttonSpeakerTab", QVariant());
  }
  EXPECT_EQ(selected(), (std::vector<bool>{true, false, false}));
  EXPECT_TRUE(listener_.events.empty());
}

TEST_F(TabToolBarWidgetTest, NightThemeBlackensTheBarAndGreysItsLines) {
  bar_.onAppThemeChanged(UiTypes::Night);
  EXPECT_TRUE(bar_.getWidget()->styleSheet().contains("background-color: #000000"));
  QList<QFrame*> lines;
  for (QFrame* frame : bar_.getWidget()->findChildren<QFrame*>()) {
    // Only vertical lines are counted, and exactly two such separators are expected.
    if (frame->frameShape() == QFrame::VLine) lines << frame;
  }
  ASSERT_EQ(lines.size(), 2);
  for (QFrame* line : lines) {
    EXPECT_TRUE(line->styleSheet().contains("background-color: #000000"));
    EXPECT_TRUE(line->styleSheet().contains("color: #777777"));
  }
  // Switching back to Day checks that the theme is applied in both directions, not only once.
  bar_.onAppThemeChanged(UiTypes::Day);
  EXPECT_TRUE(bar_.getWidget()->styleSheet().contains("background-color: #FFFFFF"));
}

}  // namespace
}  // namespace vornsys
