#pragma once

#include "acoustics/math/Bandwidth.h"
#include "acoustics/math/MemoryBlock.h"

namespace vornsys::acoustics {

// Constant per-band tables of the engine's band grid. Only the third-octave grid has them;
// any other bandwidth gets a shared empty table. Built once, read-only afterwards.
class CepstralBasisTables {
 public:
  static constexpr int kBandCount = 28;
  // Envelope table length and the first index from which the envelope is zero.
  static constexpr int kEnvelopeSize = 601;
  static constexpr int kEnvelopeZeroFrom = 551;

  // Nominal band centres, Hz.
  static const MemoryBlock<double>& freqs(Bandwidth bandwidth);
  // Phase slope at each band's lower edge, radians per millisecond of delay.
  static const MemoryBlock<double>& yIntercept(Bandwidth bandwidth);
  // Phase change across each band, radians per millisecond of delay.
  static const MemoryBlock<double>& finalPhase(Bandwidth bandwidth);
  // Duration over which the correlation envelope falls to zero, seconds.
  static const MemoryBlock<double>& autoCorrelationWidth(Bandwidth bandwidth);
  // 28 x 28, row-major (row = output band): milliseconds of minimum-phase group delay per
  // decibel of band level.
  static const MemoryBlock<double>& hilbertTransformMatrix(Bandwidth bandwidth);
  // Correlation of two arrivals by delay difference in hundredths of a period.
  static const MemoryBlock<double>& autoCorrelationEnvelope(Bandwidth bandwidth);

  // Envelope at a delay difference of x periods: the nearest hundredth (halves away from
  // zero); 0 beyond the table and for a difference that is not a number.
  static double correlationEnvelopeValue(double x, Bandwidth bandwidth);
  // The same lookup without the bandwidth test, for the summation's inner loop.
  static double envelopeAt(double periods) {
    const double hundredths = 100.0 * (periods < 0.0 ? -periods : periods);
    if (!(hundredths < kEnvelopeSize - 0.5)) return 0.0;
    int index = static_cast<int>(hundredths);
    if (hundredths - index >= 0.5) ++index;
    return envelope()[index];
  }

 private:
  static const double* envelope();
};

}  // namespace vornsys::acoustics
