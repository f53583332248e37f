/*
 * Tests the scalar unit conversions in Decibel, Phase and Time and their array forms. The array
 * forms convert in place or into a separate target and report success as a bool. Non-positive
 * levels, a zero reference, zero frequencies and unknown units each get a fixed result instead of
 * NaN or infinity.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "acoustics/math/Decibel.h"
#include "acoustics/math/Phase.h"
#include "acoustics/math/Time.h"

namespace vornsys::acoustics {
namespace {

constexpr double kPi = 3.141592653589793;

TEST(Decibel, SingleValues) {
  using D = Decibel;
  // Power against the reference 4e-10: 100 times the reference is 10 log10 100 = 20 dB.
  EXPECT_NEAR(D::convert(D::UnitPower, 4e-10, D::UnitDecibel, 4e-10), 0.0, 1e-12);
  EXPECT_NEAR(D::convert(D::UnitPower, 4e-8, D::UnitDecibel, 4e-10), 20.0, 1e-12);
  // Magnitudes use 20 log10: 2 gives 6.0206 dB.
  EXPECT_NEAR(D::convert(D::UnitMagnitude, 2.0, D::UnitDecibel, 1.0), 6.0206, 1e-4);
  // Non-positive inputs read as the reference level.
  EXPECT_EQ(D::convert(D::UnitMagnitude, 0.0, D::UnitDecibel, 1.0), 0.0);
  EXPECT_EQ(D::convert(D::UnitMagnitude, -3.0, D::UnitDecibel, 1.0), 0.0);
  // 94 dB re 2e-5 is 2e-5 * 10^(94 / 20) ≈ 1.0024.
  EXPECT_NEAR(D::convert(D::UnitDecibel, 94.0, D::UnitMagnitude, 2e-5), 1.0024, 1e-4);
  EXPECT_NEAR(D::convert(D::UnitDecibel, 20.0, D::UnitPower, 1.0), 100.0, 1e-10);
  // Power and magnitude are related by the square root, whatever the reference.
  EXPECT_DOUBLE_EQ(D::convert(D::UnitPower, 9.0, D::UnitMagnitude, 123.0), 3.0);
  EXPECT_DOUBLE_EQ(D::convert(D::UnitMagnitude, 3.0, D::UnitPower, 123.0), 9.0);
  // A negative power gives magnitude 0 rather than NaN.
  EXPECT_DOUBLE_EQ(D::convert(D::UnitPower, -1.0, D::UnitMagnitude, 1.0), 0.0);
  // An unknown source unit returns the value unchanged.
  EXPECT_DOUBLE_EQ(D::convert(static_cast<D::Unit>(3), 7.5, D::UnitDecibel, 1.0), 7.5);
  // A reference of 0 stands for "no reference".
  EXPECT_NEAR(D::convert(D::UnitPower, 100.0, D::UnitDecibel, 0.0), 20.0, 1e-12);
}

TEST(Decibel, ArrayForms) {
  using D = Decibel;
  double values[] = {1.0, 10.0, 0.0};
  // In-place conversion of three values; the 0 follows the non-positive rule and becomes 0 dB.
  EXPECT_TRUE(D::convert(D::UnitMagnitude, values, D::UnitDecibel, 3, 1.0));
  EXPECT_NEAR(values[1], 20.0, 1e-12);
  EXPECT_EQ(values[2], 0.0);

  const double source[] = {2.0, 3.0};
  double target[2] = {};
  // The two-buffer form writes only the target.
  EXPECT_TRUE(D::convert(D::UnitMagnitude, source, D::UnitPower, target, 2, 1.0));
  EXPECT_DOUBLE_EQ(target[1], 9.0);
  EXPECT_DOUBLE_EQ(source[1], 3.0);

  // A null buffer, a zero count or an unknown unit fails, while converting to the same unit
  // succeeds.
  EXPECT_FALSE(D::convert(D::UnitMagnitude, static_cast<double*>(nullptr), D::UnitPower, 2, 1.0));
  EXPECT_FALSE(D::convert(D::UnitMagnitude, values, D::UnitPower, 0, 1.0));
  EXPECT_FALSE(D::convert(static_cast<D::Unit>(3), values, D::UnitPower, 3, 1.0));
  EXPECT_TRUE(D::convert(D::UnitPower, values, D::UnitPower, 3, 1.0));
  EXPECT_FALSE(D::DecibelToPower(nullptr, 3, 1.0));
}

TEST(Phase, DelaysAndPhases) {
  // Phase = 2π f τ: 1 ms at 1000 Hz is 2π, in either time unit.
  EXPECT_NEAR(Phase::delayToPhase(0.001, 1000, Phase::Seconds), 2 * kPi, 1e-12);
  EXPECT_NEAR(Phase::delayToPhase(1, 1000, Phase::Milliseconds), 2 * kPi, 1e-12);
  EXPECT_NEAR(Phase::phaseToDelay(kPi, 500, Phase::Seconds), 0.001, 1e-15);
  EXPECT_NEAR(Phase::phaseToDelay(kPi, 500, Phase::Milliseconds), 1.0, 1e-12);
  // A zero frequency or a zero phase gives 0 delay, not a division by zero.
  EXPECT_EQ(Phase::phaseToDelay(kPi, 0, Phase::Seconds), 0.0);
  EXPECT_EQ(Phase::phaseToDelay(0, 500, Phase::Seconds), 0.0);

  double values[] = {0.001, 0.002};
  const double f[] = {1000, 250};
  // In place, the second value becomes 2 ms at 250 Hz = π.
  EXPECT_TRUE(Phase::delayToPhase(values, f, 2, Phase::Seconds));
  EXPECT_NEAR(values[1], kPi, 1e-12);
  double back[2];
  EXPECT_TRUE(Phase::phaseToDelay(values, f, back, 2, Phase::Seconds));
  EXPECT_NEAR(back[1], 0.002, 1e-15);
  EXPECT_FALSE(Phase::delayToPhase(values, nullptr, 2, Phase::Seconds));
  EXPECT_FALSE(Phase::phaseToDelay(values, f, 0, Phase::Seconds));
}

TEST(Time, Units) {
  EXPECT_DOUBLE_EQ(Time::convert(Time::Seconds, 1.5, Time::Milliseconds), 1500.0);
  EXPECT_DOUBLE_EQ(Time::convert(Time::Microseconds, 250, Time::Milliseconds), 0.25);
  EXPECT_DOUBLE_EQ(Time::convert(Time::Milliseconds, 3, Time::Seconds), 0.003);
  // An unknown unit on either side returns the scalar unchanged, but the array form reports
  // failure.
  EXPECT_DOUBLE_EQ(Time::convert(static_cast<Time::Unit>(5), 7, Time::Seconds), 7.0);
  EXPECT_DOUBLE_EQ(Time::convert(Time::Seconds, 7, static_cast<Time::Unit>(3)), 7.0);

  double values[] = {1.0, 2.0};
  EXPECT_TRUE(Time::convert(Time::Seconds, values, Time::Microseconds, 2));
  EXPECT_DOUBLE_EQ(values[1], 2e6);
  EXPECT_FALSE(Time::convert(Time::Seconds, values, static_cast<Time::Unit>(3), 2));
  EXPECT_FALSE(Time::convert(Time::Seconds, values, Time::Seconds, 0));
  double target[2];
  EXPECT_TRUE(Time::convert(Time::Microseconds, values, Time::Seconds, target, 2));
  EXPECT_DOUBLE_EQ(target[0], 1.0);
}

}  // namespace
}  // namespace vornsys::acoustics
