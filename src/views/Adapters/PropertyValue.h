#pragma once

#include <QColor>
#include <QString>
#include <QVariant>

#include "src/views/Tabs/BaseComponents/PropertyValueType.h"

namespace vornsys {

// The typed value of one edit from an entity list or a properties panel; only the member
// named by the edit's value type is taken from the variant.
struct PropertyValue {
  bool boolValue = false;
  QColor colorValue = QColor(Qt::yellow);
  double doubleValue = 0.0;
  int intValue = 0;
  QString stringValue;
};

PropertyValue PropertyValueFromVariant(PropertyValueType type, QVariant const& value);

}  // namespace vornsys
