#pragma once

#include <QString>
#include <QVariant>

#include "src/views/GridControl/BoundPropertyEvent.h"

namespace vornsys {

// Receives the value, focus and preview events of bindable properties (edit path).
class IBindablePropertyEventListener {
 public:
  virtual ~IBindablePropertyEventListener() = default;
  virtual void onBoundPropertyChanged(BoundPropertyEvent event, const QString& boundName, const QVariant& value) = 0;
};

}  // namespace vornsys
