// The property object and its factories: the widget built per kind, configuration
// passed through, failures reported as a plain exception with the reason in the log.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "src/views/GridControl/BindableProperty.h"
#include "src/views/GridControl/IconRenderer.h"
#include "src/views/GridControl/MyPropertyButton.h"
#include "tests/src/views/GridControl/LogCapture.h"
#include "tests/src/views/GridControl/RecordingListener.h"

namespace vornsys {
namespace {

using testing::LogCapture;
using testing::RecordingListener;

// Runs a factory that must fail: true when it threw a plain std::exception (not the
// reason itself) and the reason reached the log.
template <typename Factory>
bool FailsWithLoggedReason(Factory factory, const QString& reason) {
  // Collects log lines from before the factory runs, so a reason logged while it throws is caught.
  LogCapture log;
  try {
    // A factory that returns instead of throwing has its object freed here, and the check falls
    // through to false.
    delete factory();
  } catch (const std::logic_error&) {
    return false;  // the reason must not leak to the caller
  } catch (const std::exception&) {
    // Passes only if the reason then shows up in the log; it is waited for rather than read at
    // once.
    return log.waitFor(reason);
  }
  return false;
}

TEST(BindablePropertyFactories, EachKindBuildsItsWidget) {
  struct Case {
    BindableProperty* property;
    BindablePropertyType type;
    const char* widgetClass;
  };
  // The factory picks both the bound type and the implementation class; the two properties built
  // from bare numbers with no factory of their own still come out as toggle switches.
  const Case cases[] = {
      {BindableProperty::createColorPickerButton("Entity_Color"), ColorPickerProperty,
       "vornsys::ColorPickerPropertyImpl"},
      {BindableProperty::createIconButton("Toolbar_Undo", IconRenderer(), false, QKeySequence()), IconProperty,
       "vornsys::IconPropertyImpl"},
      {BindableProperty::createTabButton("TabVenue", "VENUE", IconRenderer(), QKeySequence()), TabProperty,
       "vornsys::TabPropertyImpl"},
      {BindableProperty::createComboBox("Spl_Freq"), ComboBoxProperty, "vornsys::ComboBoxPropertyImpl"},
      {BindableProperty::createLineEdit("Cluster_Gain", LineEditLevel, 50, -60, 0, 1), LineEditProperty,
       "vornsys::LineEditPropertyImpl"},
      {BindableProperty::createMultiLineEdit("Beam_Comments", 50), MultiLineEditProperty,
       "vornsys::MultiLineEditPropertyImpl"},
      {BindableProperty::createSlider("Toolbar_SliderPlan", 1, 100), SliderProperty, "vornsys::SliderPropertyImpl"},
      {BindableProperty::createToggleSwitch("AirAbsorb", "OFF", "ON"), ToggleSwitchProperty,
       "vornsys::ToggleSwitchPropertyImpl"},
      {new BindableProperty(BindablePropertyType(7), "Seven"), ToggleSwitchProperty,
       "vornsys::ToggleSwitchPropertyImpl"},
      {new BindableProperty(BindablePropertyType(42), "FortyTwo"), ToggleSwitchProperty,
       "vornsys::ToggleSwitchPropertyImpl"},
  };
  for (const Case& c : cases) {
    // Owns each property, so it is freed even when an expectation below fails.
    std::unique_ptr<BindableProperty> property(c.property);
    EXPECT_EQ(property->boundType(), c.type) << c.widgetClass;
    EXPECT_STREQ(property->getWidget()->metaObject()->className(), c.widgetClass);
    // The widget takes the bound name as its object name, which is how panels and tests find it,
    // and it has no parent until it is placed.
    EXPECT_EQ(property->getWidget()->objectName(), property->boundName());
    EXPECT_EQ(property->getWidget()->parent(), nullptr);
  }
}

TEST(BindablePropertyFactories, ConfigurationReachesTheWidget) {
  std::unique_ptr<BindableProperty> gain(
      BindableProperty::createLineEdit("Cluster_Gain", LineEditLevel, 50, -60, 0, 1));
  // Precision 1 shows -12.345 as -12.3.
  gain->setBoundValue(-12.345, false);
  EXPECT_EQ(gain->getWidget()->findChild<QLineEdit*>()->text(), "-12.3");
  EXPECT_EQ(gain->getWidget()->findChild<QLineEdit*>()->maxLength(), 50);

  std::unique_ptr<BindableProperty> slider(BindableProperty::createSlider("Toolbar_SliderPlan", 1, 100));
  // 500 lies above the slider's range of 1 to 100 and is clamped to 100.
  slider->setBoundValue(500, false);
  EXPECT_EQ(slider->boundValue(), QVariant(100));

  std::unique_ptr<BindableProperty> link(
      BindableProperty::createIconButton("Toolbar_LinkViews", IconRenderer(), true, QKeySequence("Ctrl+L")));
  auto* button = qobject_cast<QPushButton*>(link->getWidget());
  EXPECT_TRUE(button->isCheckable());
  EXPECT_EQ(button->shortcut(), QKeySequence("Ctrl+L"));

  std::unique_ptr<BindableProperty> units(
      BindableProperty::createToggleSwitch("MeasurementUnits", "Metric (m/kg)", "Imperial (ft/lbs)"));
  // A new switch shows its OFF label, the first of the two, as its display value.
  EXPECT_EQ(units->getWidget()->property("squish_display_value"), QVariant("Metric (m/kg)"));

  // createButton returns a plain MyPropertyButton, named and labelled by its arguments and
  // unparented.
  std::unique_ptr<MyPropertyButton> reset(BindableProperty::createButton("Reset", "Reset", true));
  EXPECT_EQ(reset->objectName(), "Reset");
  EXPECT_EQ(reset->text(), "Reset");
  EXPECT_TRUE(reset->isCheckable());
  EXPECT_EQ(reset->parent(), nullptr);
}

// One invalid argument per call: a zero maximum length, a minimum of 10 above a maximum of 0,
// precision -1, a slider whose minimum equals its maximum (equal fails as well as greater), an
// empty OFF label, an empty name and an empty button text.
TEST(BindablePropertyFactories, FailuresThrowPlainAndLogTheReason) {
  EXPECT_TRUE(
      FailsWithLoggedReason([] { return BindableProperty::createLineEdit("Gain", LineEditLevel, 0, -60, 0, 1); },
                            "Max length must be greater than 0"));
  EXPECT_TRUE(
      FailsWithLoggedReason([] { return BindableProperty::createLineEdit("Gain", LineEditLevel, 50, 10, 0, 1); },
                            "Max must be greater than min"));
  EXPECT_TRUE(
      FailsWithLoggedReason([] { return BindableProperty::createLineEdit("Gain", LineEditLevel, 50, 0, 10, -1); },
                            "Precision must be greater than or equal to 0"));
  EXPECT_TRUE(FailsWithLoggedReason([] { return BindableProperty::createSlider("Zoom", 5, 5); },
                                    "min is greater than or equal to max"));
  EXPECT_TRUE(FailsWithLoggedReason([] { return BindableProperty::createToggleSwitch("Switch", "", "ON"); },
                                    "OFF label was empty"));
  EXPECT_TRUE(FailsWithLoggedReason([] { return BindableProperty::createComboBox(""); },
                                    "Expected string variable was empty"));
  EXPECT_TRUE(FailsWithLoggedReason([] { return BindableProperty::createMultiLineEdit("Notes", 0); },
                                    "Max length must be greater than 0"));
  EXPECT_TRUE(FailsWithLoggedReason([] { return BindableProperty::createButton("Reset", "", false); },
                                    "Expected string variable was empty"));
}

TEST(BindablePropertyFactories, OptionsAndSelectionOnlyWhereTheKindHasThem) {
  LogCapture log;
  std::unique_ptr<BindableProperty> combo(BindableProperty::createComboBox("Spl_Mode"));
  // Options given to a combo box select the first one as its value.
  BindableProperty::setComboBoxOptions(combo.get(), {"Octave", "Third octave"});
  EXPECT_EQ(combo->boundValue(), QVariant("Octave"));

  std::unique_ptr<BindableProperty> edit(
      BindableProperty::createLineEdit("Quad_P0X", LineEditLength, 50, -100, 100, 2));
  edit->setBoundValue(1.0, false);
  // On a line edit the call is refused: the value stays 1.0 and a message is logged.
  BindableProperty::setComboBoxOptions(edit.get(), {"A"});
  EXPECT_EQ(edit->boundValue(), QVariant(1.0));
  EXPECT_TRUE(log.waitFor("Non-combo box bindable property specified"));
  log.settle();
  // Counted after settle, so the check is that exactly one such line was logged, not one per
  // option.
  EXPECT_EQ(log.count("Non-combo box bindable property specified"), 1);

  std::unique_ptr<BindableProperty> tab(
      BindableProperty::createTabButton("TabVenue", "VENUE", IconRenderer(), QKeySequence()));
  BindableProperty::setSelected(tab.get(), true);  // selects it; nothing logged
  // A line edit has no selection, so the call logs a message naming setSelected.
  BindableProperty::setSelected(edit.get(), true);
  EXPECT_TRUE(log.waitFor("setSelected"));
}

TEST(BindablePropertyFactories, PropertyForwardsValueFocusAndListener) {
  std::unique_ptr<BindableProperty> edit(
      BindableProperty::createLineEdit("Cluster_Delay", LineEditTime, 50, 0, 1000, 2));
  RecordingListener listener;
  edit->setPropertyEventListener(&listener);
  // True reports the change: one event of kind 0 carrying the new value and the property's name.
  edit->setBoundValue(12.5, true);
  ASSERT_EQ(listener.kinds(), (std::vector<int>{0}));
  EXPECT_EQ(listener.events[0].value, QVariant(12.5));
  EXPECT_EQ(listener.events[0].name, "Cluster_Delay");
  // Disabling with the second flag set disables the widget but leaves this line edit's value at
  // 12.5.
  edit->setBoundPropertyEnabled(false, true);
  EXPECT_FALSE(edit->getWidget()->isEnabled());
  EXPECT_EQ(edit->boundValue(), QVariant(12.5));
}

}  // namespace
}  // namespace vornsys
