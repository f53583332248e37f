#pragma once

namespace vornsys {

// What a bindable property reports to its listener.
enum BoundPropertyEvent : int {
  PropertyValueChanged = 0,  // a value was committed; carries the property's bound value
  PropertyFocusGained = 1,   // carries an empty QVariant
  PropertyFocusLost = 2,     // carries an empty QVariant
  PropertyValuePreview = 3,  // a combo option is highlighted; carries its text
  PropertyTypingStarted = 4  // the first keystroke of typing in a field; carries an empty QVariant
};

}  // namespace vornsys
