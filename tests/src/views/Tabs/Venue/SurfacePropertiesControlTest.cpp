// The surface panel: the corner fields follow the rotation (typed only at right angles)
// and never come back on while the surface is locked; the shape of the panel as built.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <cmath>
#include <list>

#include "src/views/GridControl/BindableProperty.h"
#include "src/views/GridControl/LineEditPropertyImpl.h"
#include "src/views/GridControl/PropertyFieldId.h"
#include "src/views/Tabs/BaseComponents/EntitySelectionControl.h"
#include "src/views/Tabs/BaseComponents/EntitySelectionData.h"
#include "src/views/Tabs/BaseComponents/IEntityChangeListener.h"
#include "src/views/Tabs/Venue/SurfacePropertiesControl.h"
#include "tests/src/views/GridControl/RecordingListener.h"

namespace vornsys {
namespace {

using testing::RecordingListener;

const double kPi = std::acos(-1.0);

const char* const kCorners[] = {"Quad_P1X", "Quad_P1Y", "Quad_P1Z", "Quad_P2X", "Quad_P2Y", "Quad_P2Z",
                                "Quad_P3X", "Quad_P3Y", "Quad_P3Z", "Quad_P4X", "Quad_P4Y", "Quad_P4Z"};

// How many of the twelve corner fields are enabled.
int EnabledCorners(const SurfacePropertiesControl& panel) {
  int count = 0;
  for (const char* name : kCorners) count += panel.findProperty(name)->getWidget()->isEnabled() ? 1 : 0;
  return count;
}

struct RotationCase {
  const char* label;
  double rotation;
  bool cornersEnabled;
};

const RotationCase kRotations[] = {
    {"0", 0.0, true},
    {"pi/2", kPi / 2, true},
    {"-pi/2", -kPi / 2, true},
    {"pi", kPi, true},
    {"3pi/2", 3 * kPi / 2, true},
    {"2pi", 2 * kPi, true},
    {"pi/2 - 5e-6", kPi / 2 - 5e-6, true},
    {"pi/2 + 5e-6", kPi / 2 + 5e-6, true},
    {"-pi/2 - 5e-6", -kPi / 2 - 5e-6, true},
    {"pi/2 + 2e-5", kPi / 2 + 2e-5, false},
    {"0.5", 0.5, false},
    {"pi/4", kPi / 4, false},
    {"-0.5", -0.5, false},
};

TEST(SurfacePropertiesControlTest, CornersAreEditableOnlyAtRightAngles) {
  SurfacePropertiesControl panel;
  EXPECT_EQ(EnabledCorners(panel), 12);  // as built
  for (const RotationCase& c : kRotations) {
    SCOPED_TRACE(c.label);
    // Pushed from the model: start from the opposite state each time.
    panel.enablePoints(c.cornersEnabled ? 0.5 : 0.0);
    panel.updateBoundPropertyValue("Quad_Rotation", c.rotation);
    EXPECT_EQ(EnabledCorners(panel), c.cornersEnabled ? 12 : 0);
    EXPECT_EQ(panel.areP1ThroughP4Enabled(), c.cornersEnabled);
    // Committed by the user through the rotation field.
    panel.enablePoints(c.cornersEnabled ? 0.5 : 0.0);
    panel.findProperty("Quad_Rotation")->setBoundValue(c.rotation, true);
    EXPECT_EQ(EnabledCorners(panel), c.cornersEnabled ? 12 : 0);
  }
}

TEST(SurfacePropertiesControlTest, OnlyCommittedOrPushedRotationsApplyTheRule) {
  SurfacePropertiesControl panel;
  RecordingListener listener;
  panel.setPropertyEventListener(&listener);
  panel.updateBoundPropertyValue("Quad_Rotation", 0.5);
  ASSERT_FALSE(panel.areP1ThroughP4Enabled());
  EXPECT_TRUE(listener.events.empty());  // a pushed value raises nothing
  // Focus and preview events pass on but change nothing; nor do corner values.
  panel.onBoundPropertyChanged(PropertyFocusGained, "Quad_Rotation", 0.0);
  panel.onBoundPropertyChanged(PropertyValuePreview, "Quad_Rotation", 0.0);
  panel.updateBoundPropertyValue("Quad_P1X", 3.0);
  panel.onBoundPropertyChanged(PropertyValueChanged, "Quad_P2Y", 0.0);
  EXPECT_FALSE(panel.areP1ThroughP4Enabled());
  EXPECT_EQ(listener.kinds(), (std::vector<int>{1, 3, 0}));
  EXPECT_DOUBLE_EQ(panel.findProperty("Quad_P1X")->boundValue().toDouble(), 3.0);
}

// The listener hears the committed rotation before the corners change.
TEST(SurfacePropertiesControlTest, TheEditReachesTheListenerBeforeTheRuleRuns) {
  struct Observer : IBindablePropertyEventListener {
    void onBoundPropertyChanged(BoundPropertyEvent, const QString& name, const QVariant&) override {
      if (name == "Quad_Rotation") cornersAtEvent = panel->areP1ThroughP4Enabled();
    }
    SurfacePropertiesControl* panel = nullptr;
    bool cornersAtEvent = false;
  } observer;
  SurfacePropertiesControl panel;
  observer.panel = &panel;
  panel.setPropertyEventListener(&observer);
  panel.findProperty("Quad_Rotation")->setBoundValue(0.5, true);
  EXPECT_TRUE(observer.cornersAtEvent);
  EXPECT_FALSE(panel.areP1ThroughP4Enabled());
}

class NoChanges : public IEntityChangeListener {
 public:
  void onSelectedPropertyChanged(unsigned long long, QString const&, PropertyValueType const&,
                                 QVariant const&) override {}
  void onSelectedPropertyFocusChanged(unsigned long long, QString const&, bool) override {}
};

// A locked surface's panel is disabled by the list; pushing the surface's values (its
// rotation among them) must not enable the corners again, and unlocking at an oblique
// rotation must not enable them either.
TEST(SurfacePropertiesControlTest, LockedSurfaceKeepsItsCornersDisabled) {
  SurfacePropertiesControl panel;
  NoChanges changes;
  EntitySelectionControl list(TabUtil::Venue, "VenueTab");
  list.setEntityChangeListener(&changes);
  list.setBoundProperties(&panel);
  list.addEntity(7, "Stage", false, true, true, Qt::gray, false);

  list.setSelectedEntities({7});
  ASSERT_FALSE(panel.findProperty("Quad_P0X")->getWidget()->isEnabled());
  for (const double rotation : {0.0, kPi / 2, kPi}) {
    panel.updateBoundPropertyValue("Quad_Rotation", rotation);
    EXPECT_EQ(EnabledCorners(panel), 0) << rotation;
  }

  // Unlocked at a right angle: everything editable again.
  list.findRowData(EntitySelectionControl::Id{7})->lockToggle()->setBoundValue(false, true);
  EXPECT_TRUE(panel.findProperty("Quad_P0X")->getWidget()->isEnabled());
  EXPECT_EQ(EnabledCorners(panel), 12);

  // Locked and unlocked again at an oblique rotation: the rest comes back, the corners not.
  panel.updateBoundPropertyValue("Quad_Rotation", 0.5);
  list.findRowData(EntitySelectionControl::Id{7})->lockToggle()->setBoundValue(true, true);
  EXPECT_FALSE(panel.findProperty("Quad_P0X")->getWidget()->isEnabled());
  list.findRowData(EntitySelectionControl::Id{7})->lockToggle()->setBoundValue(false, true);
  EXPECT_TRUE(panel.findProperty("Quad_P0X")->getWidget()->isEnabled());
  EXPECT_EQ(EnabledCorners(panel), 0);
}

TEST(SurfacePropertiesControlTest, BuiltWithItsFieldsRangesAndEarHeightSwitchOn) {
  SurfacePropertiesControl panel;
  RecordingListener listener;
  panel.setPropertyEventListener(&listener);
  EXPECT_EQ(panel.getWidget()->objectName(), "SurfacePropertiesControl");
  EXPECT_EQ(panel.findProperty("Quad_ListenerHeightEnabled")->boundValue(), QVariant(true));
  EXPECT_EQ(panel.findProperty("Quad_ListenerHeightEnabled")->getWidget()->toolTip(), "Show/hide ear height line");
  // Each field clamps to its own range (model units: metres, radians).
  struct Range {
    const char* name;
    LineEditUnitType unit;
    double low, high;
  } ranges[] = {
      {"Quad_P0X", LineEditLength, -1000, 1000},      {"Quad_P4Z", LineEditLength, -1000, 1000},
      {"Quad_FrontWidth", LineEditLength, 0, 300},    {"Quad_BackWidth", LineEditLength, 0, 300},
      {"Quad_BackDepth", LineEditLength, 0, 300},     {"Quad_BackHeight", LineEditLength, -100, 100},
      {"Quad_ListenerHeight", LineEditLength, 0, 10}, {"Quad_Rotation", LineEditAngle, -6.28319, 6.28319},
  };
  for (const Range& r : ranges) {
    BindableProperty* field = panel.findProperty(r.name);
    ASSERT_NE(field, nullptr) << r.name;
    auto* edit = dynamic_cast<LineEditPropertyImpl*>(field->getWidget());
    ASSERT_NE(edit, nullptr) << r.name;
    EXPECT_EQ(edit->unitType(), r.unit) << r.name;
    EXPECT_EQ(edit->min(), r.low) << r.name;
    EXPECT_EQ(edit->max(), r.high) << r.name;
    EXPECT_EQ(edit->maxLength(), 50) << r.name;
    EXPECT_EQ(field->getWidget()->size(), QSize(95, 20)) << r.name;
  }
  EXPECT_TRUE(listener.events.empty());
  int count = 0;
  for (int id = 7; id <= 28; ++id)
    count += panel.findProperty(PropertyFieldId::ItemString(PropertyFieldId::FieldId(id))) ? 1 : 0;
  EXPECT_EQ(count, 22);
  // Row labels as the user reads them.
  QStringList texts;
  for (QLabel* label : panel.getWidget()->findChildren<QLabel*>()) texts << label->text();
  for (const char* text :
       {"P0:", "Front:", "Back:", "Rotation:", "P1:", "P4:", "Ear Height:", "Width", "Depth", "Height"}) {
    EXPECT_TRUE(texts.contains(text)) << text;
  }
}

}  // namespace
}  // namespace vornsys
