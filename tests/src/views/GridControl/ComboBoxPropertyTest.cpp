// The combo box: silent option refills and sets, preview while highlighting, the double
// commit of a choice made in the list, and clearing on disable.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QTest>

#include "src/views/GridControl/ComboBoxPropertyImpl.h"
#include "tests/src/views/GridControl/LogCapture.h"
#include "tests/src/views/GridControl/RecordingListener.h"
#include "tests/src/views/GridControl/WidgetTestHost.h"

namespace vornsys {
namespace {

using testing::LogCapture;
using testing::RecordingListener;
using testing::WidgetTestHost;

class ComboBoxProperty : public ::testing::Test {
 protected:
  void SetUp() override {
    combo_.setSelectableOptions({"A", "B", "C"});
    combo_.setPropertyEventListener(&listener_);
    host_.add(&combo_);
    ASSERT_TRUE(host_.show());
  }

  // Opens the list, moves the highlight down `steps` rows and chooses with Return.
  void chooseInList(int steps) {
    combo_.showPopup();
    QAbstractItemView* list = combo_.view();
    for (int i = 0; i < steps; ++i) QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    QCoreApplication::processEvents();  // the deferred commit after closing
  }

  WidgetTestHost host_;
  ComboBoxPropertyImpl combo_{"Spl_Freq"};
  RecordingListener listener_;
};

TEST_F(ComboBoxProperty, RefillingOptionsIsSilentAndTheNextChoiceCommits) {
  combo_.setBoundValue("B", false);
  combo_.setSelectableOptions({"A", "B"});
  EXPECT_EQ(combo_.boundValue(), QVariant("A"));
  EXPECT_TRUE(listener_.events.empty());

  combo_.setCurrentIndex(1);  // a change the program does not mute, as a user's
  ASSERT_EQ(listener_.kinds(), (std::vector<int>{0}));
  EXPECT_EQ(listener_.events[0].value, QVariant("B"));
  EXPECT_EQ(listener_.events[0].name, "Spl_Freq");

  combo_.setSelectableOptions({});
  EXPECT_EQ(combo_.boundValue(), QVariant(""));
  combo_.addItem("Z");  // the box is empty, so this becomes current
  EXPECT_EQ(listener_.kinds(), (std::vector<int>{0, 0}));
}

TEST_F(ComboBoxProperty, ChoosingInTheListPreviewsThenCommitsTwice) {
  chooseInList(1);
  // Opening the list highlights the current option first.
  ASSERT_EQ(listener_.kinds(), (std::vector<int>{3, 3, 0, 0}));
  EXPECT_EQ(listener_.events[0].value, QVariant("A"));
  EXPECT_EQ(listener_.events[1].value, QVariant("B"));
  EXPECT_EQ(listener_.events[2].value, QVariant("B"));
  EXPECT_EQ(listener_.events[3].value, QVariant("B"));

  listener_.clear();
  combo_.showPopup();
  combo_.hidePopup();
  QCoreApplication::processEvents();
  ASSERT_EQ(listener_.kinds(), (std::vector<int>{0}));  // closing alone commits the same text
  EXPECT_EQ(listener_.events[0].value, QVariant("B"));
}

TEST_F(ComboBoxProperty, ValuesMustMatchAnOptionExactly) {
  LogCapture log;
  combo_.setBoundValue("b", true);
  EXPECT_EQ(combo_.boundValue(), QVariant("A"));
  EXPECT_TRUE(listener_.events.empty());
  EXPECT_TRUE(log.waitFor("Exception Bound value specified is not a combo box option"));

  combo_.setProperty("squish_display_value", "C");
  EXPECT_EQ(combo_.property("squish_display_value"), QVariant("C"));
  ASSERT_EQ(listener_.kinds(), (std::vector<int>{0}));
  EXPECT_EQ(listener_.events[0].value, QVariant("C"));
}

TEST_F(ComboBoxProperty, DisablingWithClearingShowsTheFirstOptionSilently) {
  const Qt::FocusPolicy constructed = combo_.focusPolicy();
  combo_.setBoundValue("C", false);
  combo_.setBoundPropertyEnabled(false, true);
  QCoreApplication::processEvents();  // nothing deferred may commit either
  EXPECT_EQ(combo_.boundValue(), QVariant("A"));
  EXPECT_EQ(combo_.focusPolicy(), Qt::NoFocus);
  EXPECT_TRUE(combo_.styleSheet().contains("color: #cccccc;"));
  EXPECT_TRUE(listener_.events.empty());

  combo_.setBoundPropertyEnabled(true, false);
  EXPECT_EQ(combo_.focusPolicy(), constructed);
  chooseInList(2);
  EXPECT_EQ(listener_.kinds(), (std::vector<int>{3, 3, 3, 0, 0}));
  EXPECT_EQ(combo_.boundValue(), QVariant("C"));
}

TEST_F(ComboBoxProperty, FocusRaisesItsEventsAndTheThemePicksItsColours) {
  combo_.setBoundPropertyFocus(true);
  EXPECT_TRUE(combo_.boundPropertyFocus());
  host_.park();
  EXPECT_EQ(listener_.kinds(), (std::vector<int>{1, 2}));

  combo_.onAppThemeChanged(UiTypes::UiTheme(0));
  EXPECT_EQ(combo_.styleSheet(),
            "QComboBox { background-color: #3b3b3b; color: #FFFFFF; }"
            "QComboBox:focus { border: 1px solid #FFFFFF; }");
}

}  // namespace
}  // namespace vornsys
