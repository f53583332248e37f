#include "acoustics/math/CepstralBasisTables.h"

#include <cmath>
#include <vector>

namespace vornsys::acoustics {

namespace {

constexpr int kBands = CepstralBasisTables::kBandCount;
constexpr double kPi = 3.141592653589793;

constexpr double kCentres[kBands] = {31.5, 40,   50,   63,   80,   100,   125,   160,  200,  250,
                                     315,  400,  500,  630,  800,  1000,  1250,  1600, 2000, 2500,
                                     3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000};

// Width of each band in steps of 1/1024 kHz; the running sum gives the band edges.
constexpr double kBandWidths[kBands] = {33.96615848222612,
                                        11.033841517773874,
                                        12,
                                        15,
                                        18,
                                        24,
                                        30,
                                        36,
                                        48,
                                        60,
                                        75,
                                        96,
                                        120,
                                        150,
                                        189,
                                        240,
                                        300,
                                        378,
                                        480,
                                        600,
                                        756,
                                        957,
                                        1203,
                                        1515,
                                        1911,
                                        2406,
                                        3030,
                                        9876};

MemoryBlock<double> makeFinalPhase() {
  MemoryBlock<double> table(kBands);
  for (int k = 0; k < kBands; ++k) table[k] = -2.0 * kPi * kBandWidths[k] / 1024.0;
  return table;
}

MemoryBlock<double> makeYIntercept(const MemoryBlock<double>& finalPhase) {
  MemoryBlock<double> table(kBands, 0.0);
  for (int k = 1; k < kBands; ++k) table[k] = table[k - 1] - finalPhase[k - 1];
  return table;
}

MemoryBlock<double> makeAutoCorrelationWidth() {
  MemoryBlock<double> table(kBands);
  for (int k = 0; k < kBands; ++k) table[k] = 5.508932669994414 / kCentres[k];
  return table;
}

// ---- Minimum-phase matrix -------------------------------------------------------------
//
// The established entries (the three diagonals and the telling ones listed below) are
// kept exactly. The rest follow the ideal kernel of the band grid: a level of L dB held flat over band k
// (edges a..b, from the band widths above) gives a minimum phase whose group delay at the
// centre f of band j is, by the Hilbert transform,
//   tau = 1000 ln10/20 / (2 pi^2) * (1/(f-a) - 1/(f-b) + 1/(f+b) - 1/(f+a))  ms per dB,
// negative away from the band itself. The measured entries fall off more slowly with band
// distance than the ideal kernel, so the filled entries use its magnitude raised to 0.9,
// scaled per row so that the row sums to zero: a level common to all bands must give no
// delay, because arrival magnitudes are absolute and any row sum would turn the absolute
// level into a delay. No filled entry exceeds kFillCap (kQuietRowCap in the 800 Hz row,
// which is quiet away from its neighbours); entries that would are held at the cap and the
// remainder is spread over the others.

constexpr double kFillShapeExponent = 0.9;
constexpr double kFillCap = 0.049;
constexpr double kQuietRowCap = 0.0019;
constexpr int kQuietRow = 14;

constexpr double kDiagonal[kBands] = {0.6027,  1.925,   2.162,   1.856,   1.585,   1.236,   0.9976,
                                      0.8215,  0.6263,  0.4997,  0.4004,  0.3152,  0.2529,  0.202,
                                      0.1605,  0.1267,  0.1011,  0.08028, 0.06339, 0.0506,  0.04016,
                                      0.03175, 0.02523, 0.02003, 0.01587, 0.0126,  0.01008, 0.004622};
constexpr double kBelowDiagonal[kBands - 1] = {  // M[j][j-1], j = 1..27
    -0.5355,  -0.4247, -0.4976, -0.5404,  -0.4375,   -0.3943,   -0.3246,   -0.2442,   -0.1971,
    -0.162,   -0.131,  -0.1097, -0.08876, -0.07126,  -0.05634,  -0.04528,  -0.0359,   -0.02849,
    -0.02285, -0.0181, -0.0143, -0.0114,  -0.009064, -0.007209, -0.005755, -0.004648, -0.003983};
constexpr double kAboveDiagonal[kBands - 1] = {  // M[j][j+1], j = 0..26
    -0.3126,  -1.098,   -0.9916,  -0.8705,  -0.6897,   -0.5381,   -0.4244,   -0.3593,   -0.2691,
    -0.2115,  -0.165,   -0.1268,  -0.09984, -0.07999,  -0.0629,   -0.04974,  -0.03951,  -0.03129,
    -0.02462, -0.01971, -0.01566, -0.01237, -0.009826, -0.007813, -0.006216, -0.005009, -0.004634};

struct KnownEntry {
  int row;
  int column;
  double value;
};

constexpr KnownEntry kKnownEntries[] = {
    // Largest entries away from the three diagonals.
    {2, 0, -0.5599},
    {3, 1, -0.2343},
    {4, 2, -0.1165},
    {1, 4, -0.1092},
    {4, 0, -0.1038},
    {2, 5, -0.0968},
    {3, 6, -0.0807},
    {3, 0, -0.0760},
    {4, 7, -0.0664},
    {5, 3, -0.0619},
    {5, 8, -0.0524},
    // Row 0 (31.5 Hz).
    {0, 2, -0.05997},
    {0, 3, -0.06047},
    {0, 4, -0.03572},
    {0, 5, -0.03043},
    {0, 27, -0.0005603},
    // Row 14 (800 Hz).
    {14, 11, -0.008306},
    {14, 12, 0.003886},
    {14, 16, -0.001716},
    {14, 17, -0.005804},
    {14, 18, -0.001588},
    // Row 27 (16 kHz).
    {27, 24, -0.0005448},
    {27, 25, 0.0003584}};

// Group delay (ms per dB) at the centre of band j of a level held flat over band k.
double idealKernel(int j, int k, const double* edges) {
  const double f = kCentres[j];
  const double a = edges[k];
  const double b = edges[k + 1];
  const double scale = 1000.0 * std::log(10.0) / 20.0 / (2.0 * kPi * kPi);
  return scale * (1.0 / (f - a) - 1.0 / (f - b) + 1.0 / (f + b) - 1.0 / (f + a));
}

// Fills the free entries of one row (free[k] true) so the row sums to zero.
void fillRow(int j, double* row, const bool* free, const double* edges) {
  const double cap = j == kQuietRow ? kQuietRowCap : kFillCap;
  double knownSum = 0.0;
  double shape[kBands] = {};
  for (int k = 0; k < kBands; ++k) {
    if (free[k]) {
      shape[k] = std::pow(std::fabs(idealKernel(j, k, edges)), kFillShapeExponent);
    } else {
      knownSum += row[k];
    }
  }
  bool capped[kBands] = {};
  double scale = 0.0;
  for (;;) {  // water-filling: hold entries at the cap until the rest fit below it
    double cappedSum = 0.0;
    double shapeSum = 0.0;
    for (int k = 0; k < kBands; ++k) {
      if (!free[k]) continue;
      if (capped[k])
        cappedSum += cap;
      else
        shapeSum += shape[k];
    }
    scale = (knownSum - cappedSum) / shapeSum;
    bool more = false;
    for (int k = 0; k < kBands; ++k) {
      if (free[k] && !capped[k] && scale * shape[k] > cap) capped[k] = more = true;
    }
    if (!more) break;
  }
  for (int k = 0; k < kBands; ++k) {
    if (free[k]) row[k] = capped[k] ? -cap : -scale * shape[k];
  }
}

MemoryBlock<double> makeHilbertTransformMatrix() {
  double edges[kBands + 1] = {0.0};
  for (int k = 0; k < kBands; ++k) edges[k + 1] = edges[k] + kBandWidths[k] * 1000.0 / 1024.0;

  MemoryBlock<double> m(kBands * kBands, 0.0);
  std::vector<bool> known(kBands * kBands, false);
  auto set = [&](int j, int k, double v) {
    m[j * kBands + k] = v;
    known[j * kBands + k] = true;
  };
  for (int j = 0; j < kBands; ++j) {
    set(j, j, kDiagonal[j]);
    if (j > 0) set(j, j - 1, kBelowDiagonal[j - 1]);
    if (j + 1 < kBands) set(j, j + 1, kAboveDiagonal[j]);
  }
  for (const auto& e : kKnownEntries) set(e.row, e.column, e.value);

  for (int j = 0; j < kBands; ++j) {
    bool free[kBands];
    for (int k = 0; k < kBands; ++k) free[k] = !known[j * kBands + k];
    fillRow(j, &m[j * kBands], free, edges);
  }
  return m;
}

// ---- Correlation envelope -------------------------------------------------------------
//
// Known every quarter period (index step 25). In between, a monotone cubic (Hermite with
// Fritsch-Butland slopes: the harmonic mean of the neighbouring secants) keeps the curve
// smooth and never rising; the slope is 0 at index 0 (the envelope is even in the delay
// difference) and at index 550, where it meets the zero tail that runs to index 600.

constexpr int kKnotStep = 25;
constexpr double kEnvelopeKnots[] = {1.0,       0.988204,   0.955060,   0.903932,    0.838184,   0.761181,
                                     0.676287,  0.586867,   0.496286,   0.407908,    0.325097,   0.251218,
                                     0.188927,  0.137891,   0.0969893,  0.0650991,   0.0410996,  0.023869,
                                     0.0122861, 0.00522923, 0.00157692, 0.000207677, 8.52651e-09};
constexpr int kKnotCount = sizeof(kEnvelopeKnots) / sizeof(kEnvelopeKnots[0]);

MemoryBlock<double> makeAutoCorrelationEnvelope() {
  double slope[kKnotCount] = {};  // per index step
  for (int m = 1; m + 1 < kKnotCount; ++m) {
    const double before = (kEnvelopeKnots[m] - kEnvelopeKnots[m - 1]) / kKnotStep;
    const double after = (kEnvelopeKnots[m + 1] - kEnvelopeKnots[m]) / kKnotStep;
    if (before * after > 0.0) slope[m] = 2.0 / (1.0 / before + 1.0 / after);
  }
  MemoryBlock<double> table(CepstralBasisTables::kEnvelopeSize, 0.0);
  for (int m = 0; m + 1 < kKnotCount; ++m) {
    for (int step = 0; step < kKnotStep; ++step) {
      const double t = static_cast<double>(step) / kKnotStep;
      const double h00 = (2.0 * t - 3.0) * t * t + 1.0;
      const double h10 = ((t - 2.0) * t + 1.0) * t;
      const double h01 = (3.0 - 2.0 * t) * t * t;
      const double h11 = (t - 1.0) * t * t;
      table[m * kKnotStep + step] = h00 * kEnvelopeKnots[m] + h10 * kKnotStep * slope[m] +
                                    h01 * kEnvelopeKnots[m + 1] + h11 * kKnotStep * slope[m + 1];
    }
  }
  table[(kKnotCount - 1) * kKnotStep] = kEnvelopeKnots[kKnotCount - 1];
  return table;
}

struct Tables {
  MemoryBlock<double> freqs{kCentres, kBands};
  MemoryBlock<double> finalPhase = makeFinalPhase();
  MemoryBlock<double> yIntercept = makeYIntercept(finalPhase);
  MemoryBlock<double> autoCorrelationWidth = makeAutoCorrelationWidth();
  MemoryBlock<double> hilbertTransformMatrix = makeHilbertTransformMatrix();
  MemoryBlock<double> autoCorrelationEnvelope = makeAutoCorrelationEnvelope();
};

const Tables& tables() {
  static const Tables instance;
  return instance;
}

// Built during static initialisation, before any worker thread can ask for them.
[[maybe_unused]] const Tables& kBuiltAtStart = tables();

const MemoryBlock<double>& pick(Bandwidth bandwidth, const MemoryBlock<double>& table) {
  static const MemoryBlock<double> none;
  return bandwidth == ThirdOctave ? table : none;
}

}  // namespace

const MemoryBlock<double>& CepstralBasisTables::freqs(Bandwidth bandwidth) { return pick(bandwidth, tables().freqs); }

const MemoryBlock<double>& CepstralBasisTables::yIntercept(Bandwidth bandwidth) {
  return pick(bandwidth, tables().yIntercept);
}

const MemoryBlock<double>& CepstralBasisTables::finalPhase(Bandwidth bandwidth) {
  return pick(bandwidth, tables().finalPhase);
}

const MemoryBlock<double>& CepstralBasisTables::autoCorrelationWidth(Bandwidth bandwidth) {
  return pick(bandwidth, tables().autoCorrelationWidth);
}

const MemoryBlock<double>& CepstralBasisTables::hilbertTransformMatrix(Bandwidth bandwidth) {
  return pick(bandwidth, tables().hilbertTransformMatrix);
}

const MemoryBlock<double>& CepstralBasisTables::autoCorrelationEnvelope(Bandwidth bandwidth) {
  return pick(bandwidth, tables().autoCorrelationEnvelope);
}

double CepstralBasisTables::correlationEnvelopeValue(double x, Bandwidth bandwidth) {
  return bandwidth == ThirdOctave ? envelopeAt(x) : 0.0;
}

const double* CepstralBasisTables::envelope() {
  static const double* table = tables().autoCorrelationEnvelope.data();
  return table;
}

}  // namespace vornsys::acoustics
