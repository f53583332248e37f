#pragma once

#include <QVariant>

#include "src/views/Adapters/AdapterBase.h"
#include "src/views/GridControl/IBindablePropertyEventListener.h"

namespace vornsys {

class BoundPropertiesGrid;

// Ties one project preferences panel to the current project's settings in both
// directions: every committed edit is written into the settings at once, and every change
// of the settings is pushed back into the panel and handed to the acoustic environment.
class ProjectSettingsAdapter : public AdapterBase, public IBindablePropertyEventListener {
  Q_OBJECT

 public:
  // A null panel is a broken invariant (logged and thrown).
  ProjectSettingsAdapter(BoundPropertiesGrid* grid, QObject* parent);
  ~ProjectSettingsAdapter() override;

  void onBoundPropertyChanged(BoundPropertyEvent event, const QString& name, const QVariant& value) override;

 public slots:
  // Pushes the project's values into the panel without events, except into a field the
  // user is typing in, and the environment into the acoustics library.
  void initPropertyValues();

 private:
  void pushValue(const QString& name, const QVariant& value);

  BoundPropertiesGrid* grid_ = nullptr;
};

}  // namespace vornsys
