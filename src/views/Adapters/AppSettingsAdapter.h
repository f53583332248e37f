#pragma once

#include <QVariant>

#include "src/views/Adapters/AdapterBase.h"
#include "src/views/GridControl/IBindablePropertyEventListener.h"

namespace vornsys {

class BoundPropertiesGrid;

// Ties one application settings panel to the unit and UI settings: committed choices are
// written into the settings (which save the file and take effect at once), and every
// change of those settings is shown in the panel without an event.
class AppSettingsAdapter : public AdapterBase, public IBindablePropertyEventListener {
  Q_OBJECT

 public:
  // A null panel is a broken invariant (logged and thrown).
  AppSettingsAdapter(BoundPropertiesGrid* grid, QObject* parent);
  ~AppSettingsAdapter() override;

  void onBoundPropertyChanged(BoundPropertyEvent event, const QString& name, const QVariant& value) override;

 public slots:
  void handleTempUnitsChanged();
  void handleMeasurementUnitsChanged();
  void handleAppThemeChanged();
  void handleToolbarLocationChanged();

 private:
  BoundPropertiesGrid* grid_ = nullptr;
};

}  // namespace vornsys
