/*
 * Checks arrayEqResponse, which writes one magnitude per given frequency for a shelf gain, corner
 * frequency, tilt and sample rate, optionally normalised. Checks arrayEqSlope as well.
 * Third-octave curves at 48 kHz are compared against dB values. Half the sample rate is checked
 * against its closed form. The tests also check the slope's sign and that bad input is refused
 * with the output left untouched.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "acoustics/beam/ArrayEqResponse.h"

namespace vornsys::acoustics {
namespace {

constexpr double kSampleRate = 48000.0;

// Exact third-octave centres, 10^1.5 to 10^4.2 Hz.
std::vector<double> thirdOctaveCentres() {
  std::vector<double> f;
  // There are 28 centres: k = 0 gives 10^1.5 ≈ 31.6 Hz, k = 15 gives exactly 1 kHz and k = 27
  // gives 10^4.2 ≈ 15.8 kHz.
  for (int k = 0; k < 28; ++k) f.push_back(std::pow(10.0, 1.5 + k / 10.0));
  return f;
}

double toDb(double magnitude) { return 20.0 * std::log10(magnitude); }

std::vector<double> curve(double gain, double frequency, double tilt, bool normalise = true) {
  const std::vector<double> f = thirdOctaveCentres();
  // Prefilled with -1 so that an entry the call leaves unwritten shows up in the magnitude checks.
  std::vector<double> out(f.size(), -1.0);
  // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value. A
  // refused call still hands back the -1-filled vector.
  EXPECT_TRUE(arrayEqResponse(f.data(), out.data(), f.size(), normalise, gain, frequency, tilt, kSampleRate));
  return out;
}

TEST(ArrayEqResponseTest, ShelfFallsByTheGainTowardHighFrequencies) {
  // Once normalised, the curve starts near 0 dB and falls toward minus the gain (-6 dB). The loop
  // demands a strict fall between every pair of neighbours.
  const std::vector<double> out = curve(6.0, 200.0, 2.0);
  EXPECT_NEAR(toDb(out[0]), -0.318, 5e-4);
  EXPECT_NEAR(toDb(out[15]), -5.665, 5e-4);  // 1 kHz
  EXPECT_NEAR(toDb(out[27]), -5.999, 5e-4);
  for (size_t k = 1; k < out.size(); ++k) EXPECT_LT(out[k], out[k - 1]) << k;
}

TEST(ArrayEqResponseTest, NegativeGainMirrorsTheShelf) {
  const std::vector<double> out = curve(-6.0, 200.0, 0.0);
  // Checked only to 0.1 dB at the low end and 0.01 dB at the top, while the curve must rise
  // strictly throughout.
  EXPECT_NEAR(toDb(out[0]), 0.5, 0.1);
  EXPECT_NEAR(toDb(out[27]), 6.0, 0.01);
  for (size_t k = 1; k < out.size(); ++k) EXPECT_GT(out[k], out[k - 1]) << k;
}

// Closed form at half the sample rate: the poles and zeros cancel into the normalising
// factor 10^(-G/20); unnormalised the curve ends at 1.
TEST(ArrayEqResponseTest, HalfTheSampleRateGivesTheNormalisingFactor) {
  const double nyquist = kSampleRate / 2.0;
  for (double gain : {-9.0, -3.55, 2.0, 6.0, 12.0}) {
    for (double tilt : {0.0, 3.0, 10.0}) {
      double out = 0.0;
      ASSERT_TRUE(arrayEqResponse(&nyquist, &out, 1, true, gain, 250.0, tilt, kSampleRate));
      // For example, a gain of 6 gives 10^-0.3 ≈ 0.501, whatever the tilt.
      EXPECT_NEAR(out, std::pow(10.0, -gain / 20.0), 1e-12) << gain << " " << tilt;
      ASSERT_TRUE(arrayEqResponse(&nyquist, &out, 1, false, gain, 250.0, tilt, kSampleRate));
      EXPECT_NEAR(out, 1.0, 1e-12);
    }
  }
}

// The tilt steepens the shelf in the direction of the gain.
TEST(ArrayEqResponseTest, SlopeCarriesTheGainsSign) {
  struct Row {
    double gain, tilt, slope;
  };
  const Row rows[] = {
      {-3.55, 3.0, -0.27466666666666667},
      {3.55, 3.0, 0.27466666666666667},
      {6.0, 0.0, 0.16},
      {-6.0, 0.0, -0.16},
      {0.0, 5.0, 0.0},
  };
  // The 1e-16 tolerance demands a match to the last bits. Equal and opposite gains give equal and
  // opposite slopes, and zero gain gives zero slope even with a tilt of 5.
  for (const Row& row : rows) {
    EXPECT_NEAR(arrayEqSlope(row.gain, row.tilt), row.slope, 1e-16) << row.gain << " " << row.tilt;
  }
}

TEST(ArrayEqResponseTest, RefusesTiltOutOfRangeAndMissingLists) {
  const std::vector<double> f = thirdOctaveCentres();
  std::vector<double> out(f.size(), 7.0);
  // NaN is refused along with values just outside the range. A tilt of 0 and a tilt of 10 are
  // accepted elsewhere in this file.
  for (double tilt : {-0.1, 10.5, std::nan("")}) {
    EXPECT_FALSE(arrayEqResponse(f.data(), out.data(), f.size(), true, 6.0, 200.0, tilt, kSampleRate));
  }
  EXPECT_FALSE(arrayEqResponse(nullptr, out.data(), f.size(), true, 6.0, 200.0, 2, kSampleRate));
  EXPECT_FALSE(arrayEqResponse(f.data(), nullptr, f.size(), true, 6.0, 200.0, 2, kSampleRate));
  EXPECT_FALSE(arrayEqResponse(f.data(), out.data(), 0, true, 6.0, 200.0, 2, kSampleRate));
  // Every refused call must leave the output array at its prefilled 7.0.
  for (double v : out) EXPECT_EQ(v, 7.0);
  EXPECT_TRUE(arrayEqResponse(f.data(), out.data(), f.size(), true, 6.0, 200.0, 10.0, kSampleRate));
  // With zero gain the response is exactly 1 at every frequency, compared with EXPECT_EQ rather
  // than a tolerance.
  for (double v : curve(0.0, 200.0, 4.0)) EXPECT_EQ(v, 1.0);
}

}  // namespace
}  // namespace vornsys::acoustics
