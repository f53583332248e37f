// The property grid: events forwarded unchanged to one outward listener, model values
// taken back silently by name, duplicate bindings refused, enabling, layout helpers,
// theme forwarding and ownership on destruction.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "src/views/GridControl/BindableProperty.h"
#include "tests/src/views/GridControl/DemoPanel.h"
#include "tests/src/views/GridControl/LogCapture.h"
#include "tests/src/views/GridControl/RecordingListener.h"
#include "tests/src/views/GridControl/WidgetTestHost.h"

namespace vornsys {
namespace {

using testing::DemoPanel;
using testing::LogCapture;
using testing::RecordingListener;
using testing::WidgetTestHost;

class BoundPropertiesGridTest : public ::testing::Test {
 protected:
  // Attaches the recording listener, then hosts and shows the panel's widget; the show must
  // succeed for focus and key input to work in the tests.
  void SetUp() override {
    panel_.setPropertyEventListener(&listener_);
    host_.add(panel_.getWidget());
    ASSERT_TRUE(host_.show());
  }

  // Widget of the property bound under name; it dereferences null if no such property exists.
  QWidget* widget(const char* name) { return panel_.findProperty(name)->getWidget(); }

  WidgetTestHost host_;
  DemoPanel panel_;
  RecordingListener listener_;
};

TEST_F(BoundPropertiesGridTest, EveryPropertyEventReachesTheOutwardListenerUnchanged) {
  EXPECT_EQ(panel_.getWidget()->objectName(), "DemoPanel");
  panel_.findProperty("Quad_P0X")->setBoundPropertyFocus(true);
  QCoreApplication::processEvents();
  QTest::keyClicks(widget("Quad_P0X")->findChild<QLineEdit*>(), "7");
  host_.park();
  qobject_cast<QPushButton*>(widget("AirAbsorb"))->click();
  widget("Toolbar_SliderPlan")->findChild<QPushButton*>("Toolbar_SliderPlanAddButton")->click();

  // Kinds in order: 1 when the edit gains focus, 0 for the typed 7, 2 when park takes focus away,
  // then one 0 each for the toggle click and the slider's add button.
  ASSERT_EQ(listener_.kinds(), (std::vector<int>{1, 0, 2, 0, 0}));
  EXPECT_EQ(listener_.events[1].name, "Quad_P0X");
  EXPECT_EQ(listener_.events[1].value, QVariant(7.0));
  EXPECT_EQ(listener_.events[3].name, "AirAbsorb");
  EXPECT_EQ(listener_.events[3].value, QVariant(false));
  EXPECT_EQ(listener_.events[4].name, "Toolbar_SliderPlan");
  EXPECT_EQ(listener_.events[4].value, QVariant(31));

  panel_.setPropertyEventListener(nullptr);  // dropped without harm
  qobject_cast<QPushButton*>(widget("AirAbsorb"))->click();
  // Still 5: the click after removal reached no listener.
  EXPECT_EQ(listener_.events.size(), 5u);
}

TEST_F(BoundPropertiesGridTest, ModelValuesComeBackSilentlyForEveryKind) {
  // One value for each kind of property the demo panel binds, each of a type that kind accepts.
  const std::vector<std::pair<const char*, QVariant>> updates = {
      {"Quad_P0X", 3.25},
      {"Entity_Name", QString("Stalls")},
      {"Spl_Freq", QString("4 kHz")},
      {"Beam_Comments", QString("Centre cluster")},
      {"AirAbsorb", false},
      {"ColorTheme", true},
      {"Toolbar_SliderPlan", 77},
      {"Entity_Color", QColor("#102030")},
      {"Entity_Visibility", false},
      {"TabVenue", false},
  };
  for (const auto& update : updates) {
    panel_.updateBoundPropertyValue(update.first, update.second);
    EXPECT_EQ(panel_.findProperty(update.first)->boundValue(), update.second) << update.first;
  }
  QCoreApplication::processEvents();  // nothing deferred may report either
  EXPECT_TRUE(listener_.events.empty());
}

TEST_F(BoundPropertiesGridTest, UpdatingAnUnboundNameIsLoggedAndChangesNothing) {
  LogCapture log;
  DemoPanel other;
  RecordingListener listener;
  other.setPropertyEventListener(&listener);
  // Spl_Res is not bound in the demo panel: the update logs an exception naming it and changes and
  // reports nothing.
  panel_.updateBoundPropertyValue("Spl_Res", QString("Fine"));
  EXPECT_TRUE(log.waitFor("Exception Spl_Res not bound for property update occurred @"));
  EXPECT_EQ(panel_.findProperty("Spl_Res"), nullptr);
  EXPECT_TRUE(listener_.events.empty());
}

TEST_F(BoundPropertiesGridTest, DuplicateBindingKeepsTheFirstButListensToTheSecond) {
  LogCapture log;
  BindableProperty* first = panel_.findProperty("AirAbsorb");
  std::unique_ptr<BindableProperty> second(BindableProperty::createToggleSwitch("AirAbsorb", "OFF", "ON"));
  // The second property with the same name is refused and logged once, and binding nullptr logs
  // nothing more; yet the panel still becomes the second property's listener, so its change below
  // reaches listener_.
  panel_.bindProperty(second.get());
  panel_.bindProperty(nullptr);

  EXPECT_EQ(panel_.findProperty("AirAbsorb"), first);
  EXPECT_TRUE(log.waitFor("Exception BindableProperty already exists with this control occurred @"));
  log.settle();
  EXPECT_EQ(log.count("BindableProperty already exists with this control"), 1);
  second->setBoundValue(true, true);
  ASSERT_EQ(listener_.kinds(), (std::vector<int>{0}));
  EXPECT_EQ(listener_.events[0].name, "AirAbsorb");
  second->setPropertyEventListener(nullptr);
}

TEST_F(BoundPropertiesGridTest, DisablingWithClearingCommitsTheFocusedEditFirst) {
  panel_.findProperty("Quad_P0X")->setBoundPropertyFocus(true);
  QCoreApplication::processEvents();
  auto* edit = widget("Quad_P0X")->findChild<QLineEdit*>();
  QTest::keyClicks(edit, "42");
  // Drops the focus and typing events so the checks begin at the disabling call.
  listener_.clear();

  // Disabling with clearing first commits the focused edit's 42 (kind 0), then takes the focus
  // (kind 2), then empties the edit and puts the slider and combo box back to 50 and 125 Hz.
  panel_.setPropertiesEnabled(false, true);
  ASSERT_GE(listener_.events.size(), 2u);
  EXPECT_EQ(listener_.kinds()[0], 0);
  EXPECT_EQ(listener_.events[0].value, QVariant(42.0));
  EXPECT_EQ(listener_.kinds()[1], 2);
  EXPECT_EQ(edit->text(), "");
  EXPECT_FALSE(widget("Spl_Freq")->isEnabled());
  EXPECT_EQ(panel_.findProperty("Toolbar_SliderPlan")->boundValue(), QVariant(50));  // reset
  EXPECT_EQ(panel_.findProperty("Spl_Freq")->boundValue(), QVariant("125 Hz"));

  // Enabling with false turns the widgets back on.
  panel_.setPropertiesEnabled(true, false);
  EXPECT_TRUE(widget("Spl_Freq")->isEnabled());
}

TEST_F(BoundPropertiesGridTest, BreaksLabelsAndLinesAreMadeForThePanel) {
  int row = 30;  // below the demo panel's own rows
  // Row 30 puts an empty label at row 31 of the panel's grid and advances the counter to 31.
  panel_.addBreak(panel_.getWidget(), &row, 0);
  EXPECT_EQ(row, 31);
  auto* grid = qobject_cast<QGridLayout*>(panel_.getWidget()->layout());
  auto* spacer = qobject_cast<QLabel*>(grid->itemAtPosition(31, 0)->widget());
  ASSERT_NE(spacer, nullptr);
  EXPECT_EQ(spacer->text(), "");
  // A null counter is accepted without throwing.
  panel_.addBreak(panel_.getWidget(), nullptr, 0);
  QWidget plain;
  // A widget without the panel's grid layout makes addBreak throw std::logic_error, leaving the
  // counter untouched.
  EXPECT_THROW(panel_.addBreak(&plain, &row, 0), std::logic_error);
  EXPECT_EQ(row, 31);

  // Width -1 leaves the label free to size; 120 fixes both its minimum and its maximum width.
  QLabel* free = panel_.createLabel("X", -1);
  QLabel* fixed = panel_.createLabel("X", 120);
  EXPECT_EQ(free->minimumWidth(), 0);
  EXPECT_EQ(free->maximumWidth(), QWIDGETSIZE_MAX);
  EXPECT_EQ(fixed->minimumWidth(), 120);
  EXPECT_EQ(fixed->maximumWidth(), 120);
  // Lines are drawn plain, with the shape asked for.
  QFrame* line = panel_.createLine(QFrame::VLine);
  EXPECT_EQ(line->frameShape(), QFrame::VLine);
  EXPECT_EQ(line->frameShadow(), QFrame::Plain);
}

TEST_F(BoundPropertiesGridTest, ThemeIsKeptAndHandedToEveryProperty) {
  // A fresh panel starts in Day; Night is passed to each property, whose widgets then carry the
  // night colours in their style sheets.
  DemoPanel fresh;
  EXPECT_EQ(fresh.currentTheme(), UiTypes::Day);
  fresh.onAppThemeChanged(UiTypes::Night);
  EXPECT_EQ(fresh.currentTheme(), UiTypes::Night);
  EXPECT_TRUE(fresh.findProperty("Spl_Freq")->getWidget()->styleSheet().contains("#3b3b3b"));
  EXPECT_TRUE(fresh.findProperty("TabVenue")->getWidget()->styleSheet().contains("#000000"));
  EXPECT_TRUE(
      fresh.findProperty("Quad_P0X")->getWidget()->findChild<QLineEdit*>()->styleSheet().contains("color: #FFFFFF;"));
}

TEST_F(BoundPropertiesGridTest, ClearFocusTakesTheFocusFromTheFocusedProperty) {
  panel_.findProperty("Spl_Freq")->setBoundPropertyFocus(true);
  EXPECT_TRUE(panel_.findProperty("Spl_Freq")->boundPropertyFocus());
  // clearFocus takes the focus from whichever property holds it, which gives kind 1 for gaining it
  // and then kind 2 for losing it.
  panel_.clearFocus();
  EXPECT_FALSE(panel_.findProperty("Spl_Freq")->boundPropertyFocus());
  EXPECT_EQ(listener_.kinds(), (std::vector<int>{1, 2}));
}

TEST(BoundPropertiesGridLifetime, DestroyingThePanelDeletesEachWidgetOnce) {
  auto panel = std::make_unique<DemoPanel>();
  QPointer<QWidget> frame = panel->getWidget();
  QPointer<QWidget> edit = panel->findProperty("Quad_P0X")->getWidget();
  // placed is added to the grid and unplaced never is, yet destruction removes both, so the panel
  // owns every label it creates.
  QPointer<QLabel> placed = panel->createLabel("placed", -1);
  panel->addWidget(placed, 20, 0);
  QPointer<QLabel> unplaced = panel->createLabel("unplaced", -1);
  // Bound widgets are children of the panel's frame, so deleting the frame deletes them once.
  EXPECT_EQ(edit->parentWidget(), frame.data());
  panel.reset();
  EXPECT_TRUE(frame.isNull());
  EXPECT_TRUE(edit.isNull());
  EXPECT_TRUE(placed.isNull());
  EXPECT_TRUE(unplaced.isNull());
}

}  // namespace
}  // namespace vornsys
