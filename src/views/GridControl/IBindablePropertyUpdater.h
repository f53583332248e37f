#pragma once

#include <QString>
#include <QVariant>

namespace vornsys {

// Shows a model value in the property of that name without raising an event (way back).
class IBindablePropertyUpdater {
 public:
  virtual ~IBindablePropertyUpdater() = default;
  virtual void updateBoundPropertyValue(const QString& boundName, const QVariant& value) = 0;
};

}  // namespace vornsys
