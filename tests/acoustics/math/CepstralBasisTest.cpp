/*
 * Tests CepstralBasis, a set of 28 band values paired with 28 band times, tagged with a gain unit,
 * a time unit and a frequency mask. Construction keeps both blocks only when both have 28 entries.
 * convert rewrites values and times between units in place. math combines or removes a second
 * basis after bringing it to the first one's units. The static helpers derive delays, initial
 * phases and correlations from the fixed tables, and sum and avg reduce over the bands a mask
 * selects.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "acoustics/math/CepstralBasis.h"
#include "acoustics/math/CepstralBasisTables.h"

namespace vornsys::acoustics {
namespace {

using CB = CepstralBasis;
constexpr double kPi = 3.141592653589793;

// Makes a 28-band block filled with rest, then overwrites the listed bands: block({{0, 4.0}}, 1.0)
// gives 4, 1, 1, ...
MemoryBlock<double> block(std::initializer_list<std::pair<int, double>> set, double rest = 0.0) {
  MemoryBlock<double> b(28, rest);
  for (const auto& p : set) b[p.first] = p.second;
  return b;
}

TEST(CepstralBasis, ConstructionKeepsBothBlocksOrNeither) {
  // The unit-only constructor gives 28 entries and a mask with all 32 bits set.
  const CB zeros(CB::GainPower, CB::TimePhase);
  ASSERT_TRUE(zeros.isComplete());
  EXPECT_EQ(zeros.values().size(), 28u);
  EXPECT_EQ(zeros.gain(), CB::GainPower);
  EXPECT_EQ(zeros.time(), CB::TimePhase);
  EXPECT_EQ(zeros.mask().bits(), 0xffffffffu);

  // A single value fills every band; times are zero and the time unit defaults to delay.
  const CB flat(CB::GainDecibel, 3.0);
  EXPECT_EQ(flat.values()[27], 3.0);
  EXPECT_EQ(flat.times()[27], 0.0);
  EXPECT_EQ(flat.time(), CB::TimeDelay);

  // Blocks not 28 long are rejected, and then both are dropped; a mismatch in only one block drops
  // both as well.
  const CB short27(MemoryBlock<double>(27, 1.0), MemoryBlock<double>(27, 1.0), CB::GainMagnitude, CB::TimeDelay);
  EXPECT_TRUE(short27.values().empty());
  EXPECT_TRUE(short27.times().empty());
  const CB mixed(MemoryBlock<double>(28, 1.0), MemoryBlock<double>(27, 1.0), CB::GainMagnitude, CB::TimeDelay);
  EXPECT_TRUE(mixed.values().empty());

  const CB masked(MemoryBlock<double>(28, 1.0), MemoryBlock<double>(28), CB::GainMagnitude, CB::TimeDelay,
                  FrequencyMask(0x3u));
  EXPECT_EQ(masked.mask().bits(), 0x3u);
  // Copying keeps the mask and the values.
  const CB copy(masked);
  EXPECT_EQ(copy.mask().bits(), 0x3u);
  EXPECT_EQ(copy.values(), masked.values());
}

TEST(CepstralBasis, ConvertsUnits) {
  // Values are 4, -1, 0, then 1; every time is 1 ms.
  CB b(block({{0, 4.0}, {1, -1.0}, {2, 0.0}}, 1.0), MemoryBlock<double>(28, 0.001), CB::GainPower, CB::TimeDelay);
  CB::convert(b, CB::GainMagnitude, CB::TimePhase);
  EXPECT_EQ(b.gain(), CB::GainMagnitude);
  // Power to magnitude is a square root, 4 to 2; the negative power gives 0.
  EXPECT_DOUBLE_EQ(b.values()[0], 2.0);
  EXPECT_EQ(b.values()[1], 0.0);
  // Band 15 sits at 1000 Hz, so 1 ms becomes 2π * 1000 * 0.001 = 2π; band 0 uses 31.5 Hz.
  EXPECT_NEAR(b.times()[15], 2 * kPi * 1000 * 0.001, 1e-12);
  EXPECT_NEAR(b.times()[0], 2 * kPi * 31.5 * 0.001, 1e-12);

  CB::convert(b, CB::GainDecibel, CB::TimeDelay);
  // Magnitude 2 is 20 log10 2 = 6.0206 dB, and phases go back to the same 1 ms.
  EXPECT_NEAR(b.values()[0], 6.0206, 1e-4);
  EXPECT_NEAR(b.times()[20], 0.001, 1e-15);
  CB::convert(b, CB::GainPower, CB::TimeDelay);
  // 10^(6.0206 / 10) returns the original power of 4.
  EXPECT_NEAR(b.values()[0], 4.0, 1e-12);

  CB unknown(CB::GainMagnitude, 2.0);
  // Unknown enum values leave both the units and the values as they were.
  CB::convert(unknown, static_cast<CB::Gain>(5), static_cast<CB::Time>(4));
  EXPECT_EQ(unknown.gain(), CB::GainMagnitude);
  EXPECT_EQ(unknown.values()[3], 2.0);
}

// A silent band converted to decibels must not come back as 0 dB re 1 (1 Pa, 94 dB SPL).
TEST(CepstralBasis, SilentBandsStaySilentThroughDecibels) {
  for (CB::Gain from : {CB::GainMagnitude, CB::GainPower}) {
    CB b(block({{4, 0.0}, {5, -2.0}}, 1.0), MemoryBlock<double>(28), from, CB::TimeDelay);
    CB::convert(b, CB::GainDecibel, CB::TimeDelay);
    // Zero and negative inputs both map to kSilenceDecibel, a finite value near -313.07 dB, and
    // not to minus infinity.
    EXPECT_DOUBLE_EQ(b.values()[4], CB::kSilenceDecibel);
    EXPECT_DOUBLE_EQ(b.values()[5], CB::kSilenceDecibel);
    EXPECT_TRUE(std::isfinite(b.values()[4]));
    EXPECT_NEAR(b.values()[6], 0.0, 1e-12);
    CB::convert(b, from, CB::TimeDelay);
    // On the way back the silent band comes out below 1e-15, while band 6 returns to exactly 1.
    EXPECT_LT(b.values()[4], 1e-15);
    EXPECT_NEAR(b.values()[6], 1.0, 1e-12);
  }
  EXPECT_NEAR(CB::kSilenceDecibel, -313.07, 0.01);
}

TEST(CepstralBasis, MathCombinesInSeriesAndRemoves) {
  // Decibels plus a magnitude response: the second is brought to decibels first.
  CB level(CB::GainDecibel, 6.0);
  // Magnitude 10 is 20 dB, so 6 + 20 = 26 dB, and delays add: 0 + 0.002.
  CB::math(level, CB::OpCombine, CB(CB::GainMagnitude, CB::TimeDelay, 10.0, 0.002));
  EXPECT_NEAR(level.values()[7], 26.0, 1e-12);
  EXPECT_NEAR(level.times()[7], 0.002, 1e-15);
  // Removing subtracts in decibels and in delay: 26 - 20 = 6 and 0.002 - 0.0005 = 0.0015.
  CB::math(level, CB::OpRemove, CB(CB::GainDecibel, CB::TimeDelay, 20.0, 0.0005));
  EXPECT_NEAR(level.values()[7], 6.0, 1e-12);
  EXPECT_NEAR(level.times()[7], 0.0015, 1e-15);

  // Division: a zero on either side gives zero, elsewhere the quotient.
  CB a(block({{1, 0.0}}, 6.0), MemoryBlock<double>(28), CB::GainMagnitude, CB::TimeDelay);
  const CB b(block({{2, 0.0}}, 2.0), MemoryBlock<double>(28), CB::GainMagnitude, CB::TimeDelay);
  CB::math(a, CB::OpRemove, b);
  EXPECT_EQ(a.values()[1], 0.0);
  EXPECT_EQ(a.values()[2], 0.0);
  EXPECT_DOUBLE_EQ(a.values()[3], 3.0);

  CB untouched(CB::GainMagnitude, 5.0);
  // An unknown operation, and later a basis with no bands, leave the target unchanged.
  CB::math(untouched, static_cast<CB::Operation>(2), CB(CB::GainMagnitude, 2.0));
  EXPECT_EQ(untouched.values()[0], 5.0);
  CB::math(untouched, CB::OpCombine,
           CB(MemoryBlock<double>(27), MemoryBlock<double>(27), CB::GainMagnitude, CB::TimeDelay));
  EXPECT_EQ(untouched.values()[0], 5.0);
}

// An equaliser that silences a band must silence it even when the response has a zero
// band elsewhere; zeros are ordinary band values.
TEST(CepstralBasis, MathWithZerosOnBothSidesStillCombinesEveryBand) {
  // Magnitudes multiply and delays add band by band, so a zero on either side stays zero (2 * 0
  // and 0 * 0.5), while band 6 gives 2 * 0.5 = 1.
  CB response(block({{0, 0.0}}, 2.0), block({{0, 0.0}}, 0.001), CB::GainMagnitude, CB::TimeDelay);
  const CB eq(block({{5, 0.0}}, 0.5), block({{3, 0.0}}, 0.002), CB::GainMagnitude, CB::TimeDelay);
  CB::math(response, CB::OpCombine, eq);
  EXPECT_EQ(response.values()[0], 0.0);
  EXPECT_EQ(response.values()[5], 0.0);
  EXPECT_DOUBLE_EQ(response.values()[6], 1.0);
  EXPECT_DOUBLE_EQ(response.times()[6], 0.003);
  EXPECT_DOUBLE_EQ(response.times()[0], 0.002);
  EXPECT_DOUBLE_EQ(response.times()[3], 0.001);
}

TEST(CepstralBasis, MathInPhases) {
  CB phases(CB::GainMagnitude, CB::TimeDelay, 1.0, 0.001);
  CB::convert(phases, CB::GainMagnitude, CB::TimePhase);
  // The delay-unit operand is turned into phases; band 15 totals 2 ms at 1000 Hz, i.e. 4π, and
  // magnitudes multiply to 2.
  CB::math(phases, CB::OpCombine, CB(CB::GainMagnitude, CB::TimeDelay, 2.0, 0.001));
  EXPECT_EQ(phases.time(), CB::TimePhase);
  EXPECT_NEAR(phases.times()[15], 2 * kPi * 1000 * 0.002, 1e-9);
  EXPECT_DOUBLE_EQ(phases.values()[15], 2.0);

  // Combining these two phase-unit bases, one with a zero phase in band 3, must throw
  // std::invalid_argument with exactly this message.
  CB zeroPhase(MemoryBlock<double>(28, 1.0), block({{3, 0.0}}, 1.0), CB::GainMagnitude, CB::TimePhase);
  CB other(MemoryBlock<double>(28, 1.0), MemoryBlock<double>(28, 1.0), CB::GainMagnitude, CB::TimePhase);
  try {
    CB::math(zeroPhase, CB::OpCombine, other);
    FAIL() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Invalid arguments CepstralBasis::math");
  }
}

TEST(CepstralBasis, MinimumPhaseDelay) {
  // A level common to all bands gives no delay, however loud.
  for (double magnitude : {1.0, 1e-3, 1e5}) {
    // Flat magnitudes give zero delay for any level, because every matrix row sums to zero.
    const auto delays = CB::calcMinPhaseDelay(CB(CB::GainMagnitude, magnitude));
    ASSERT_EQ(delays.size(), 28u);
    for (double d : delays) EXPECT_LT(std::fabs(d), 1e-14) << magnitude;
  }
  // A 20 dB boost of one band delays that band and advances its neighbours, by the
  // matrix column of that band.
  const auto& m = CepstralBasisTables::hilbertTransformMatrix(ThirdOctave);
  // Band 15 at magnitude 10 is 20 dB, so delay j is 0.001 * 20 * m[j][15]. Band 15 gets 0.001 * 20
  // * 0.1267 = 2.534 ms, and band 14 gets 0.001 * 20 * (-0.0629) = -1.258 ms.
  const auto delays =
      CB::calcMinPhaseDelay(CB(block({{15, 10.0}}, 1.0), MemoryBlock<double>(28), CB::GainMagnitude, CB::TimeDelay));
  for (int j = 0; j < 28; ++j) EXPECT_NEAR(delays[j], 0.001 * 20.0 * m[j * 28 + 15], 1e-12) << j;
  EXPECT_GT(delays[15], 0.0);
  EXPECT_LT(delays[14], 0.0);

  // An empty basis yields an empty delay block.
  EXPECT_TRUE(
      CB::calcMinPhaseDelay(CB(MemoryBlock<double>(), MemoryBlock<double>(), CB::GainMagnitude, CB::TimeDelay))
          .empty());
}

TEST(CepstralBasis, InitialPhaseKeepsThePhaseContinuousAcrossBandEdges) {
  // With one delay in every band, no phase offsets are needed.
  const auto flat = CB::calcInitialPhase(MemoryBlock<double>(28, 0.0123), ThirdOctave);
  ASSERT_EQ(flat.size(), 28u);
  for (double p : flat) EXPECT_NEAR(p, 0.0, 1e-9);

  // Band edges from the band widths (steps of 1/1024 kHz).
  const double widths[28] = {33.96615848222612,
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
  // Delays that rise across the bands with a small wobble, so every edge needs a different offset.
  MemoryBlock<double> delays(28);
  for (int k = 0; k < 28; ++k) delays[k] = 0.001 * (1 + 0.37 * k) + 1e-4 * std::sin(k);
  const auto phi0 = CB::calcInitialPhase(delays, ThirdOctave);
  double edge = 0.0;  // Hz
  // At each edge, the lines phi0 - 2π f τ of the two neighbouring bands must meet; the edge is the
  // running sum of widths in 1/1024 kHz steps, e.g. the first at 33.966 * 1000 / 1024 ≈ 33.17 Hz.
  for (int k = 1; k < 28; ++k) {
    edge += widths[k - 1] * 1000.0 / 1024.0;
    const double fromBelow = phi0[k - 1] - 2 * kPi * edge * delays[k - 1];
    const double fromAbove = phi0[k] - 2 * kPi * edge * delays[k];
    EXPECT_NEAR(fromAbove, fromBelow, 1e-9) << k;
  }
  // For Octave the result still has a band 5, holding 0.
  EXPECT_EQ(CB::calcInitialPhase(delays, Octave)[5], 0.0);
}

TEST(CepstralBasis, Correlation) {
  MemoryBlock<double> x(28, 0.0);
  MemoryBlock<double> dphi(28, 0.0);
  x[3] = 0.5;
  x[4] = 7.0;
  dphi[5] = kPi;
  // x is 0 except 0.5 and 7 in bands 3 and 4; the phase differences are 0 except π in band 5.
  const auto rho = CB::calcCorrelation(x, dphi, ThirdOctave);
  ASSERT_EQ(rho.size(), 28u);
  // x = 0 with no phase difference gives 1. rho[3] has the size of the envelope at 0.5, i.e.
  // sample 50 = 0.955060, with a negative sign.
  EXPECT_DOUBLE_EQ(rho[0], 1.0);
  EXPECT_NEAR(rho[3], -0.955060, 1e-12);
  // x = 7 lies past the envelope table, so band 4 is 0; band 5's phase of π gives -1.
  EXPECT_EQ(rho[4], 0.0);
  EXPECT_NEAR(rho[5], -1.0, 1e-12);
  // An x of the wrong size still gives 28 outputs, with 0 in band 0.
  const auto wrongSize = CB::calcCorrelation(MemoryBlock<double>(3), dphi, ThirdOctave);
  ASSERT_EQ(wrongSize.size(), 28u);
  EXPECT_EQ(wrongSize[0], 0.0);
  EXPECT_TRUE(CB::calcCorrelation(x, dphi, Octave).empty());
}

TEST(CepstralBasis, SumsAndAverages) {
  // Values are 1, 3, then 2 in every other band; times are all 1 ms.
  const CB b(block({{0, 1.0}, {1, 3.0}}, 2.0), MemoryBlock<double>(28, 0.001), CB::GainMagnitude, CB::TimeDelay);
  EXPECT_DOUBLE_EQ(b.sum(CB::GainMagnitude, FrequencyMask(0x3)), 4.0);
  // Mask 0x3 picks bands 0 and 1: 1 + 3 = 4 in magnitude and 1 + 9 = 10 in power.
  EXPECT_DOUBLE_EQ(b.sum(CB::GainPower, FrequencyMask(0x3)), 10.0);
  EXPECT_NEAR(b.sum(CB::GainDecibel, FrequencyMask(0x2)), 20 * std::log10(3.0), 1e-12);
  // Band 15 alone: 1 ms at 1000 Hz is 2π.
  EXPECT_NEAR(b.sum(CB::TimePhase, FrequencyMask(1u << 15)), 2 * kPi, 1e-12);
  // An empty mask sums to 0, and its average is 0 rather than a division by zero.
  EXPECT_EQ(b.sum(CB::GainMagnitude, FrequencyMask(0)), 0.0);
  EXPECT_DOUBLE_EQ(b.avg(CB::GainMagnitude, FrequencyMask(0x3)), 2.0);
  // All bits set: the average is over the 28 bands there are.
  EXPECT_DOUBLE_EQ(CB(CB::GainMagnitude, 2.0).avg(CB::GainMagnitude, FrequencyMask()), 2.0);
  // Averaging the time block with every bit set returns the common 1 ms.
  EXPECT_NEAR(b.avg(CB::TimeDelay, FrequencyMask()), 0.001, 1e-15);
  EXPECT_EQ(b.avg(CB::GainMagnitude, FrequencyMask(0)), 0.0);
}

}  // namespace
}  // namespace vornsys::acoustics
