#pragma once

#include <QColor>

namespace vornsys {

// Turns an SPL level in dB into the colour of the coverage maps and the colour bar, for
// the displayed range and one of a few colour schemes. A plain value type used on the
// user-interface thread only.
class SplColorAdapter {
 public:
  // Stores the range; reversed ends are logged and stored exchanged, so low <= high.
  void SetSplRange(double low, double high);
  QColor GetColor(double level) const;

  // 1 grey ramp, 2 table ramp, 3 hue ramp with blends outside the range, 4 diagnostic
  // hue; any other value paints magenta, so a wrong scheme is seen at once.
  int Mode() const { return mode_; }
  void SetMode(int mode) { mode_ = mode; }

 private:
  double Position(double level) const;
  QColor GreyRamp(double level) const;
  QColor TableRamp(double level) const;
  QColor HueRamp(double level) const;
  QColor DiagnosticHue(double level) const;

  int mode_ = 2;
  double low_ = 0.0;
  double high_ = 0.0;
};

}  // namespace vornsys
