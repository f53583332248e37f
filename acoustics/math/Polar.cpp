/*
 * Builds and samples a driver's directivity grid. The constructor derives the step counts from the
 * resolution, checks them and sets default band blocks. setDirectivity turns per-direction
 * attenuations and delays into samples keyed by phi, then theta. getDirectivity maps a direction
 * to grid coordinates and blends the four samples around it, so setDirectivity must have run
 * first. The mask is copied into each sample when the grid is built and rewritten by
 * setFrequencyMask.
 */
#include "acoustics/math/Polar.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "acoustics/math/CepstralBasisTables.h"
#include "acoustics/math/Decibel.h"

namespace vornsys::acoustics {

namespace {

constexpr double kMinResolution = 0.0017453292519943296;  // 0.1 degrees
constexpr double kMaxResolution = 1.5707963267948966;     // 90 degrees
constexpr double kReferencePressure = 2e-5;               // Pa

// Steps in a span, counted as the grid's convention says (see StepCount).
int Steps(double span, double degrees, Polar::StepCount counts) {
  const double steps = span / degrees;
  if (counts == Polar::StepCount::Floor) return static_cast<int>(std::floor(steps));
  // Whole adds a relative 1e-9 so a quotient a rounding error below a whole number counts as that
  // number: 360 / 3.0000000000000004 is 119.99999999999998, which floors to 119 but with the
  // tolerance to 120.
  return static_cast<int>(std::floor(steps + 1e-9 * steps));
}

// The grid counts as the reader computes them, so its block sizes always agree.
int phiCountFor(double degrees, Polar::StepCount counts) { return degrees > 0.0 ? Steps(360.0, degrees, counts) : 0; }
int thetaCountFor(double degrees, Polar::StepCount counts) {
  // Plus one because 0 and 180 degrees are both rows: 10 degrees gives 19.
  return degrees > 0.0 ? Steps(180.0, degrees, counts) + 1 : 0;
}

bool withinResolutionRange(double radians) {
  const bool aboveMin = radians >= kMinResolution || math::FuzzyEqual(radians, kMinResolution);
  const bool belowMax = radians <= kMaxResolution || math::FuzzyEqual(radians, kMaxResolution);
  return aboveMin && belowMax;
}

}  // namespace

unsigned Polar::directivitySize(math::Angle resolution, unsigned bands, StepCount counts) {
  const double degrees = resolution.Degrees();
  return bands * static_cast<unsigned>(thetaCountFor(degrees, counts)) *
         static_cast<unsigned>(phiCountFor(degrees, counts));
}

Polar::Polar(math::Angle resolution, unsigned bands, StepCount counts)
    : resolution_(resolution),
      inverseResolution_(resolution.Degrees() > 0.0 ? 1.0 / resolution.Degrees() : 0.0),
      bandCount_(bands),
      phiCount_(phiCountFor(resolution.Degrees(), counts)),
      thetaCount_(thetaCountFor(resolution.Degrees(), counts)) {
  const bool validCounts =
      phiCount_ > 0 && thetaCount_ > 0 && bandCount_ > 0 && bandCount_ == CepstralBasisTables::kBandCount;
  if (!validCounts || !withinResolutionRange(resolution.Radians())) {
    throw std::invalid_argument("Invalid arguments Polar::ctor");
  }
  // Every block starts as zeros of the band count, the band-level block as 1.0 per band, so no
  // block has another length than the band count.
  for (auto& block : bandBlocks_) block = MemoryBlock<double>(bandCount_, 0.0);
  bandBlocks_[kBandLevelBlock] = MemoryBlock<double>(bandCount_, 1.0);
  directivity_.max_load_factor(1.0f);
}

const MemoryBlock<double>& Polar::getBandBlock(int index) const {
  // A static empty block, so a bad index still returns a reference that stays valid.
  static const MemoryBlock<double> none;
  return index >= 0 && index < kBandBlockCount ? bandBlocks_[index] : none;
}

bool Polar::setBandBlock(int index, MemoryBlock<double> block) {
  if (index < 0 || index >= kBandBlockCount || block.size() != bandCount_) return false;
  bandBlocks_[index] = std::move(block);
  return true;
}

void Polar::setFrequencyMask(const FrequencyMask& mask) {
  if (mask == mask_) return;
  mask_ = mask;
  for (auto& phi : directivity_) {
    for (auto& theta : phi.second) theta.second.setMask(mask_);
  }
}

void Polar::setDirectivity(MemoryBlock<double> levels, MemoryBlock<double> delays) {
  const uint64_t size = static_cast<uint64_t>(bandCount_) * thetaCount_ * phiCount_;
  // The size check comes before clear(), so a refused call keeps the previous grid.
  if (levels.size() != delays.size() || levels.size() != size) return;
  directivity_.clear();

  MemoryBlock<double> bandMagnitude(bandBlocks_[kBandLevelBlock]);
  // Band level in dB SPL to Pa against 2e-5: 94 dB gives about 1.0 Pa.
  Decibel::DecibelToMagnitude(bandMagnitude.data(), bandMagnitude.size(), kReferencePressure);

  for (int j = 0; j < phiCount_; ++j) {
    auto& column = directivity_[static_cast<uint32_t>(j)];
    column.max_load_factor(1.0f);
    for (int i = 0; i < thetaCount_; ++i) {
      // Start of one direction's bands: at 10 degrees (19 theta rows), phi step 1 and theta step 2
      // start at (19 + 2) × bands.
      const uint64_t run = (static_cast<uint64_t>(j) * thetaCount_ + i) * bandCount_;
      MemoryBlock<double> values(levels.data() + run, bandCount_);
      // Against a reference of 1, an attenuation of 6 dB becomes about 2.0, which the loop below
      // divides into the band magnitude, halving it.
      Decibel::DecibelToMagnitude(values.data(), bandCount_, 1.0);
      for (unsigned k = 0; k < bandCount_; ++k) {
        values[k] = bandMagnitude[k] / values[k];  // attenuation: 10^(-a/20) = 1 / 10^(a/20)
      }
      column.emplace(static_cast<uint32_t>(i),
                     CepstralBasis(std::move(values), MemoryBlock<double>(delays.data() + run, bandCount_),
                                   CepstralBasis::GainMagnitude, CepstralBasis::TimeDelay, mask_));
    }
  }
}

const CepstralBasis& Polar::sample(uint32_t phi, uint32_t theta) const { return directivity_.at(phi).at(theta); }

CepstralBasis Polar::getDirectivity(math::Vector3T<double> v) const {
  MemoryBlock<double> values(bandCount_);
  MemoryBlock<double> delays(bandCount_);
  getDirectivity(v, values.data(), delays.data());
  return CepstralBasis(std::move(values), std::move(delays), CepstralBasis::GainMagnitude, CepstralBasis::TimeDelay);
}

void Polar::getDirectivity(math::Vector3T<double> v, double* values, double* delays) const {
  // atan2 gives -180 to 180 degrees; negative angles move up by 360 so phi lies in [0, 360].
  double phi = std::atan2(v.z, v.y) * math::kDegreesPerRadian;
  if (phi < 0.0) phi += 360.0;
  phi = std::clamp(phi, 0.0, 360.0);
  const double r = v.Length();
  // Rounding can put x / r a hair outside [-1, 1]; acos would then give no number.
  const double cosine = v.x == 0.0 || r == 0.0 ? 0.0 : std::clamp(v.x / r, -1.0, 1.0);
  // A zero x or a zero-length vector takes cosine 0, so the zero vector reads as 90 degrees off
  // the axis.
  const double theta = std::clamp(std::acos(cosine) * math::kDegreesPerRadian, 0.0, 180.0);

  const double p = phi * inverseResolution_;
  const double t = theta * inverseResolution_;
  const double m = std::floor(p);
  const double n = std::floor(t);
  // One subtraction wraps the column past the last back to the start: at 10 degrees (36 columns),
  // phi 355 gives p 35.5, columns 35 and 0, and fp 0.5.
  auto wrapPhi = [this](long index) { return static_cast<uint32_t>(index >= phiCount_ ? index - phiCount_ : index); };
  // Theta is held, not wrapped: at 180 degrees both rows are the last one.
  auto limitTheta = [this](long index) { return static_cast<uint32_t>(std::min<long>(index, thetaCount_ - 1)); };
  const uint32_t m0 = wrapPhi(static_cast<long>(m));
  const uint32_t m1 = wrapPhi(static_cast<long>(m) + 1);
  const uint32_t n0 = limitTheta(static_cast<long>(n));
  const uint32_t n1 = limitTheta(static_cast<long>(n) + 1);
  const double fp = p - m;
  const double ft = t - n;

  const CepstralBasis& s00 = sample(m0, n0);
  const CepstralBasis& s01 = sample(m0, n1);
  const CepstralBasis& s10 = sample(m1, n0);
  const CepstralBasis& s11 = sample(m1, n1);

  // Bilinear between the four grid directions around the asked one, band by band.
  auto blend = [&](const MemoryBlock<double>& a, const MemoryBlock<double>& b, const MemoryBlock<double>& c,
                   const MemoryBlock<double>& d, double* out) {
    for (uint64_t k = 0; k < a.size(); ++k) {
      // u and w interpolate along theta within columns m0 and m1, then the result moves from u
      // towards w by fp; delays are blended the same way.
      const double u = a[k] + (b[k] - a[k]) * ft;
      const double w = c[k] + (d[k] - c[k]) * ft;
      out[k] = u + (w - u) * fp;
    }
  };
  blend(s00.values(), s01.values(), s10.values(), s11.values(), values);
  blend(s00.times(), s01.times(), s10.times(), s11.times(), delays);
}

}  // namespace vornsys::acoustics
