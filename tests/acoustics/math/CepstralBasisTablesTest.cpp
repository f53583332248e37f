/*
 * Checks the fixed third-octave tables in CepstralBasisTables: the 28 by 28 matrix, the 601-sample
 * envelope and its lookup, and the per-band phase, intercept and width tables. The matrix is
 * stored row-major, so each test reads it through entry(). Some checks need exact stored values
 * (EXPECT_DOUBLE_EQ) and others only bounds or shape. The other band models must return empty
 * tables rather than borrowing the third-octave ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "acoustics/math/CepstralBasisTables.h"

namespace vornsys::acoustics {
namespace {

using T = CepstralBasisTables;
// Band count of the third-octave model; the matrix holds kN * kN = 784 entries, as asserted before
// any indexed read.
constexpr int kN = 28;

// Row-major read: entry(2, 0) reads index 2 * 28 + 0 = 56. There is no bounds check, so row and
// column must stay in [0, kN).
double entry(int row, int column) { return T::hilbertTransformMatrix(ThirdOctave)[row * kN + column]; }

// Expected main diagonal, compared within a few ulps, so the table must hold these literals and
// not values that merely round to them.
const double kDiagonal[kN] = {0.6027,  1.925,   2.162,   1.856,   1.585,   1.236,  0.9976,  0.8215,  0.6263,  0.4997,
                              0.4004,  0.3152,  0.2529,  0.202,   0.1605,  0.1267, 0.1011,  0.08028, 0.06339, 0.0506,
                              0.04016, 0.03175, 0.02523, 0.02003, 0.01587, 0.0126, 0.01008, 0.004622};
// kBelow[j - 1] is entry (j, j - 1), and kAbove[j] is entry (j, j + 1); each has one fewer value
// than there are bands.
const double kBelow[kN - 1] = {-0.5355,  -0.4247,   -0.4976,   -0.5404,   -0.4375,   -0.3943,  -0.3246,
                               -0.2442,  -0.1971,   -0.162,    -0.131,    -0.1097,   -0.08876, -0.07126,
                               -0.05634, -0.04528,  -0.0359,   -0.02849,  -0.02285,  -0.0181,  -0.0143,
                               -0.0114,  -0.009064, -0.007209, -0.005755, -0.004648, -0.003983};
const double kAbove[kN - 1] = {-0.3126,  -1.098,    -0.9916,   -0.8705,   -0.6897,   -0.5381,  -0.4244,
                               -0.3593,  -0.2691,   -0.2115,   -0.165,    -0.1268,   -0.09984, -0.07999,
                               -0.0629,  -0.04974,  -0.03951,  -0.03129,  -0.02462,  -0.01971, -0.01566,
                               -0.01237, -0.009826, -0.007813, -0.006216, -0.005009, -0.004634};
// One matrix position and the value expected there.
struct Entry {
  int row, column;
  double value;
};
// Entries two or more places off the diagonal that may exceed 0.05 in size; they are checked to
// 5e-5 and exempted from the 0.05 bound below.
const Entry kLargest[] = {{2, 0, -0.5599}, {3, 1, -0.2343}, {4, 2, -0.1165}, {1, 4, -0.1092}, {4, 0, -0.1038},
                          {2, 5, -0.0968}, {3, 6, -0.0807}, {3, 0, -0.0760}, {4, 7, -0.0664}, {5, 3, -0.0619},
                          {0, 3, -0.0605}, {0, 2, -0.0600}, {5, 8, -0.0524}};

// Linear search over the 13 listed positions; the order of kLargest does not matter.
bool isLargest(int j, int k) {
  for (const auto& e : kLargest) {
    if (e.row == j && e.column == k) return true;
  }
  return false;
}

TEST(MinimumPhaseMatrix, KeepsEveryStatedEntry) {
  // ASSERT rather than EXPECT, so a short table stops the test before entry() reads past it.
  ASSERT_EQ(T::hilbertTransformMatrix(ThirdOctave).size(), 784u);
  for (int j = 0; j < kN; ++j) EXPECT_DOUBLE_EQ(entry(j, j), kDiagonal[j]) << j;
  for (int j = 1; j < kN; ++j) EXPECT_DOUBLE_EQ(entry(j, j - 1), kBelow[j - 1]) << j;
  for (int j = 0; j + 1 < kN; ++j) EXPECT_DOUBLE_EQ(entry(j, j + 1), kAbove[j]) << j;
  // Four significant digits for the largest off the diagonals.
  for (const auto& e : kLargest) EXPECT_NEAR(entry(e.row, e.column), e.value, 5e-5) << e.row << "," << e.column;

  // Exact first six columns of row 0; columns 2 and 3 are also in kLargest, and here they must
  // match exactly.
  const double row0[] = {0.6027, -0.3126, -0.05997, -0.06047, -0.03572, -0.03043};
  for (int k = 0; k < 6; ++k) EXPECT_DOUBLE_EQ(entry(0, k), row0[k]);
  EXPECT_DOUBLE_EQ(entry(0, 27), -0.0005603);
  const double row14[] = {-0.008306, 0.003886, -0.07126, 0.1605, -0.0629, -0.001716, -0.005804, -0.001588};
  // Columns 11 to 18 of row 14, centred on the diagonal: k = 3 reads column 14, which is
  // kDiagonal[14] = 0.1605.
  for (int k = 0; k < 8; ++k) EXPECT_DOUBLE_EQ(entry(14, 11 + k), row14[k]);
  const double row27[] = {-0.0005448, 0.0003584, -0.003983, 0.004622};
  // Last four columns of row 27; the final two repeat kBelow[26] and kDiagonal[27].
  for (int k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(entry(27, 24 + k), row27[k]);
}

// Arrival magnitudes are absolute: any row sum would turn the absolute level into a delay
// (0.005 ms/dB at 100 dB is 0.5 ms), so a level common to all bands must give no delay.
TEST(MinimumPhaseMatrix, RowsSumToZero) {
  for (int j = 0; j < kN; ++j) {
    double sum = 0.0;
    for (int k = 0; k < kN; ++k) sum += entry(j, k);
    // A bound of 1e-12 leaves room only for rounding in the stored values.
    EXPECT_LT(std::fabs(sum), 1e-12) << "row " << j;
  }
}

// Diagonal times band centre is nearly constant in the middle bands, e.g. band 15: 0.1267 * 1000
// Hz = 126.7, inside [123, 132]. The edge bands fall lower: band 0 gives 0.6027 * 31.5 = 18.99.
TEST(MinimumPhaseMatrix, DiagonalFollowsTheBandCentre) {
  const auto& f = T::freqs(ThirdOctave);
  for (int j = 4; j <= 26; ++j) {
    EXPECT_GE(entry(j, j) * f[j], 123.0) << j;
    EXPECT_LE(entry(j, j) * f[j], 132.0) << j;
  }
  EXPECT_NEAR(entry(0, 0) * f[0], 19.0, 0.05);
  EXPECT_NEAR(entry(1, 1) * f[1], 77.0, 0.05);
  EXPECT_NEAR(entry(2, 2) * f[2], 108.0, 0.5);
  EXPECT_NEAR(entry(3, 3) * f[3], 117.0, 0.5);
  EXPECT_NEAR(entry(27, 27) * f[27], 74.0, 0.05);
}

TEST(MinimumPhaseMatrix, EntriesAwayFromTheDiagonalAreNegativeOrSmall) {
  for (int j = 0; j < kN; ++j) {
    for (int k = 0; k < kN; ++k) {
      // The diagonal and its two neighbours are checked exactly in the first test, so they are
      // skipped here.
      if (std::abs(j - k) < 2) continue;
      const double m = entry(j, k);
      EXPECT_LT(m, 0.005) << j << "," << k;  // positive ones are small
      if (!isLargest(j, k)) {
        EXPECT_LT(std::fabs(m), 0.05) << j << "," << k;
      }
      // Outside the window checked exactly above, row 14 must nearly vanish.
      if (j == 14 && (k < 11 || k > 18)) {
        EXPECT_LT(std::fabs(m), 0.002) << k;
      }
    }
  }
  // Row 0 keeps falling towards the top band.
  for (int k = 6; k <= 26; ++k) EXPECT_LT(std::fabs(entry(0, k)), std::fabs(entry(0, k - 1))) << k;
  // Together with entry(0, 27) = -0.0005603, which is larger in size, this is why the falling
  // check stops at column 26.
  EXPECT_GT(entry(0, 26), -0.0004);
  EXPECT_LT(entry(0, 26), -0.0002);
}

TEST(CorrelationEnvelope, PassesTheStatedValuesMonotonically) {
  const auto& e = T::autoCorrelationEnvelope(ThirdOctave);
  // 601 samples; knots lie every 25 samples, 23 of them at 0, 25, ..., 550.
  ASSERT_EQ(e.size(), 601u);
  const double knots[] = {1.0,       0.988204, 0.955060,  0.903932,   0.838184,   0.761181,    0.676287,   0.586867,
                          0.496286,  0.407908, 0.325097,  0.251218,   0.188927,   0.137891,    0.0969893,  0.0650991,
                          0.0410996, 0.023869, 0.0122861, 0.00522923, 0.00157692, 0.000207677, 8.52651e-09};
  for (int m = 0; m < 23; ++m) EXPECT_DOUBLE_EQ(e[25 * m], knots[m]) << 25 * m;
  // Non-increasing across the whole table, knots included.
  for (int i = 1; i < 601; ++i) EXPECT_LE(e[i], e[i - 1]) << i;
  EXPECT_GT(e[550], 0.0);
  // Sample 550 is the last non-zero one; everything after it is exactly zero.
  for (int i = 551; i < 601; ++i) EXPECT_EQ(e[i], 0.0) << i;
  // Smooth: no kinks between the stated values.
  for (int i = 1; i < 600; ++i) EXPECT_LT(std::fabs(e[i + 1] - 2 * e[i] + e[i - 1]), 1e-4) << i;
}

// The expectations fit index = round(|x| * 100), halves away from zero: 0.005 gives 1, -1.0 gives
// 100 (0.838184, the knot there), and 5.5 gives 550. Index 551 onward, out-of-range, infinite and
// NaN inputs, and a model without a table all give 0.
TEST(CorrelationEnvelope, LookupRoundsAndNeverReadsPastTheTable) {
  const auto& e = T::autoCorrelationEnvelope(ThirdOctave);
  EXPECT_EQ(T::correlationEnvelopeValue(0.004, ThirdOctave), 1.0);
  EXPECT_EQ(T::correlationEnvelopeValue(0.006, ThirdOctave), e[1]);
  EXPECT_EQ(T::correlationEnvelopeValue(0.005, ThirdOctave), e[1]);  // halves away from zero
  EXPECT_EQ(T::correlationEnvelopeValue(-1.0, ThirdOctave), 0.838184);
  EXPECT_EQ(T::correlationEnvelopeValue(5.5, ThirdOctave), 8.52651e-09);
  EXPECT_EQ(T::correlationEnvelopeValue(5.51, ThirdOctave), 0.0);
  EXPECT_EQ(T::correlationEnvelopeValue(6.01, ThirdOctave), 0.0);
  EXPECT_EQ(T::correlationEnvelopeValue(1e300, ThirdOctave), 0.0);
  EXPECT_EQ(T::correlationEnvelopeValue(std::numeric_limits<double>::infinity(), ThirdOctave), 0.0);
  EXPECT_EQ(T::correlationEnvelopeValue(std::numeric_limits<double>::quiet_NaN(), ThirdOctave), 0.0);
  EXPECT_EQ(T::correlationEnvelopeValue(0.0, Octave), 0.0);
}

TEST(BandTables, PhaseAndWidthTables) {
  const auto& fp = T::finalPhase(ThirdOctave);
  const auto& yi = T::yIntercept(ThirdOctave);
  ASSERT_EQ(fp.size(), 28u);
  ASSERT_EQ(yi.size(), 28u);
  EXPECT_EQ(yi[0], 0.0);
  EXPECT_NEAR(yi[1], 0.2084137382, 1e-9);
  EXPECT_NEAR(yi[27], 90.16125479, 1e-7);
  // Band 15's final phase is -2π times its width of 240 steps of 1/1024.
  EXPECT_NEAR(fp[15], -2 * 3.141592653589793 * 240 / 1024, 1e-12);
  // Band edges, as cumulative widths, end at about 24 kHz.
  double top = 0.0;
  // Minus the sum of the final phases, over 2π and times 1000, gives the top band edge in Hz.
  for (int k = 0; k < 28; ++k) top -= fp[k];
  EXPECT_NEAR(top / (2 * 3.141592653589793) * 1000.0, 23994.14, 0.01);
  EXPECT_NEAR(T::autoCorrelationWidth(ThirdOctave)[0], 0.1748867514, 1e-9);

  // Models without third-octave tables get empty tables.
  EXPECT_TRUE(T::freqs(Octave).empty());
  EXPECT_TRUE(T::hilbertTransformMatrix(SixthOctave).empty());
  EXPECT_TRUE(T::autoCorrelationEnvelope(AllBands).empty());
}

}  // namespace
}  // namespace vornsys::acoustics
