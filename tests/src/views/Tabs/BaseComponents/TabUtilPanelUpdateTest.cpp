/*
 * Checks that TabUtil::handleUpdateBoundPropertyValue changes only fields a panel binds and raises
 * no event, with EventCounter as the panel's listener; a field the panel lacks and a null panel
 * must both leave the panel as it was.
 */
#include <gtest/gtest.h>

#include <vector>

#include "src/views/Tabs/BaseComponents/TabUtil.h"
#include "tests/src/views/Tabs/BaseComponents/TestPanel.h"

namespace vornsys {
namespace {

class EventCounter : public IBindablePropertyEventListener {
 public:
  void onBoundPropertyChanged(BoundPropertyEvent event, const QString& name, const QVariant&) override {
    // Records only the property name, which is enough to tell whether any event arrived at all.
    events.push_back(name);
  }
  std::vector<QString> events;
};

TEST(TabUtil, PanelUpdatesReachOnlyFieldsThePanelShowsAndRaiseNoEvent) {
  testing::TestPanel panel;
  EventCounter listener;
  panel.setPropertyEventListener(&listener);

  TabUtil::handleUpdateBoundPropertyValue(&panel, "Quad_ListenerHeightEnabled", true);
  EXPECT_EQ(panel.findProperty("Quad_ListenerHeightEnabled")->boundValue(), true);
  TabUtil::handleUpdateBoundPropertyValue(&panel, "Spl_Freq", 1000.0);  // not on this panel
  TabUtil::handleUpdateBoundPropertyValue(nullptr, "Entity_Name", "Hall");
  // The "Hall" sent to a null panel never reaches this one, so Entity_Name keeps its empty
  // starting value.
  EXPECT_EQ(panel.name(), QVariant(QString()));
  EXPECT_TRUE(listener.events.empty());
}

}  // namespace
}  // namespace vornsys
