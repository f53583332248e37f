/*
 * Builds a property grid with one widget per named field. bindProperties creates and binds line
 * edits, combo boxes, toggle switches and one multi-line edit. setupUi then looks each name of
 * kNames up among the bound properties and places its widget in column 0, one row each. The
 * constructor must bind before laying out, because setupUi finds only properties that are already
 * bound. value reads a field's bound value back by name.
 */
#pragma once

#include <QStringList>

#include "src/views/GridControl/BindableProperty.h"
#include "src/views/GridControl/BoundPropertiesGrid.h"
#include "src/views/GridControl/LineEditUnitType.h"

namespace vornsys::testing {

// An array panel as the SPEAKERS / ANALYSIS page attaches one: every field the adapter
// reads or fills, built from the toolkit's real widgets, one per row.
class ArrayPanel : public BoundPropertiesGrid {
 public:
  ArrayPanel() : BoundPropertiesGrid("ArrayPanel") {
    bindProperties();
    setupUi();
  }

  void bindProperties() override {
    // Each line edit gets the given unit and the bounds low to high. The other two arguments are
    // the same for every field.
    auto line = [this](const char* name, LineEditUnitType unit, double low, double high) {
      bindProperty(BindableProperty::createLineEdit(name, unit, 30, low, high, 6));
    };
    auto combo = [this](const char* name, QStringList const& options) {
      BindableProperty* property = BindableProperty::createComboBox(name);
      BindableProperty::setComboBoxOptions(property, options);
      bindProperty(property);
    };
    // Every toggle switch shows Off and On as its two states.
    auto toggle = [this](const char* name) { bindProperty(BindableProperty::createToggleSwitch(name, "Off", "On")); };
    const double pi = 3.141592653589793;
    line("Entity_Name", LineEditText, 0, 1);
    bindProperty(BindableProperty::createMultiLineEdit("Beam_Comments", 500));
    for (const char* name : {"Entity_Transparency", "Entity_Visibility", "Entity_Lock", "Entity_Mute",
                             "Beam_BeamSelection", "Beam_Smoothing1", "Beam_Smoothing2"}) {
      toggle(name);
    }
    combo("Beam_Modules", {"1", "2", "3"});
    combo("Beam_Beams", {"Single", "Dual (Dante)"});
    combo("Beam_Manual1", {"Steer / Spread", "Flat Floor", "Raked Floor"});
    combo("Beam_Manual2", {"Steer / Spread", "Flat Floor", "Raked Floor"});
    for (const char* name : {"Beam_PosX", "Beam_PosY", "Beam_TopPosition", "Beam_CenterPosition", "Beam_BottomPosition"}) {
      line(name, LineEditLength, -1000, 1000);
    }
    for (const char* name : {"Beam_TopRearDistance1", "Beam_BottomFrontDistance1", "Beam_TopRearDistance2",
                             "Beam_BottomFrontDistance2"}) {
      line(name, LineEditLength, 0, 5000);
    }
    for (const char* name : {"Beam_YawPosition", "Beam_PitchPosition", "Beam_TopRearAngle1", "Beam_BottomFrontAngle1",
                             "Beam_TopRearAngle2", "Beam_BottomFrontAngle2", "Beam_SteeringAngle1",
                             "Beam_SteeringAngle2", "Beam_SpreadingAngle1", "Beam_SpreadingAngle2"}) {
      // Angle fields accept -2π to 2π, one full turn either way.
      line(name, LineEditAngle, -2 * pi, 2 * pi);
    }
    for (const char* name : {"Cluster_Gain", "Beam_MainGain1", "Beam_MainGain2"}) line(name, LineEditLevel, -100, 100);
    line("Cluster_Delay", LineEditTime, 0, 1000);
  }

  void setupUi() override {
    int row = 0;
    for (const char* name : kNames) {
      // A name with no bound property is skipped without using a row, so the rows stay
      // consecutive.
      if (BindableProperty* property = findProperty(name)) addWidget(property->getWidget(), row++, 0, 1, 1, Qt::AlignLeft);
    }
  }

  // The name must be bound, because the lookup result is used without a check.
  QVariant value(const char* name) const { return findProperty(name)->boundValue(); }

 private:
  // Gives the row order. It lists the same 36 fields that bindProperties binds: 2 text fields, 7
  // toggles, 4 combos, 9 lengths, 10 angles, 3 levels and 1 time. So rows run from 0 to 35.
  static constexpr const char* kNames[] = {
      "Entity_Name", "Beam_Comments", "Entity_Transparency", "Entity_Visibility", "Entity_Lock", "Entity_Mute",
      "Beam_BeamSelection", "Beam_Smoothing1", "Beam_Smoothing2", "Beam_Modules", "Beam_Beams", "Beam_Manual1",
      "Beam_Manual2", "Beam_PosX", "Beam_PosY", "Beam_TopPosition", "Beam_CenterPosition", "Beam_BottomPosition",
      "Beam_TopRearDistance1", "Beam_BottomFrontDistance1", "Beam_TopRearDistance2", "Beam_BottomFrontDistance2",
      "Beam_YawPosition", "Beam_PitchPosition", "Beam_TopRearAngle1", "Beam_BottomFrontAngle1", "Beam_TopRearAngle2",
      "Beam_BottomFrontAngle2", "Beam_SteeringAngle1", "Beam_SteeringAngle2", "Beam_SpreadingAngle1",
      "Beam_SpreadingAngle2", "Cluster_Gain", "Beam_MainGain1", "Beam_MainGain2", "Cluster_Delay"};
};

}  // namespace vornsys::testing
