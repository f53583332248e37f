#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "acoustics/math/CepstralBasis.h"
#include "acoustics/math/FrequencyMask.h"
#include "acoustics/math/MemoryBlock.h"
#include "src/Utility/Math/Angle.h"
#include "src/Utility/Math/Vector3T.h"

namespace vornsys::acoustics {

// Measured directivity of one driver type: a magnitude (Pa) and a delay (s) per band for
// every direction of a regular sphere grid around the driver's +x axis. theta is the angle
// off +x (0 to 180 degrees inclusive), phi the angle around it from +y towards +z (0 to
// below 360 degrees); both step by the resolution. Filled once by the reader, then only read.
class Polar {
 public:
  static constexpr int kBandBlockCount = 8;
  // Band level in dB SPL from which the grid magnitudes are derived.
  static constexpr int kBandLevelBlock = 1;
  // Per-band limit values read by the gain limit.
  static constexpr int kLimitBlock = 3;

  // How the grid's step counts follow from the resolution. A resolution stored in radians
  // comes back in degrees a rounding error away from its true value (3 degrees as
  // 3.0000000000000004). Files written to the format count the steps with a plain floor of
  // that value (119 azimuth and 60 polar-angle steps at 3 degrees: the last column and row
  // are not stored); our own earlier files count a step within rounding of a whole number
  // as that number (120 and 61). The two differ only at such resolutions (1.5, 3, 6, 12
  // and 24 degrees among the tenth-degree steps).
  enum class StepCount { Whole, Floor };

  // Number of values one grid block holds: bands x theta count x phi count.
  static unsigned directivitySize(math::Angle resolution, unsigned bands, StepCount counts = StepCount::Whole);

  // Throws std::invalid_argument "Invalid arguments Polar::ctor" unless bands is the
  // third-octave band count and the resolution lies within 0.1 to 90 degrees. A step that
  // does not divide the circle leaves a partial last cell, which interpolates towards the
  // first column (and, in polar angle, holds the last row).
  Polar(math::Angle resolution, unsigned bands, StepCount counts = StepCount::Whole);
  virtual ~Polar() = default;
  Polar(const Polar&) = default;
  Polar& operator=(const Polar&) = default;

  uint32_t getId() const { return id_; }
  void setId(uint32_t id) { id_ = id; }
  const std::string& getName() const { return name_; }
  void setName(const std::string& name) { name_ = name; }
  const std::string& getSecondName() const { return secondName_; }
  void setSecondName(const std::string& name) { secondName_ = name; }
  const math::Vector3T<double>& getVector() const { return vector_; }
  void setVector(const math::Vector3T<double>& v) { vector_ = v; }

  // Per-band parameter block 0..7; a block of another length than the band count, or an
  // index outside the range, is refused (false).
  const MemoryBlock<double>& getBandBlock(int index) const;
  bool setBandBlock(int index, MemoryBlock<double> block);

  math::Angle getResolution() const { return resolution_; }
  unsigned getBandCount() const { return bandCount_; }
  int getPhiCount() const { return phiCount_; }
  int getThetaCount() const { return thetaCount_; }
  const FrequencyMask& getFrequencyMask() const { return mask_; }

  // Stores the mask and writes it into every grid sample.
  void setFrequencyMask(const FrequencyMask& mask);
  // Replaces the grid from per-direction attenuations (dB against the band level) and
  // delays (s), ordered phi step by phi step, then theta, then band. Blocks of the wrong
  // size are ignored.
  void setDirectivity(MemoryBlock<double> levels, MemoryBlock<double> delays);
  // Bilinear interpolation of the grid towards a direction in the driver's coordinates.
  // Throws std::out_of_range when no directivity was set.
  CepstralBasis getDirectivity(math::Vector3T<double> direction) const;

 private:
  using ThetaSamples = std::unordered_map<uint32_t, CepstralBasis>;

  const CepstralBasis& sample(uint32_t phi, uint32_t theta) const;

  uint32_t id_ = 0;
  std::string name_;
  std::string secondName_;
  math::Vector3T<double> vector_;
  FrequencyMask mask_;
  math::Angle resolution_;
  double inverseResolution_ = 0.0;  // per degree
  unsigned bandCount_ = 0;
  int phiCount_ = 0;
  int thetaCount_ = 0;
  std::array<MemoryBlock<double>, kBandBlockCount> bandBlocks_;
  std::unordered_map<uint32_t, ThetaSamples> directivity_;
};

}  // namespace vornsys::acoustics
