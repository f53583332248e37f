#pragma once

#include "acoustics/math/Bandwidth.h"
#include "acoustics/math/FrequencyMask.h"
#include "acoustics/math/MemoryBlock.h"

namespace vornsys::acoustics {

// A response on the engine's 28 third-octave bands: one value and one delay (or phase) per
// band, with the units both are held in. Both blocks hold 28 values, or both are empty.
class CepstralBasis {
 public:
  enum Gain : int { GainMagnitude = 0, GainPower = 1, GainDecibel = 2 };
  enum Time : int { TimeDelay = 0, TimePhase = 1 };
  enum Operation : int { OpCombine = 0, OpRemove = 1 };

  // Level that a magnitude or power of 0 (or below) converts to: the level of a magnitude
  // of one machine epsilon. A silent band must stay silent when it is converted to
  // decibels and back (0 dB re 1 would be 1 Pa, a loud 94 dB SPL).
  static const double kSilenceDecibel;

  CepstralBasis(Gain gain, Time time);
  CepstralBasis(Gain gain, Time time, double value, double second);
  CepstralBasis(Gain gain, double value);
  CepstralBasis(MemoryBlock<double> values, MemoryBlock<double> second, Gain gain, Time time);
  CepstralBasis(MemoryBlock<double> values, MemoryBlock<double> second, Gain gain, Time time, FrequencyMask mask);
  CepstralBasis(const CepstralBasis&) = default;
  CepstralBasis(CepstralBasis&&) = default;
  CepstralBasis& operator=(const CepstralBasis&) = default;
  CepstralBasis& operator=(CepstralBasis&&) = default;
  ~CepstralBasis() = default;

  const FrequencyMask& mask() const { return mask_; }
  void setMask(const FrequencyMask& mask) { mask_ = mask; }
  Gain gain() const { return gain_; }
  Time time() const { return time_; }
  MemoryBlock<double>& values() { return values_; }
  const MemoryBlock<double>& values() const { return values_; }
  // Delays in seconds (Time 0) or phases in radians (Time 1).
  MemoryBlock<double>& times() { return second_; }
  const MemoryBlock<double>& times() const { return second_; }
  // Band centres of the grid, Hz.
  const MemoryBlock<double>& frequencies() const { return *freqs_; }
  // True when both blocks hold one value per band.
  bool isComplete() const;

  // Converts in place; nothing happens to an incomplete basis or for an unknown unit.
  static CepstralBasis& convert(CepstralBasis& basis, Gain gain, Time time);
  // Band-wise arithmetic into a, in a's units: levels and delays add (OpCombine) or
  // subtract (OpRemove). Throws std::invalid_argument "Invalid arguments
  // CepstralBasis::math" for phases that cannot be brought to delays.
  static CepstralBasis& math(CepstralBasis& a, Operation op, const CepstralBasis& b);
  // Group delay (seconds) of the minimum-phase filter with the response's magnitudes.
  static MemoryBlock<double> calcMinPhaseDelay(CepstralBasis response);
  // Per-band phase offset (radians) that keeps a piecewise-linear phase continuous across
  // the band edges for the given band delays (seconds).
  static MemoryBlock<double> calcInitialPhase(const MemoryBlock<double>& delays, Bandwidth bandwidth);
  // Partial correlation per band of two arrivals x periods apart with phase offset dphi.
  static MemoryBlock<double> calcCorrelation(const MemoryBlock<double>& x, const MemoryBlock<double>& dphi,
                                             Bandwidth bandwidth);

  // Sums and averages over the bands of a mask, in the asked unit.
  double sum(Gain gain, const FrequencyMask& mask) const;
  double sum(Time time, const FrequencyMask& mask) const;
  double avg(Gain gain, const FrequencyMask& mask) const;
  double avg(Time time, const FrequencyMask& mask) const;

 private:
  static void convertGain(CepstralBasis& basis, Gain gain);
  static void convertTime(CepstralBasis& basis, Time time);
  static void combineValues(CepstralBasis& a, Operation op, const CepstralBasis& b);
  double sumBlock(const MemoryBlock<double>& block, const FrequencyMask& mask) const;
  double average(double total, const FrequencyMask& mask) const;

  FrequencyMask mask_;
  Gain gain_ = GainMagnitude;
  Time time_ = TimeDelay;
  MemoryBlock<double> values_;
  MemoryBlock<double> second_;
  const MemoryBlock<double>* freqs_;
};

}  // namespace vornsys::acoustics
