#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "acoustics/engine/PropChangeListener.h"
#include "acoustics/math/AirProperties.h"
#include "acoustics/math/CoverageMapFreqs.h"
#include "acoustics/math/Environment.h"

namespace vornsys::acoustics {
namespace {

struct Recorder : PropChangeListener {
  std::vector<PropChange::ChangeType> kinds;
  void onPropChange(PropChange::ChangeType kind) override { kinds.push_back(kind); }
};

// The environment is process-wide: every test starts from and returns to the start-up air.
class EnvironmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env().set(false, 22.0, 50.0);
    env().addListener(&recorder);
  }
  void TearDown() override {
    env().removeListener(&recorder);
    env().set(false, 22.0, 50.0);
  }
  static Environment& env() { return Environment::instance(); }
  Recorder recorder;
};

TEST_F(EnvironmentTest, StartUpAir) {
  EXPECT_EQ(&AcousticEnvironment::instance(), static_cast<AcousticEnvironment*>(&env()));
  EXPECT_FALSE(env().getAirLoss());
  EXPECT_EQ(env().getTemperature(), 22.0);
  EXPECT_EQ(env().getHumidity(), 50.0);
  EXPECT_NEAR(env().getSpeedOfSound(), 345.287, 0.005);
  EXPECT_DOUBLE_EQ(env().getSpeedOfSoundInv(), 1.0 / env().getSpeedOfSound());
  EXPECT_TRUE(env().getAirLossCoefficients(ThirdOctave).empty());
}

TEST_F(EnvironmentTest, ChangesAreRaisedOnlyWhenSomethingChanges) {
  env().set(false, 22.0, 50.0);
  EXPECT_TRUE(recorder.kinds.empty());

  const double speed = env().getSpeedOfSound();
  env().setAirLoss(true);
  EXPECT_EQ(recorder.kinds, std::vector<PropChange::ChangeType>{PropChange::ChangeEnvironment});
  EXPECT_EQ(env().getSpeedOfSound(), speed);
  EXPECT_EQ(env().getAirLossCoefficients(ThirdOctave).size(), 28u);

  env().setHumidity(120);
  EXPECT_EQ(env().getHumidity(), 100.0);
  env().setHumidity(-3);
  EXPECT_EQ(env().getHumidity(), 0.0);
  env().setTemperature(30);
  EXPECT_EQ(recorder.kinds.size(), 4u);
  EXPECT_NEAR(env().getSpeedOfSound(), calcSpeedOfSound(30, 0), 1e-12);
  EXPECT_TRUE(env().hasAnythingChanged());
}

// The cache is emptied by every change: the coefficients always follow the current air.
TEST_F(EnvironmentTest, CoefficientsFollowTheAir) {
  env().set(true, 20.0, 50.0);
  const auto at20 = env().getAirLossCoefficients(Octave);  // any bandwidth: the 28 bands
  ASSERT_EQ(at20.size(), 28u);
  EXPECT_NEAR(at20[15], -0.00466, 0.000005);
  EXPECT_NEAR(at20[21], -0.0297, 0.00005);
  EXPECT_NEAR(at20[27], -0.365, 0.0005);
  env().setTemperature(10.0);
  const auto at10 = env().getAirLossCoefficients(Octave);
  const auto& centres = lookupBandFrequencies(ThirdOctave, true);
  std::vector<double> expected(28);
  ASSERT_TRUE(calcAirLossCoefficients(centres.data(), expected.data(), 28, 10.0, 50.0));
  for (int k = 0; k < 28; ++k) EXPECT_DOUBLE_EQ(at10[k], expected[k]);
  env().setAirLoss(false);
  EXPECT_TRUE(env().getAirLossCoefficients(Octave).empty());
}

TEST_F(EnvironmentTest, ReadersOnOtherThreadsSeeWholeValues) {
  std::vector<std::thread> readers;
  for (int t = 0; t < 3; ++t) {
    readers.emplace_back([] {
      for (int i = 0; i < 300; ++i) {
        const auto c = Environment::instance().getAirLossCoefficients(ThirdOctave);
        EXPECT_TRUE(c.empty() || c.size() == 28u);
        EXPECT_GT(Environment::instance().getSpeedOfSound(), 300.0);
      }
    });
  }
  for (int i = 0; i < 300; ++i) env().set(i % 2 == 0, 15.0 + i % 7, 40.0);
  for (auto& r : readers) r.join();
}

// Published attenuation coefficients (dB/km) of ISO 9613-1 air absorption at the exact
// octave mid-band frequencies 1000 * 10^(n/10), as tabulated for outdoor propagation,
// rounded to three significant figures (one decimal below 10).
TEST(AirAbsorption, MatchesPublishedCoefficients) {
  const double midbands[8] = {63.0957, 125.893, 251.189, 501.187, 1000, 1995.26, 3981.07, 7943.28};
  struct Air {
    double celsius, humidity;
    double dbPerKm[8];
  };
  const Air published[] = {
      {10, 70, {0.1, 0.4, 1.0, 1.9, 3.7, 9.7, 32.8, 117}},   {20, 70, {0.1, 0.3, 1.1, 2.8, 5.0, 9.0, 22.9, 76.6}},
      {30, 70, {0.1, 0.3, 1.0, 3.1, 7.4, 12.7, 23.1, 59.3}}, {15, 20, {0.3, 0.6, 1.2, 2.7, 8.2, 28.2, 88.8, 202}},
      {15, 50, {0.1, 0.5, 1.2, 2.2, 4.2, 10.8, 36.2, 129}},  {15, 80, {0.1, 0.3, 1.1, 2.4, 4.1, 8.3, 23.7, 82.8}}};
  for (const auto& air : published) {
    double perMetre[8];
    ASSERT_TRUE(calcAirLossCoefficients(midbands, perMetre, 8, air.celsius, air.humidity));
    for (int i = 0; i < 8; ++i) {
      const double table = air.dbPerKm[i];
      // Half a unit of the last published digit, and 0.5 % for the table's own rounding.
      const double tolerance = (table >= 100 ? 0.5 : 0.05) + 0.005 * table;
      EXPECT_NEAR(-1000.0 * perMetre[i], table, tolerance)
          << air.celsius << " C " << air.humidity << " % " << midbands[i] << " Hz";
    }
  }
  double out = 1.0;
  EXPECT_FALSE(calcAirLossCoefficients(nullptr, &out, 1, 20, 50));
  EXPECT_FALSE(calcAirLossCoefficients(midbands, &out, 0, 20, 50));
  EXPECT_EQ(out, 1.0);
}

TEST(AirProperties, SpeedOfSoundAndVapourPressure) {
  // Dry air: the ideal-gas law scaled from 331.45 m/s at 0 degrees; the usual 343.2 m/s
  // at 20 degrees to within 0.1 %.
  EXPECT_NEAR(calcSpeedOfSound(20, 0), 331.45 * std::sqrt(293.15 / 273.15), 1e-9);
  EXPECT_NEAR(calcSpeedOfSound(20, 0), 343.2, 0.35);
  EXPECT_NEAR(calcSpeedOfSound(0, 0), 331.45, 1e-12);

  // Humid air as an ideal mixture: water vapour (cp = 4R, cv = 3R, 18 g/mol) in dry air
  // (cp = 3.5R, cv = 2.5R, 29 g/mol); saturation pressure 2339 Pa at 20 degrees.
  const double x = 0.5 * 2339.0 / 101325.0;
  const double gamma = (3.5 * (1 - x) + 4 * x) / (2.5 * (1 - x) + 3 * x);
  const double molar = 29 * (1 - x) + 18 * x;
  const double humid = calcSpeedOfSound(20, 0) * std::sqrt(gamma / 1.4 * 29 / molar);
  EXPECT_NEAR(calcSpeedOfSound(20, 50), humid, 0.01);
  EXPECT_GT(calcSpeedOfSound(20, 100), calcSpeedOfSound(20, 50));

  // Saturation vapour pressure against the usual table values (Pa) within 0.2 %.
  const std::pair<double, double> saturation[] = {{5, 872.6},   {10, 1228.1}, {15, 1705.6},
                                                  {20, 2339.3}, {30, 4246.0}, {40, 7384.9}};
  for (const auto& s : saturation)
    EXPECT_NEAR(calcWaterVaporPressure(s.first), s.second, 0.002 * s.second) << s.first;
  EXPECT_NEAR(calcWaterVaporPressure(0), 516.0, 1e-9);
  EXPECT_NEAR(calcWaterVaporPressure(50), 10509.0, 1e-9);
  EXPECT_NEAR(calcWaterVaporPressure(25), 2338 + 0.5 * (4243 - 2338), 1e-9);
}

}  // namespace
}  // namespace vornsys::acoustics
