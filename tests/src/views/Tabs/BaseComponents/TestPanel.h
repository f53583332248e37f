/*
 * A small BoundPropertiesGrid with two fields, the one-line text field Entity_Name and the Off/On
 * toggle Quad_ListenerHeightEnabled, each in its own row of column 0; enabled and name read back
 * the switch's enabled state and the name's bound value.
 */
#pragma once

#include "src/views/GridControl/BindableProperty.h"
#include "src/views/GridControl/BoundPropertiesGrid.h"
#include "src/views/GridControl/LineEditUnitType.h"

namespace vornsys::testing {

// A properties panel like the pages attach: the name of the shown entity and one switch.
class TestPanel : public BoundPropertiesGrid {
 public:
  // Binding has to come first, because setupUi looks each widget up by its field name, and the
  // field exists only once bindProperties has run.
  TestPanel() : BoundPropertiesGrid("TestPanel") {
    bindProperties();
    setupUi();
  }
  void bindProperties() override {
    bindProperty(BindableProperty::createLineEdit("Entity_Name", LineEditText, 50, 0, 1, 0));
    bindProperty(BindableProperty::createToggleSwitch("Quad_ListenerHeightEnabled", "Off", "On"));
  }
  void setupUi() override {
    addWidget(findProperty("Entity_Name")->getWidget(), 0, 0, 1, 1, Qt::AlignLeft);
    addWidget(findProperty("Quad_ListenerHeightEnabled")->getWidget(), 1, 0, 1, 1, Qt::AlignLeft);
  }
  bool enabled() const { return findProperty("Quad_ListenerHeightEnabled")->getWidget()->isEnabled(); }
  QVariant name() const { return findProperty("Entity_Name")->boundValue(); }
};

}  // namespace vornsys::testing
