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
  void SetUp() override {
    m_panel.setPropertyEventListener(&m_listener);
    m_host.add(m_panel.getWidget());
    ASSERT_TRUE(m_host.show());
  }

  QWidget* widget(const char* name) { return m_panel.findProperty(name)->getWidget(); }

  WidgetTestHost m_host;
  DemoPanel m_panel;
  RecordingListener m_listener;
};

TEST_F(BoundPropertiesGridTest, EveryPropertyEventReachesTheOutwardListenerUnchanged) {
  EXPECT_EQ(m_panel.getWidget()->objectName(), "DemoPanel");
  m_panel.findProperty("Quad_P0X")->setBoundPropertyFocus(true);
  QCoreApplication::processEvents();
  QTest::keyClicks(widget("Quad_P0X")->findChild<QLineEdit*>(), "7");
  m_host.park();
  qobject_cast<QPushButton*>(widget("AirAbsorb"))->click();
  widget("Toolbar_SliderPlan")->findChild<QPushButton*>("Toolbar_SliderPlanAddButton")->click();

  ASSERT_EQ(m_listener.kinds(), (std::vector<int>{1, 0, 2, 0, 0}));
  EXPECT_EQ(m_listener.events[1].name, "Quad_P0X");
  EXPECT_EQ(m_listener.events[1].value, QVariant(7.0));
  EXPECT_EQ(m_listener.events[3].name, "AirAbsorb");
  EXPECT_EQ(m_listener.events[3].value, QVariant(false));
  EXPECT_EQ(m_listener.events[4].name, "Toolbar_SliderPlan");
  EXPECT_EQ(m_listener.events[4].value, QVariant(31));

  m_panel.setPropertyEventListener(nullptr);  // dropped without harm
  qobject_cast<QPushButton*>(widget("AirAbsorb"))->click();
  EXPECT_EQ(m_listener.events.size(), 5u);
}

TEST_F(BoundPropertiesGridTest, ModelValuesComeBackSilentlyForEveryKind) {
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
    m_panel.updateBoundPropertyValue(update.first, update.second);
    EXPECT_EQ(m_panel.findProperty(update.first)->boundValue(), update.second) << update.first;
  }
  QCoreApplication::processEvents();  // nothing deferred may report either
  EXPECT_TRUE(m_listener.events.empty());
}

TEST_F(BoundPropertiesGridTest, UpdatingAnUnboundNameIsLoggedAndChangesNothing) {
  LogCapture log;
  DemoPanel other;
  RecordingListener listener;
  other.setPropertyEventListener(&listener);
  m_panel.updateBoundPropertyValue("Spl_Res", QString("Fine"));
  EXPECT_TRUE(log.waitFor("Exception Spl_Res not bound for property update occurred @"));
  EXPECT_EQ(m_panel.findProperty("Spl_Res"), nullptr);
  EXPECT_TRUE(m_listener.events.empty());
}

TEST_F(BoundPropertiesGridTest, DuplicateBindingKeepsTheFirstButListensToTheSecond) {
  LogCapture log;
  BindableProperty* first = m_panel.findProperty("AirAbsorb");
  std::unique_ptr<BindableProperty> second(
      BindableProperty::createToggleSwitch("AirAbsorb", "OFF", "ON"));
  m_panel.bindProperty(second.get());
  m_panel.bindProperty(nullptr);

  EXPECT_EQ(m_panel.findProperty("AirAbsorb"), first);
  EXPECT_TRUE(log.waitFor("Exception BindableProperty already exists with this control occurred @"));
  log.settle();
  EXPECT_EQ(log.count("BindableProperty already exists with this control"), 1);
  second->setBoundValue(true, true);
  ASSERT_EQ(m_listener.kinds(), (std::vector<int>{0}));
  EXPECT_EQ(m_listener.events[0].name, "AirAbsorb");
  second->setPropertyEventListener(nullptr);
}

TEST_F(BoundPropertiesGridTest, DisablingWithClearingCommitsTheFocusedEditFirst) {
  m_panel.findProperty("Quad_P0X")->setBoundPropertyFocus(true);
  QCoreApplication::processEvents();
  auto* edit = widget("Quad_P0X")->findChild<QLineEdit*>();
  QTest::keyClicks(edit, "42");
  m_listener.clear();

  m_panel.setPropertiesEnabled(false, true);
  ASSERT_GE(m_listener.events.size(), 2u);
  EXPECT_EQ(m_listener.kinds()[0], 0);
  EXPECT_EQ(m_listener.events[0].value, QVariant(42.0));
  EXPECT_EQ(m_listener.kinds()[1], 2);
  EXPECT_EQ(edit->text(), "");
  EXPECT_FALSE(widget("Spl_Freq")->isEnabled());
  EXPECT_EQ(m_panel.findProperty("Toolbar_SliderPlan")->boundValue(), QVariant(50));  // reset
  EXPECT_EQ(m_panel.findProperty("Spl_Freq")->boundValue(), QVariant("125 Hz"));

  m_panel.setPropertiesEnabled(true, false);
  EXPECT_TRUE(widget("Spl_Freq")->isEnabled());
}

TEST_F(BoundPropertiesGridTest, BreaksLabelsAndLinesAreMadeForThePanel) {
  int row = 30;  // below the demo panel's own rows
  m_panel.addBreak(m_panel.getWidget(), &row, 0);
  EXPECT_EQ(row, 31);
  auto* grid = qobject_cast<QGridLayout*>(m_panel.getWidget()->layout());
  auto* spacer = qobject_cast<QLabel*>(grid->itemAtPosition(31, 0)->widget());
  ASSERT_NE(spacer, nullptr);
  EXPECT_EQ(spacer->text(), "");
  m_panel.addBreak(m_panel.getWidget(), nullptr, 0);
  QWidget plain;
  EXPECT_THROW(m_panel.addBreak(&plain, &row, 0), std::logic_error);
  EXPECT_EQ(row, 31);

  QLabel* free = m_panel.createLabel("X", -1);
  QLabel* fixed = m_panel.createLabel("X", 120);
  EXPECT_EQ(free->minimumWidth(), 0);
  EXPECT_EQ(free->maximumWidth(), QWIDGETSIZE_MAX);
  EXPECT_EQ(fixed->minimumWidth(), 120);
  EXPECT_EQ(fixed->maximumWidth(), 120);
  QFrame* line = m_panel.createLine(QFrame::VLine);
  EXPECT_EQ(line->frameShape(), QFrame::VLine);
  EXPECT_EQ(line->frameShadow(), QFrame::Plain);
}

TEST_F(BoundPropertiesGridTest, ThemeIsKeptAndHandedToEveryProperty) {
  DemoPanel fresh;
  EXPECT_EQ(fresh.currentTheme(), UiTypes::Day);
  fresh.onAppThemeChanged(UiTypes::Night);
  EXPECT_EQ(fresh.currentTheme(), UiTypes::Night);
  EXPECT_TRUE(fresh.findProperty("Spl_Freq")->getWidget()->styleSheet().contains("#3b3b3b"));
  EXPECT_TRUE(fresh.findProperty("TabVenue")->getWidget()->styleSheet().contains("#000000"));
  EXPECT_TRUE(fresh.findProperty("Quad_P0X")->getWidget()->findChild<QLineEdit*>()->styleSheet()
                  .contains("color: #FFFFFF;"));
}

TEST_F(BoundPropertiesGridTest, ClearFocusTakesTheFocusFromTheFocusedProperty) {
  m_panel.findProperty("Spl_Freq")->setBoundPropertyFocus(true);
  EXPECT_TRUE(m_panel.findProperty("Spl_Freq")->boundPropertyFocus());
  m_panel.clearFocus();
  EXPECT_FALSE(m_panel.findProperty("Spl_Freq")->boundPropertyFocus());
  EXPECT_EQ(m_listener.kinds(), (std::vector<int>{1, 2}));
}

TEST(BoundPropertiesGridLifetime, DestroyingThePanelDeletesEachWidgetOnce) {
  auto panel = std::make_unique<DemoPanel>();
  QPointer<QWidget> frame = panel->getWidget();
  QPointer<QWidget> edit = panel->findProperty("Quad_P0X")->getWidget();
  QPointer<QLabel> placed = panel->createLabel("placed", -1);
  panel->addWidget(placed, 20, 0);
  QPointer<QLabel> unplaced = panel->createLabel("unplaced", -1);
  EXPECT_EQ(edit->parentWidget(), frame.data());
  panel.reset();
  EXPECT_TRUE(frame.isNull());
  EXPECT_TRUE(edit.isNull());
  EXPECT_TRUE(placed.isNull());
  EXPECT_TRUE(unplaced.isNull());
}

}  // namespace
}  // namespace vornsys
