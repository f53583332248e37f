#pragma once

#include <QString>
#include <QVariant>

#include "src/views/Tabs/BaseComponents/PropertyValueType.h"

namespace vornsys {

// Receives the edits of an entity list (its row controls and its properties panel),
// addressed to the entity they were made for.
class IEntityChangeListener {
 public:
  virtual void onSelectedPropertyChanged(unsigned long long id, QString const& fieldName,
                                         PropertyValueType const& type, QVariant const& value) = 0;
  virtual void onSelectedPropertyFocusChanged(unsigned long long id, QString const& fieldName, bool hasFocus) = 0;

 protected:
  ~IEntityChangeListener() = default;
};

}  // namespace vornsys
