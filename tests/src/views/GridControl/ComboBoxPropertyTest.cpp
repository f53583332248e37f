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
    m_combo.setSelectableOptions({"A", "B", "C"});
    m_combo.setPropertyEventListener(&m_listener);
    m_host.add(&m_combo);
    ASSERT_TRUE(m_host.show());
  }

  // Opens the list, moves the highlight down `steps` rows and chooses with Return.
  void chooseInList(int steps) {
    m_combo.showPopup();
    QAbstractItemView* list = m_combo.view();
    for (int i = 0; i < steps; ++i) QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    QCoreApplication::processEvents();  // the deferred commit after closing
  }

  WidgetTestHost m_host;
  ComboBoxPropertyImpl m_combo{"Spl_Freq"};
  RecordingListener m_listener;
};

TEST_F(ComboBoxProperty, RefillingOptionsIsSilentAndTheNextChoiceCommits) {
  m_combo.setBoundValue("B", false);
  m_combo.setSelectableOptions({"A", "B"});
  EXPECT_EQ(m_combo.boundValue(), QVariant("A"));
  EXPECT_TRUE(m_listener.events.empty());

  m_combo.setCurrentIndex(1);  // a change the program does not mute, as a user's
  ASSERT_EQ(m_listener.kinds(), (std::vector<int>{0}));
  EXPECT_EQ(m_listener.events[0].value, QVariant("B"));
  EXPECT_EQ(m_listener.events[0].name, "Spl_Freq");

  m_combo.setSelectableOptions({});
  EXPECT_EQ(m_combo.boundValue(), QVariant(""));
  m_combo.addItem("Z");  // the box is empty, so this becomes current
  EXPECT_EQ(m_listener.kinds(), (std::vector<int>{0, 0}));
}

TEST_F(ComboBoxProperty, ChoosingInTheListPreviewsThenCommitsTwice) {
  chooseInList(1);
  // Opening the list highlights the current option first.
  ASSERT_EQ(m_listener.kinds(), (std::vector<int>{3, 3, 0, 0}));
  EXPECT_EQ(m_listener.events[0].value, QVariant("A"));
  EXPECT_EQ(m_listener.events[1].value, QVariant("B"));
  EXPECT_EQ(m_listener.events[2].value, QVariant("B"));
  EXPECT_EQ(m_listener.events[3].value, QVariant("B"));

  m_listener.clear();
  m_combo.showPopup();
  m_combo.hidePopup();
  QCoreApplication::processEvents();
  ASSERT_EQ(m_listener.kinds(), (std::vector<int>{0}));  // closing alone commits the same text
  EXPECT_EQ(m_listener.events[0].value, QVariant("B"));
}

TEST_F(ComboBoxProperty, ValuesMustMatchAnOptionExactly) {
  LogCapture log;
  m_combo.setBoundValue("b", true);
  EXPECT_EQ(m_combo.boundValue(), QVariant("A"));
  EXPECT_TRUE(m_listener.events.empty());
  EXPECT_TRUE(log.waitFor("Exception Bound value specified is not a combo box option"));

  m_combo.setProperty("squish_display_value", "C");
  EXPECT_EQ(m_combo.property("squish_display_value"), QVariant("C"));
  ASSERT_EQ(m_listener.kinds(), (std::vector<int>{0}));
  EXPECT_EQ(m_listener.events[0].value, QVariant("C"));
}

TEST_F(ComboBoxProperty, DisablingWithClearingShowsTheFirstOptionSilently) {
  const Qt::FocusPolicy constructed = m_combo.focusPolicy();
  m_combo.setBoundValue("C", false);
  m_combo.setBoundPropertyEnabled(false, true);
  QCoreApplication::processEvents();  // nothing deferred may commit either
  EXPECT_EQ(m_combo.boundValue(), QVariant("A"));
  EXPECT_EQ(m_combo.focusPolicy(), Qt::NoFocus);
  EXPECT_TRUE(m_combo.styleSheet().contains("color: #cccccc;"));
  EXPECT_TRUE(m_listener.events.empty());

  m_combo.setBoundPropertyEnabled(true, false);
  EXPECT_EQ(m_combo.focusPolicy(), constructed);
  chooseInList(2);
  EXPECT_EQ(m_listener.kinds(), (std::vector<int>{3, 3, 3, 0, 0}));
  EXPECT_EQ(m_combo.boundValue(), QVariant("C"));
}

TEST_F(ComboBoxProperty, FocusRaisesItsEventsAndTheThemePicksItsColours) {
  m_combo.setBoundPropertyFocus(true);
  EXPECT_TRUE(m_combo.boundPropertyFocus());
  m_host.park();
  EXPECT_EQ(m_listener.kinds(), (std::vector<int>{1, 2}));

  m_combo.onAppThemeChanged(UiTypes::UiTheme(0));
  EXPECT_EQ(m_combo.styleSheet(),
            "QComboBox { background-color: #3b3b3b; color: #FFFFFF; }"
            "QComboBox:focus { border: 1px solid #FFFFFF; }");
}

}  // namespace
}  // namespace vornsys
