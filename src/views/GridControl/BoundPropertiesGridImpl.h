#pragma once

#include <QFrame>
#include <QString>
#include <map>
#include <vector>

#include "src/data/Settings/UiTypes.h"

namespace vornsys {

class BindableProperty;
class IBindablePropertyEventListener;

// The widget side of a property panel: a frame with a grid layout that owns the panel's
// bound properties and the labels, lines and break labels made for it. Properties and
// made widgets are deleted explicitly, before the frame's children, so each goes once
// even though the layout has made the frame their parent.
class BoundPropertiesGridImpl : public QFrame {
  Q_OBJECT

 public:
  explicit BoundPropertiesGridImpl(const QString& name);
  ~BoundPropertiesGridImpl() override;

  std::vector<QWidget*> createdWidgets;
  IBindablePropertyEventListener* listener = nullptr;
  // Ordered by name: every walk over the properties goes in this order.
  std::map<QString, BindableProperty*> boundProperties;
  UiTypes::UiTheme currentTheme = UiTypes::UiTheme(1);
};

}  // namespace vornsys
