// The views' tool bars: which controls each of the six shows for each tool-bar position,
// where the plan slider sits, the names test tools find them by, and the link-views rule.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGridLayout>
#include <QSlider>
#include <QVBoxLayout>
#include <QWidget>
#include <map>
#include <memory>
#include <set>

#include "src/views/GridControl/BindableProperty.h"
#include "src/views/Tabs/Venue/ToolBarControl.h"
#include "tests/src/views/GridControl/RecordingListener.h"

namespace vornsys {
namespace {

using testing::RecordingListener;

const char* const kControls[] = {"Toolbar_AddEntity",    "Toolbar_Undo",       "Toolbar_Redo",
                                 "Toolbar_DeleteEntity", "Toolbar_ThrowLines", "Toolbar_SliderPlan",
                                 "Toolbar_SliderSide",   "Toolbar_LinkViews",  "Toolbar_ZoomToFit"};

// A tool bar placed in a frame the way its page places it.
struct PlacedToolBar {
  PlacedToolBar(TabUtil::TabId tab, ToolBarControl::Location location) : bar(tab, location) {
    auto* layout = new QGridLayout(&frame);
    layout->addWidget(bar.getWidget());
  }
  ~PlacedToolBar() { bar.getWidget()->setParent(nullptr); }  // the grid deletes its own frame

  QWidget* widget(const char* name) const { return bar.findProperty(name)->getWidget(); }
  std::set<std::string> visible() const {
    std::set<std::string> names;
    for (const char* name : kControls) {
      if (widget(name)->isVisibleTo(&frame)) names.insert(name);
    }
    return names;
  }
  // The grid cell of a control: (row, column), (-1, -1) when the layout does not hold it.
  std::pair<int, int> cell(const char* name) const {
    auto* grid = qobject_cast<QGridLayout*>(bar.getWidget()->layout());
    const int index = grid->indexOf(widget(name));
    if (index < 0) return {-1, -1};
    int row, column, rowSpan, columnSpan;
    grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    return {row, column};
  }

  QWidget frame;
  ToolBarControl bar;
};

TEST(ToolBarControlTest, EachBarShowsItsControlsForTheToolBarPosition) {
  using Names = std::set<std::string>;
  const Names edit{"Toolbar_AddEntity", "Toolbar_Undo", "Toolbar_Redo", "Toolbar_DeleteEntity"};
  const Names planViewTools{"Toolbar_SliderPlan", "Toolbar_LinkViews", "Toolbar_ZoomToFit"};
  const auto join = [](Names a, const Names& b) {
    a.insert(b.begin(), b.end());
    return a;
  };
  const Names speakerPlan = join(planViewTools, {"Toolbar_ThrowLines"});
  const Names side{"Toolbar_SliderSide", "Toolbar_LinkViews"};

  struct Case {
    TabUtil::TabId tab;
    ToolBarControl::Location location;
    UiTypes::ToolbarPosition position;
    Names visible;
    int planSliderColumn;  // -1: the bar does not place the plan slider
    const char* objectName;
  } cases[] = {
      {TabUtil::Venue, ToolBarControl::PlanView, UiTypes::Top, join(edit, planViewTools), 8, "VenuePlanViewToolBar"},
      {TabUtil::Venue, ToolBarControl::PlanView, UiTypes::Right, planViewTools, 8, "VenuePlanViewToolBar"},
      {TabUtil::Venue, ToolBarControl::SideView, UiTypes::Top, side, -1, "VenueSideViewToolBar"},
      {TabUtil::Venue, ToolBarControl::SideView, UiTypes::Right, side, -1, "VenueSideViewToolBar"},
      {TabUtil::Venue, ToolBarControl::Right, UiTypes::Top, {}, -1, "VenueRightToolBar"},
      {TabUtil::Venue, ToolBarControl::Right, UiTypes::Right, edit, -1, "VenueRightToolBar"},
      {TabUtil::Speaker, ToolBarControl::PlanView, UiTypes::Top, join(edit, speakerPlan), 11,
       "SpeakerPlanViewToolBar"},
      {TabUtil::Speaker, ToolBarControl::PlanView, UiTypes::Right, speakerPlan, 11, "SpeakerPlanViewToolBar"},
      {TabUtil::Speaker, ToolBarControl::SideView, UiTypes::Top, side, -1, "SpeakerSideViewToolBar"},
      {TabUtil::Speaker, ToolBarControl::SideView, UiTypes::Right, side, -1, "SpeakerSideViewToolBar"},
      {TabUtil::Speaker, ToolBarControl::Right, UiTypes::Top, {}, -1, "SpeakerRightToolBar"},
      {TabUtil::Speaker, ToolBarControl::Right, UiTypes::Right, edit, -1, "SpeakerRightToolBar"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.objectName + std::string(c.position == UiTypes::Top ? " Top" : " Right"));
    PlacedToolBar placed(c.tab, c.location);
    EXPECT_EQ(placed.bar.tabId(), c.tab);
    EXPECT_EQ(placed.bar.location(), c.location);
    placed.bar.onToolbarPositionChanged(c.position);
    EXPECT_EQ(placed.visible(), c.visible);
    EXPECT_EQ(placed.cell("Toolbar_SliderPlan").second, c.planSliderColumn);
    EXPECT_EQ(placed.bar.getWidget()->objectName(), c.objectName);
    // Every control exists in every bar, placed or not.
    for (const char* name : kControls) EXPECT_NE(placed.bar.findProperty(name), nullptr) << name;
    EXPECT_EQ(placed.bar.findProperty("Toolbar_DuplicateEntity"), nullptr);
  }
}

TEST(ToolBarControlTest, PlanBarsPutTheirToolsRightOfTheSliderInOrder) {
  for (const auto tab : {TabUtil::Venue, TabUtil::Speaker}) {
    PlacedToolBar placed(tab, ToolBarControl::PlanView);
    const int slider = placed.cell("Toolbar_SliderPlan").second;
    EXPECT_EQ(placed.cell("Toolbar_AddEntity"), std::make_pair(0, 1));
    EXPECT_EQ(placed.cell("Toolbar_DeleteEntity"), std::make_pair(0, 6));
    EXPECT_EQ(placed.cell("Toolbar_LinkViews"), std::make_pair(0, slider + 2));
    EXPECT_EQ(placed.cell("Toolbar_ZoomToFit"), std::make_pair(0, slider + 4));
    EXPECT_EQ(placed.cell("Toolbar_ThrowLines").second, tab == TabUtil::Speaker ? 9 : -1);
  }
}

TEST(ToolBarControlTest, TooltipsNameThePageAndShortcutsAreTheStandardKeys) {
  ToolBarControl venue(TabUtil::Venue, ToolBarControl::PlanView);
  ToolBarControl speaker(TabUtil::Speaker, ToolBarControl::PlanView);
  EXPECT_EQ(venue.findProperty("Toolbar_AddEntity")->getWidget()->toolTip(), "Add a new surface");
  EXPECT_EQ(speaker.findProperty("Toolbar_AddEntity")->getWidget()->toolTip(), "Add a new loudspeaker");
  EXPECT_EQ(venue.findProperty("Toolbar_DeleteEntity")->getWidget()->toolTip(), "Delete selected surface");
  EXPECT_EQ(speaker.findProperty("Toolbar_DeleteEntity")->getWidget()->toolTip(), "Delete selected loudpeaker");
  EXPECT_EQ(venue.findProperty("Toolbar_SliderSide")->getWidget()->toolTip(), "Zoom in/out on the selected venue");
  const auto shortcut = [&](const char* name) {
    return qobject_cast<QAbstractButton*>(venue.findProperty(name)->getWidget())->shortcut();
  };
  EXPECT_EQ(shortcut("Toolbar_Undo"), QKeySequence(QKeySequence::Undo));
  EXPECT_EQ(shortcut("Toolbar_Redo"), QKeySequence(QKeySequence::Redo));
  EXPECT_EQ(shortcut("Toolbar_DeleteEntity"), QKeySequence(QKeySequence::Delete));
  EXPECT_TRUE(shortcut("Toolbar_AddEntity").isEmpty());
  auto* slider = venue.findProperty("Toolbar_SliderPlan")->getWidget()->findChild<QSlider*>();
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->minimum(), 1);
  EXPECT_EQ(slider->maximum(), 100);
  // The throw-lines switch starts on; link views starts off.
  EXPECT_EQ(speaker.findProperty("Toolbar_ThrowLines")->boundValue(), QVariant(true));
  EXPECT_EQ(speaker.findProperty("Toolbar_LinkViews")->boundValue(), QVariant(false));
}

TEST(ToolBarControlTest, LinkingHidesTheSideZoomAndSetsTheTooltips) {
  PlacedToolBar plan(TabUtil::Speaker, ToolBarControl::PlanView);
  PlacedToolBar side(TabUtil::Speaker, ToolBarControl::SideView);
  RecordingListener listener;
  plan.bar.setPropertyEventListener(&listener);
  side.bar.setPropertyEventListener(&listener);
  auto* planLink = qobject_cast<QAbstractButton*>(plan.widget("Toolbar_LinkViews"));
  ASSERT_NE(planLink, nullptr);
  EXPECT_EQ(planLink->toolTip(), "Unlink zoom");  // as built, before any value

  // A click links: the click reaches the listener with the new value.
  planLink->click();
  ASSERT_EQ(listener.events.size(), 1u);
  EXPECT_EQ(listener.events[0].event, PropertyValueChanged);
  EXPECT_EQ(listener.events[0].name, "Toolbar_LinkViews");
  EXPECT_EQ(listener.events[0].value, QVariant(true));
  EXPECT_EQ(planLink->toolTip(), "Unlink zoom");
  EXPECT_TRUE(plan.widget("Toolbar_SliderPlan")->isVisibleTo(&plan.frame));  // only the side bar hides

  // The page mirrors the value into the side bar: no event, slider and button hidden.
  side.bar.updateBoundPropertyValue("Toolbar_LinkViews", true);
  EXPECT_EQ(listener.events.size(), 1u);
  EXPECT_EQ(side.bar.findProperty("Toolbar_LinkViews")->boundValue(), QVariant(true));
  EXPECT_EQ(side.visible(), std::set<std::string>{});
  EXPECT_EQ(side.widget("Toolbar_LinkViews")->toolTip(), "Unlink zoom");

  // Unlinking from the plan bar, mirrored again, brings them back.
  planLink->click();
  EXPECT_EQ(listener.events.back().value, QVariant(false));
  EXPECT_EQ(planLink->toolTip(), "Link zoom");
  side.bar.updateBoundPropertyValue("Toolbar_LinkViews", false);
  EXPECT_EQ(side.visible(), (std::set<std::string>{"Toolbar_SliderSide", "Toolbar_LinkViews"}));
  EXPECT_EQ(side.widget("Toolbar_LinkViews")->toolTip(), "Link zoom");
  EXPECT_EQ(listener.events.size(), 2u);
}

TEST(ToolBarControlTest, OtherEventsPassOnUnchanged) {
  ToolBarControl side(TabUtil::Venue, ToolBarControl::SideView);
  RecordingListener listener;
  side.setPropertyEventListener(&listener);
  side.onBoundPropertyChanged(PropertyValuePreview, "Toolbar_SliderSide", 42);
  side.onBoundPropertyChanged(PropertyFocusGained, "Toolbar_SliderSide", QVariant());
  // A focus event of the link button is no link change.
  side.onBoundPropertyChanged(PropertyFocusGained, "Toolbar_LinkViews", true);
  ASSERT_EQ(listener.kinds(), (std::vector<int>{3, 1, 1}));
  EXPECT_EQ(listener.events[0].value, QVariant(42));
  EXPECT_FALSE(side.findProperty("Toolbar_SliderSide")->getWidget()->isHidden());
  // A slider the user moves reports its value.
  side.findProperty("Toolbar_SliderSide")->getWidget()->findChild<QSlider*>()->setValue(30);
  ASSERT_FALSE(listener.events.empty());
  EXPECT_EQ(listener.events.back().name, "Toolbar_SliderSide");
}

// The position may arrive before the page has placed its right tool bar; that must not
// open the bar as a window of its own, and the bar must still follow the position once
// it is placed.
TEST(ToolBarControlTest, RightBarTakesThePositionBeforeItIsPlacedWithoutOpeningAWindow) {
  for (const auto position : {UiTypes::Right, UiTypes::Top}) {
    ToolBarControl bar(TabUtil::Speaker, ToolBarControl::Right);
    bar.onToolbarPositionChanged(position);
    EXPECT_FALSE(bar.getWidget()->isVisible());
    QWidget host;
    host.show();
    auto* layout = new QVBoxLayout(&host);
    layout->addWidget(bar.getWidget());
    QCoreApplication::processEvents();  // a layout shows a new child on the next pass
    EXPECT_EQ(bar.getWidget()->isVisible(), position == UiTypes::Right);
    EXPECT_FALSE(bar.getWidget()->isWindow());
    bar.getWidget()->setParent(nullptr);
  }
}

}  // namespace
}  // namespace vornsys
