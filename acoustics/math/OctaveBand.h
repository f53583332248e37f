#pragma once

namespace vornsys::acoustics {

// One fractional-octave band: its edges, exact centre and nominal (rounded) centre, in Hz.
class OctaveBand {
 public:
  OctaveBand() = default;
  OctaveBand(double lower, double centre, double upper, double nominal)
      : lower(lower), centre(centre), upper(upper), nominal(nominal) {}
  virtual ~OctaveBand() = default;
  OctaveBand(const OctaveBand&) = default;
  OctaveBand& operator=(const OctaveBand&) = default;

  double lower = 0.0;
  double centre = 0.0;
  double upper = 0.0;
  double nominal = 0.0;
};

}  // namespace vornsys::acoustics
