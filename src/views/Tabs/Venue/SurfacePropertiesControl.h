#pragma once

#include <QString>
#include <QVariant>
#include <vector>

#include "src/views/GridControl/BoundPropertiesGrid.h"

namespace vornsys {

class BindableProperty;

// The properties of the selected surface on the VENUE page, shown two ways at once: as a
// shape (origin P0, front and back widths, depth, height, rotation) and as its four
// corners P1 to P4, plus the ear height and its line switch. Edits leave as property
// events; model values come back silently. The corners can be typed only while the
// rotation is a whole multiple of 90 degrees.
class SurfacePropertiesControl : public BoundPropertiesGrid {
 public:
  SurfacePropertiesControl();
  ~SurfacePropertiesControl() override;

  void onBoundPropertyChanged(BoundPropertyEvent event, const QString& name, const QVariant& value) override;
  void setPropertiesEnabled(bool enabled, bool clearWhenDisabled) override;
  void updateBoundPropertyValue(const QString& name, const QVariant& value) override;
  void bindProperties() override;
  void setupUi() override;

  // Enables the corner fields when the rotation (radians) is within 1e-5 of a multiple
  // of pi/2 and the panel itself is enabled; disables them otherwise.
  void enablePoints(double rotation);
  bool areP1ThroughP4Enabled() const;

 private:
  void addPointRow(int row, const QString& label, const QString& x, const QString& y, const QString& z);
  void addSpanRow(int row, QWidget* widget);
  QWidget* widgetOf(const QString& name) const;

  std::vector<BindableProperty*> corners_;
  // Whether the whole panel is enabled (a locked surface disables it); the corners may
  // be enabled only while it is.
  bool panelEnabled_ = true;
  double rotation_ = 0.0;
};

}  // namespace vornsys
