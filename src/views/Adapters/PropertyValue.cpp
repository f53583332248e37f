/*
 * A variant is converted into a PropertyValue by filling only the member its type names, and the
 * other members keep their defaults. A variant that cannot convert to QColor gives an invalid
 * color, not the default yellow.
 */
#include "src/views/Adapters/PropertyValue.h"

namespace vornsys {

PropertyValue PropertyValueFromVariant(PropertyValueType type, QVariant const& value) {
  PropertyValue result;
  switch (type) {
    case PropertyValueBool:
      result.boolValue = value.toBool();
      break;
    case PropertyValueColor:
      if (value.canConvert<QColor>()) {
        result.colorValue = value.value<QColor>();
      } else {
        result.colorValue = QColor();
      }
      break;
    case PropertyValueDouble:
      result.doubleValue = value.toDouble();
      break;
    case PropertyValueInt:
      result.intValue = value.toInt();
      break;
    case PropertyValueText:
      result.stringValue = value.toString();
      break;
  }
  return result;
}

}  // namespace vornsys
