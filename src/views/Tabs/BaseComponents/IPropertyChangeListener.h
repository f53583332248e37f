#pragma once

#include <QString>
#include <QVariant>

#include "src/views/Tabs/BaseComponents/PropertyValueType.h"

namespace vornsys {

// Value and focus events of properties, with the value's type tag.
class IPropertyChangeListener {
 public:
  virtual void onPropertyChanged(QString const& key, PropertyValueType const& type, QVariant const& value) = 0;
  virtual void onFocusChanged(QString const& key, bool hasFocus) = 0;

 protected:
  ~IPropertyChangeListener() = default;
};

}  // namespace vornsys
