#pragma once

#include <QFont>
#include <QString>
#include <functional>
#include <vector>

#include "src/views/GridControl/VerticalRangeSliderWidget.h"

namespace vornsys {

// The SPL colour bar: a range slider whose background shows the SPL colour scale at
// every height, with nine value labels down its left side. The handles mark the lowest
// and highest SPL shown on the maps.
class SPLVerticalRangeSliderWidget : public VerticalRangeSliderWidget {
  Q_OBJECT

 public:
  struct Label {
    bool belowLowHandle = false;
    double y = 0.0;
    double value = 0.0;
    QString text;
  };

  // The parent argument is not used: the bar is parented by the layout it is put into.
  explicit SPLVerticalRangeSliderWidget(QObject* parent = nullptr);

  // Colour of an SPL value; while empty, the background is painted magenta.
  std::function<QColor(double)> colorFunction;

  void setLabelFont(const QFont& font) { labelFont_ = font; }

  void MakeLabels();
  double SPLToHeight(double value) const;
  double HeightToSPL(double y) const;
  void DrawBackgroundGradient(QPainter* painter);

  // The labels of the last paint (or of the last MakeLabels call).
  const std::vector<Label>& labels() const { return labels_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // Pixel row of the lowest label position.
  double labelBottom() const;

  QFont labelFont_{"Gotham Bold", 8, 75};
  std::vector<Label> labels_;
};

}  // namespace vornsys
