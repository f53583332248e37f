#pragma once

namespace vornsys {

// Type tag of a value handed to the entity and property listeners.
enum PropertyValueType : int {
  PropertyValueBool = 0,
  PropertyValueColor = 1,
  PropertyValueDouble = 2,
  PropertyValueInt = 3,
  PropertyValueText = 4,
};

}  // namespace vornsys
