#pragma once

#include <QString>
#include <QVariant>
#include <map>

#include "src/views/GridControl/BoundPropertiesGrid.h"
#include "src/views/GridControl/PropertyFieldId.h"

class QFrame;
class QWidget;

namespace vornsys {

// The properties of the selected loudspeaker array on the SPEAKERS / ANALYSIS page: its
// position and orientation, its configuration, and one column of beam-shape values per
// beam. Besides showing values it hides the second beam's column unless the array has
// two beams, hides the rows the chosen beam shape does not use, reports which beam the
// user works on as Beam_BeamSelection and colours the selected column.
class BeamSpeakerPropertiesControl : public BoundPropertiesGrid {
 public:
  // The widgets of one row of a beam column, so that rules can show or hide the row.
  struct BeamRowWidgets {
    QWidget* label = nullptr;
    QWidget* editor = nullptr;
    bool secondBeam = false;
  };

  BeamSpeakerPropertiesControl();
  ~BeamSpeakerPropertiesControl() override;

  void onBoundPropertyChanged(BoundPropertyEvent event, const QString& name, const QVariant& value) override;
  void onAppThemeChanged(const UiTypes::UiTheme& theme) override;
  void updateBoundPropertyValue(const QString& name, const QVariant& value) override;
  void bindProperties() override;
  void setupUi() override;

  void onNumberOfBeamsChanged(const QString& text);
  void onBeamManualChanged(int beam);
  void checkBeamSelectionChanged(const QString& name);
  void identifySelectedBeam();
  QWidget* asWidget(const PropertyFieldId::FieldId& id) const;

 private:
  // True when the name was a beam count or a manual switch, whose rows it then set.
  bool applyShapeRules(const QString& name, const QVariant& value);
  void bindPositionProperties();
  void bindBeamProperties(int beam);
  QWidget* setupArrayPosition();
  QWidget* setupSpeakerConfiguration();
  QWidget* setupBeamProperties(int beam);
  void setRowVisible(const QString& key, bool visible);
  void hideBeamToggles();

  QFrame* separatorLine_ = nullptr;
  QWidget* beam1Column_ = nullptr;
  QWidget* beam2Column_ = nullptr;
  int selectedBeam_ = 1;
  bool dual_ = false;
  QString lastBeamCount_;
  // Each panel keeps its own rows: a table shared between panels would let one panel's
  // rules reach another's widgets, or freed ones once a panel is gone.
  std::map<QString, BeamRowWidgets> rows_;
};

}  // namespace vornsys
