#pragma once

#include <QString>
#include <QVariant>
#include <functional>

#include "src/data/SplTypes.h"
#include "src/views/GridControl/BoundPropertiesGrid.h"

class QColor;
class QFrame;

namespace vornsys {

class SPLVerticalRangeSliderWidget;

// The panel in which the designer chooses how the SPL maps are computed and coloured:
// band mode, frequency, grid resolution and the displayed level range. It translates
// between what its widgets show (texts) and what the model stores (a band mode, hertz,
// metres, dB) in both directions, keeps the lower level below the upper one and mirrors
// the range on the colour bar the page attaches.
class SplPropertiesControl : public BoundPropertiesGrid {
 public:
  SplPropertiesControl();
  ~SplPropertiesControl() override;

  void onBoundPropertyChanged(BoundPropertyEvent event, const QString& name, const QVariant& value) override;
  void onAppThemeChanged(const UiTypes::UiTheme& theme) override;
  void updateBoundPropertyValue(const QString& name, const QVariant& value) override;
  void bindProperties() override;
  void setupUi() override;

  // A level moved on the colour bar: shown and forwarded without the order check, since
  // the bar keeps its own handles ordered.
  void updateMinBoundProperties(double value);
  void updateMaxBoundProperties(double value);
  // Both levels from the model, silently; a reversed or empty range keeps the upper level.
  void updateMinMaxBoundProperties(double min, double max);

  // The colour bar is not owned; without one the bar operations do nothing.
  void setColorWidget(SPLVerticalRangeSliderWidget* widget);
  void setColorbarFirstValue(double value);
  void setColorbarSecondValue(double value);
  void setColorbarRange(double min, double max);
  void setColorFunction(std::function<QColor(double)> function);

  // The frequency text last chosen, previewed or set; the SPL adapter empties it before it
  // refills the panel for another venue, so that venue's frequency is chosen afresh.
  QVariant frequencyText_;

 private:
  QVariant translateCommitted(const QString& name, const QVariant& value);
  QVariant translateMode(const QString& text);
  QVariant translateLevel(const QString& name, double value, bool lower);
  void updateMode(const QVariant& value);
  void updateFrequency(const QVariant& value);
  QVariant acceptedLevel(double value, bool lower);
  void takeBarLevel(double value, bool lower);
  double shownLevel(const QString& name) const;
  void addSectionTitle(const QString& text, QFrame* line, int row);
  void addLabelledProperty(const QString& text, const QString& name, int row, Qt::Alignment alignment);

  double lowerSpl_ = 36.0;
  double upperSpl_ = 132.0;
  SplTypes::Mode mode_ = SplTypes::VocalBands;
  SPLVerticalRangeSliderWidget* colorWidget_ = nullptr;
  QString modeText_;
  QFrame* modeLine_ = nullptr;
  QFrame* rangeLine_ = nullptr;
};

}  // namespace vornsys
