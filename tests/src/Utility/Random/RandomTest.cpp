/*
 * Tests the Random generator in both of its modes, chosen by the first constructor argument: a
 * 64-bit mode read with Next64To64 and a 128-bit mode read with Next128To64, each seeded from a
 * low and a high word. The seed-42 sequences are pinned to reference tables. The bounded and
 * floating-point draws are checked for range, for rough uniformity, and for the rule that
 * degenerate bounds return without consuming a draw. ExpectDrewNothing relies on a fresh
 * generator's first output being the first table entry.
 */
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <sstream>
#include <string>

#include "src/Utility/Random.h"

namespace vornsys {
namespace {

// The family's published first outputs for seed 42 (stream 0) of the two generators.
constexpr std::array<std::uint64_t, 6> kPublished64 = {2856751291373192105ULL, 16080178947257844508ULL,
                                                       2834695273303990327ULL, 11602158113090739945ULL,
                                                       4656999965885591711ULL, 6638384809149589962ULL};
constexpr std::array<std::uint64_t, 6> kPublished128 = {2915081201720324186ULL,  13533757442135995717ULL,
                                                        13172715927431628928ULL, 13789878565430171748ULL,
                                                        8308839764963933125ULL,  11940931540510907511ULL};

TEST(Random, BothModesGiveThePublishedSequenceForSeed42) {
  Random random64(false, 42, 0);
  Random random128(true, 42, 0);
  for (std::size_t i = 0; i < 6; ++i) {
    // Both generators advance in lockstep, and the i-th output of each is compared with the i-th
    // table entry.
    EXPECT_EQ(random64.Next64To64(), kPublished64[i]) << i;
    EXPECT_EQ(random128.Next128To64(), kPublished128[i]) << i;
  }
}

TEST(Random, SelfTestWritesOneLinePerDrawAndSucceeds) {
  std::ostringstream out;
  // Test64 checks both modes and writes, for each draw, the value, the expected value and a 1 for
  // a match, then a closing success line; the expected text is rebuilt from the same tables.
  EXPECT_TRUE(Random::Test64(out));
  std::string expected = "Testing rand 64\n";
  for (auto value : kPublished64) expected += std::to_string(value) + " = " + std::to_string(value) + " : 1\n";
  expected += "Testing rand 128\n";
  for (auto value : kPublished128) expected += std::to_string(value) + " = " + std::to_string(value) + " : 1\n";
  expected += "Rand test succeeded.\n";
  EXPECT_EQ(out.str(), expected);
}

TEST(Random, SameSeedSameSequenceAndSetSeedRestarts) {
  for (const bool use128 : {false, true}) {
    Random a(use128, 7, 3);
    Random b(use128, 7, 3);
    std::uint64_t first[4];
    for (auto& value : first) {
      // Both draw methods are called on the same object whatever the mode, and their XOR is
      // compared, so the outputs of both methods are pinned in either mode.
      value = a.Next64To64() ^ a.Next128To64();
      EXPECT_EQ(value, b.Next64To64() ^ b.Next128To64());
    }
    // SetSeed with the constructor's seed must restart the sequence from the first recorded value.
    a.SetSeed(7, 3);
    for (auto value : first) EXPECT_EQ(value, a.Next64To64() ^ a.Next128To64());
    Random other(use128, 8, 3);
    EXPECT_NE(other.Next64To64() ^ other.Next128To64(), first[0]);
  }
}

TEST(Random, SeedHighWordMattersOnlyInThe128BitMode) {
  std::uint64_t low = 0, high = 0;
  Random random64(false, 42, 5);
  random64.GetSeed(low, high);
  EXPECT_EQ(high, 5u);  // holds the seed's high word; the low word alone is the state
  EXPECT_EQ(random64.Next64To64(), kPublished64[0]);
  Random random128(true, 42, 5);
  // With the same low word 42 but high word 5 instead of 0, the 128-bit output differs, while the
  // 64-bit output above still matches the table.
  EXPECT_NE(random128.Next128To64(), kPublished128[0]);
}

// Draws nothing: the next output equals a fresh generator's first one.
void ExpectDrewNothing(Random& random, bool use128) {
  // Each caller makes a fresh generator with seed 42, stream 0, so its next value must be table
  // entry 0 if nothing was drawn before.
  EXPECT_EQ(use128 ? random.Next128To64() : random.Next64To64(), use128 ? kPublished128[0] : kPublished64[0]);
}

TEST(Random, DegenerateBoundsGiveTheLowerBoundAndDrawNothing) {
  const struct {
    int low;
    int high;
    int result;
  } pairs[] = {{3, 3, 3}, {5, 2, 5}, {INT_MAX, INT_MIN, INT_MAX}, {0, 0, 0}};
  for (const bool use128 : {false, true}) {
    for (const int n : {0, -5, INT_MIN}) {
      Random random(use128, 42, 0);
      // Any non-positive n, including INT_MIN, yields 0.
      EXPECT_EQ(random.Next(n), 0) << n;
      ExpectDrewNothing(random, use128);
    }
    for (const auto& p : pairs) {
      Random random(use128, 42, 0);
      // When high <= low the result is low; this includes the pair INT_MAX, INT_MIN, whose
      // difference does not fit in int.
      EXPECT_EQ(random.Next(p.low, p.high), p.result) << p.low << " " << p.high;
      ExpectDrewNothing(random, use128);
    }
    Random random(use128, 42, 0);
    // Next(1) has a single possible value, 0.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(random.Next(1), 0);
  }
}

TEST(Random, BoundedDrawsStayInTheirRange) {
  // The ranges include the full int span, whose 2^32 - 1 values exceed INT_MAX, and spans touching
  // INT_MIN or INT_MAX.
  const struct {
    int low;
    int high;
  } ranges[] = {{0, 6},        {-3, 4},     {INT_MIN, INT_MAX}, {INT_MIN, INT_MIN + 1}, {INT_MAX - 2, INT_MAX},
                {-1, INT_MAX}, {INT_MIN, 0}};
  for (const bool use128 : {false, true}) {
    Random random(use128, 1234, 0);
    for (const auto& r : ranges) {
      bool sawNegative = false, sawPositive = false;
      for (int i = 0; i < 2000; ++i) {
        // The upper bound is exclusive: values lie in [low, high).
        const int value = random.Next(r.low, r.high);
        ASSERT_GE(value, r.low);
        ASSERT_LT(value, r.high);
        sawNegative = sawNegative || value < 0;
        sawPositive = sawPositive || value > 0;
      }
      if (r.low == INT_MIN && r.high == INT_MAX) {
        EXPECT_TRUE(sawNegative && sawPositive) << "the widest range is used in full";
      }
    }
    for (int i = 0; i < 2000; ++i) {
      const int value = random.Next(INT_MAX);
      ASSERT_GE(value, 0);
      ASSERT_LT(value, INT_MAX);
    }
  }
}

TEST(Random, NextOfSixIsRoughlyUniform) {
  for (const bool use128 : {false, true}) {
    Random random(use128, 99, 0);
    const int draws = 60000;
    int counts[6] = {};
    for (int i = 0; i < draws; ++i) {
      const int value = random.Next(6);
      ASSERT_GE(value, 0);
      ASSERT_LT(value, 6);
      ++counts[value];
    }
    // Chi-square with 5 degrees of freedom; 20.5 is the 0.1 % critical value.
    double chiSquare = 0;
    // The expected count per face is 60000 / 6 = 10000, and the statistic sums (count - 10000)^2 /
    // 10000 over the six faces.
    for (int count : counts) chiSquare += (count - draws / 6.0) * (count - draws / 6.0) / (draws / 6.0);
    EXPECT_LT(chiSquare, 20.5) << use128;
  }
}

TEST(Random, DoublesStayInTheUnitIntervalAndScale) {
  Random random(false, 5, 0);
  double sum = 0;
  for (int i = 0; i < 10000; ++i) {
    const double value = random.NextDouble();
    ASSERT_GE(value, 0.0);
    // The upper check is inclusive: under the conversion checked on the last line, raw outputs
    // near 2^64 round to exactly 1.0 as doubles.
    ASSERT_LE(value, 1.0);
    sum += value;
  }
  EXPECT_NEAR(sum / 10000, 0.5, 0.02);
  Random a(true, 5, 0), b(true, 5, 0);
  // NextDouble(lo, hi) equals lo + (hi - lo) times a unit draw, here -2 + 8u, compared against a
  // twin generator with the same seed.
  for (int i = 0; i < 10; ++i) EXPECT_DOUBLE_EQ(a.NextDouble(-2.0, 6.0), -2.0 + 8.0 * b.NextDouble());
  Random c(false, 42, 0);
  // The unit draw is the raw 64-bit output divided by 2^64 (18446744073709551616).
  EXPECT_DOUBLE_EQ(c.NextDouble(), static_cast<double>(kPublished64[0]) / 18446744073709551616.0);
}

}  // namespace
}  // namespace vornsys
