#pragma once

namespace vornsys {

// What a line edit holds. The model keeps SI units (metres, kilograms, degrees Celsius,
// radians); the field shows metric or imperial units per the user's unit settings.
enum LineEditUnitType : int {
  LineEditText = 0,         // free text, the value is a QString
  LineEditNumber = 1,       // plain number, no unit label
  LineEditLevel = 2,        // dB
  LineEditPercentage = 3,   // %
  LineEditLength = 4,       // metres, shown in m or ft
  LineEditAngle = 5,        // radians, always shown in degrees
  LineEditTemperature = 6,  // degrees Celsius, shown in C or F
  LineEditMass = 7,         // kilograms, shown in kg or lbs
  LineEditTime = 8          // milliseconds
};

}  // namespace vornsys
