#pragma once

namespace vornsys {

// The kind of widget behind a bindable property, fixed when the property is built.
// 7 is unused; the property constructor builds a toggle switch for 7 and any other
// value not listed, so the enumeration keeps int as its underlying type.
enum BindablePropertyType : int {
  ColorPickerProperty = 0,
  IconProperty = 1,
  TabProperty = 2,
  ComboBoxProperty = 3,
  LineEditProperty = 4,
  MultiLineEditProperty = 5,
  ToggleSwitchProperty = 6,
  SliderProperty = 8
};

}  // namespace vornsys
