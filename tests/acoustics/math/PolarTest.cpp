/*
 * Tests Polar, a directivity grid of attenuations and delays over phi and theta for each band. The
 * tests cover the grid's size and argument checks, the conversion of the band level into absolute
 * pressure, exact reads at grid points, and bilinear interpolation. They also cover wrap-around at
 * phi 0, clamping at the poles, and the handling of wrongly sized or missing data. A synthetic
 * 10-degree grid, with values known in closed form, serves as the reference.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "acoustics/math/Polar.h"

namespace vornsys::acoustics {
namespace {

using math::Angle;
using V = math::Vector3T<double>;
constexpr double kDeg = 3.141592653589793 / 180.0;

// A 10-degree grid whose delays are a known linear function of the grid position (so
// bilinear interpolation must reproduce it) and whose attenuation grows with theta.
double delayAt(int phi, int theta, int band) { return 1e-3 * phi + 1e-5 * theta + 1e-7 * band; }
double attenuationAt(int phi, int theta, int band) { return 0.5 * theta + 0.1 * phi + 0.01 * band; }

// Builds the 10-degree grid: 36 phi columns (0 to 350 degrees), 19 theta rows (0 to 180 degrees)
// and 28 bands. That gives 36 * 19 * 28 = 19152 values, matching directivitySize.
Polar makeGrid() {
  Polar polar(Angle::FromDegrees(10), 28);
  const unsigned size = Polar::directivitySize(Angle::FromDegrees(10), 28);
  MemoryBlock<double> levels(size);
  MemoryBlock<double> delays(size);
  for (int j = 0; j < 36; ++j) {
    for (int i = 0; i < 19; ++i) {
      for (int k = 0; k < 28; ++k) {
        // The layout is phi-major, then theta, then band. For example, phi column 2, theta row 3,
        // band 4 is at (2 * 19 + 3) * 28 + 4 = 1152.
        const unsigned at = (j * 19 + i) * 28 + k;
        levels[at] = attenuationAt(j, i, k);
        delays[at] = delayAt(j, i, k);
      }
    }
  }
  polar.setBandBlock(Polar::kBandLevelBlock, MemoryBlock<double>(28, 94.0));
  polar.setDirectivity(std::move(levels), std::move(delays));
  return polar;
}

// The expected pressure in pascals: 94 dB SPL gives 2e-5 * 10^(94/20), about 1.0024 Pa. The grid's
// attenuation in dB then lowers it.
double magnitudeAt(int phi, int theta, int band) {
  return 2e-5 * std::pow(10.0, 94.0 / 20) * std::pow(10.0, -attenuationAt(phi, theta, band) / 20);
}

// Theta is measured from +x, and phi turns from +y toward +z. For example, phi 90 and theta 90
// give (0, 0, 1).
V direction(double phiDegrees, double thetaDegrees) {
  const double s = std::sin(thetaDegrees * kDeg);
  return {std::cos(thetaDegrees * kDeg), s * std::cos(phiDegrees * kDeg), s * std::sin(phiDegrees * kDeg)};
}

TEST(Polar, GridSizeAndConstruction) {
  // The 5-degree grid holds 72 * 37 * 28 = 74592 values. A zero resolution holds none.
  EXPECT_EQ(Polar::directivitySize(Angle::FromDegrees(5), 28), 74592u);
  EXPECT_EQ(Polar::directivitySize(Angle::FromDegrees(10), 28), 19152u);
  EXPECT_EQ(Polar::directivitySize(Angle(0.0), 28), 0u);

  // Each of these combinations of resolution and band count must throw invalid_argument with
  // exactly this message.
  for (const auto& bad : {std::make_pair(0.05, 28u), std::make_pair(100.0, 28u), std::make_pair(10.0, 27u),
                          std::make_pair(0.0, 28u), std::make_pair(-5.0, 28u)}) {
    try {
      Polar p(Angle::FromDegrees(bad.first), bad.second);
      FAIL() << bad.first << " " << bad.second;
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "Invalid arguments Polar::ctor");
    }
  }
  EXPECT_NO_THROW(Polar(Angle::FromDegrees(0.1), 28));
  EXPECT_NO_THROW(Polar(Angle::FromDegrees(90), 28));
  // A resolution a rounding error above a whole fraction of the circle keeps every step.
  const Polar three(Angle(3.0000000000000004 / 57.29577951308232), 28);
  EXPECT_EQ(three.getPhiCount(), 120);
  EXPECT_EQ(three.getThetaCount(), 61);
  const Polar p(Angle::FromDegrees(5), 28);
  EXPECT_EQ(p.getPhiCount(), 72);
  EXPECT_EQ(p.getThetaCount(), 37);
  // A new grid has 1.0 in the band-level block and 0.0 in block 0. Block 8 reads as empty.
  EXPECT_EQ(p.getBandBlock(Polar::kBandLevelBlock)[0], 1.0);
  EXPECT_EQ(p.getBandBlock(0)[0], 0.0);
  EXPECT_TRUE(p.getBandBlock(8).empty());
}

TEST(Polar, BandLevelGivesAbsoluteMagnitudes) {
  const Polar polar = makeGrid();
  const auto onAxis = polar.getDirectivity(V(1, 0, 0));
  EXPECT_NEAR(onAxis.values()[0], 1.0024, 1e-4);  // 94 dB SPL, no attenuation
  for (int k = 0; k < 28; ++k) EXPECT_NEAR(onAxis.values()[k], magnitudeAt(0, 0, k), 1e-12);
  EXPECT_EQ(onAxis.gain(), CepstralBasis::GainMagnitude);
  EXPECT_EQ(onAxis.time(), CepstralBasis::TimeDelay);
}

TEST(Polar, ReadsGridDirectionsExactly) {
  const Polar polar = makeGrid();
  struct Case {
    V v;
    int phi, theta;
  };
  // Each direction maps to one grid point. -x is theta row 18. The zero vector reads phi 0, theta
  // 90. (0, -2, 0) is phi 180, column 18. (1, 0, sqrt 3) has x / r = 0.5, so it reads theta 60
  // (row 6) and phi 90 (column 9).
  const Case cases[] = {{V(1, 0, 0), 0, 0},   {V(-1, 0, 0), 0, 18},           {V(0, 1, 0), 0, 9},
                        {V(0, 0, 1), 9, 9},   {V(0, 0, -1), 27, 9},           {V(0, 0, 0), 0, 9},
                        {V(0, -2, 0), 18, 9}, {V(1, 0, std::sqrt(3.0)), 9, 6}};
  for (const auto& c : cases) {
    const auto r = polar.getDirectivity(c.v);
    for (int k : {0, 13, 27}) {
      EXPECT_NEAR(r.times()[k], delayAt(c.phi, c.theta, k), 1e-12) << c.v.x << c.v.y << c.v.z;
      EXPECT_NEAR(r.values()[k], magnitudeAt(c.phi, c.theta, k), 1e-12);
    }
  }
}

TEST(Polar, InterpolatesBilinearlyInPascalsAndSeconds) {
  const Polar polar = makeGrid();
  // phi 123 lies between columns 12 and 13 at fraction 0.3. theta 47 lies between rows 4 and 5 at
  // fraction 0.7.
  const auto r = polar.getDirectivity(direction(123.0, 47.0));
  // Delays are linear in the grid position, so interpolation reproduces them.
  EXPECT_NEAR(r.times()[5], 1e-3 * 12.3 + 1e-5 * 4.7 + 1e-7 * 5, 1e-12);
  const double fp = 0.3, ft = 0.7;
  // The pressures are interpolated in pascals, not in dB. The code interpolates along theta in
  // column 12 (u) and in column 13 (w), then between u and w along phi.
  const double u = magnitudeAt(12, 4, 5) + (magnitudeAt(12, 5, 5) - magnitudeAt(12, 4, 5)) * ft;
  const double w = magnitudeAt(13, 4, 5) + (magnitudeAt(13, 5, 5) - magnitudeAt(13, 4, 5)) * ft;
  EXPECT_NEAR(r.values()[5], u + (w - u) * fp, 1e-9);
}

TEST(Polar, ClosesTheGridAcrossZeroDegrees) {
  const Polar polar = makeGrid();
  // phi 357 degrees lies between the last column (350) and column 0.
  const auto r = polar.getDirectivity(direction(357.0, 90.0));
  // 357 degrees is 0.7 of the way from column 35 toward column 0, which stands at 360.
  EXPECT_NEAR(r.times()[0], 0.3 * delayAt(35, 9, 0) + 0.7 * delayAt(0, 9, 0), 1e-12);
  // Just below 360 reads column 0; just above 0 too.
  const auto below = polar.getDirectivity(direction(360.0 - 1e-9, 90.0));
  const auto above = polar.getDirectivity(direction(1e-9, 90.0));
  EXPECT_NEAR(below.times()[0], delayAt(0, 9, 0), 1e-9);
  EXPECT_NEAR(above.times()[0], delayAt(0, 9, 0), 1e-9);
}

TEST(Polar, PolesStayOnTheGrid) {
  const Polar polar = makeGrid();
  // Near the rear pole theta is limited to the last row; no lookup leaves the grid.
  const auto rear = polar.getDirectivity(direction(200.0, 179.9));
  // theta 179.9 is grid position 17.99. The expected value is interpolated from rows 17 and 18,
  // with no row 19 read.
  EXPECT_NEAR(rear.times()[0], delayAt(20, 18, 0) - 1e-5 * 0.01, 1e-9);
  // A vector too short to have a direction reads as the zero vector: theta 90, phi 0.
  const auto tiny = polar.getDirectivity(V(-1e-300, 0, 0));
  EXPECT_NEAR(tiny.times()[0], delayAt(0, 9, 0), 1e-12);
  // Directions whose x / r rounds past 1 still read the front pole.
  const auto front = polar.getDirectivity(V(0.1, 1e-17, 0));
  EXPECT_NEAR(front.times()[0], delayAt(0, 0, 0), 1e-12);
  // The result must not be NaN, which std::acos returns for arguments beyond 1.
  EXPECT_FALSE(std::isnan(front.values()[0]));
}

TEST(Polar, RejectsWrongSizedDataAndReportsMissingData) {
  Polar empty(Angle::FromDegrees(10), 28);
  // A grid with no directivity set throws out_of_range when read.
  EXPECT_THROW(empty.getDirectivity(V(1, 0, 0)), std::out_of_range);

  Polar polar = makeGrid();
  const unsigned size = Polar::directivitySize(Angle::FromDegrees(10), 28);
  // Both calls give at least one block that is one value short. The reads after them still return
  // makeGrid's values.
  polar.setDirectivity(MemoryBlock<double>(size - 1, 60.0), MemoryBlock<double>(size - 1, 0.0));
  polar.setDirectivity(MemoryBlock<double>(size, 60.0), MemoryBlock<double>(size - 1, 0.0));
  EXPECT_NEAR(polar.getDirectivity(V(1, 0, 0)).values()[0], magnitudeAt(0, 0, 0), 1e-12);
  // A band block must have exactly 28 values to be accepted.
  EXPECT_FALSE(polar.setBandBlock(2, MemoryBlock<double>(27)));
  EXPECT_TRUE(polar.setBandBlock(2, MemoryBlock<double>(28, 3.0)));
  EXPECT_EQ(polar.getBandBlock(2)[27], 3.0);
}

}  // namespace
}  // namespace vornsys::acoustics
