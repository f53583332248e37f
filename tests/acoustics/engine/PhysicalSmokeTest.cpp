#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "acoustics/beam/BeamConstraints.h"
#include "acoustics/beam/BeamSteerFactory.h"
#include "acoustics/cluster/LoudspeakerClusterImpl.h"
#include "acoustics/engine/FieldPointsData.h"
#include "acoustics/engine/VornAcousticsImpl.h"
#include "acoustics/math/DataSet.h"
#include "tests/acoustics/cluster/ClusterTestSupport.h"
#include "tests/acoustics/engine/EngineTestSupport.h"

using namespace vornsys::acoustics;
using namespace vornsys::acoustics::testsupport;
using vornsys::math::Vec3;

namespace {

// Levels at 1 kHz along a vertical line 20 m in front of the column, by height.
std::map<double, double> VerticalProfile(IVornAcoustics& engine, double steerRadians,
                                         LoudspeakerClusterImpl& cluster) {
  vornsys::math::Angle steer(steerRadians);
  cluster.getBeam(0)->getConstraints()->setSteering(steer);
  std::vector<Vec3> positions;
  for (int i = 0; i <= 40; ++i) positions.emplace_back(20.0, 0.0, -8.0 + 0.5 * i);
  engine.AddFieldPoints(1, MakePoints(positions, 0));
  engine.Calculate(true);
  std::map<double, double> profile;
  auto data = engine.GetData(1);
  std::lock_guard<std::recursive_timed_mutex> lock(data->getDataLock());
  std::vector<std::pair<unsigned long long, double>> spl;
  data->getDataSet()->GetSPL(spl, ThirdOctave, 1000.0);
  for (const auto& entry : spl) profile[positions[entry.first].z] = entry.second;
  return profile;
}

double HeightOfMaximum(const std::map<double, double>& profile) {
  return std::max_element(profile.begin(), profile.end(),
                          [](const auto& a, const auto& b) { return a.second < b.second; })
      ->first;
}

}  // namespace

// A three-module column hung with its top at 3 m, one beam, listened to 20 m away.
TEST(PhysicalSmokeTest, ColumnLevelIsPlausibleAndSteeringMovesTheMaximum) {
  EnvironmentGuard air;
  auto engine = VornAcousticsImpl::create(10);
  auto cluster = MakeCluster(3);
  cluster->setLocation(Vec3(0.0, 0.0, 3.0));
  ASSERT_TRUE(cluster->addBeam(BeamSteerFactory::instance().createBeam(BeamSteer::SymmetricGainDelay)));
  engine->AddCluster(cluster);

  const auto level = VerticalProfile(*engine, 0.0, *cluster);
  const auto down = VerticalProfile(*engine, -0.2, *cluster);
  const auto up = VerticalProfile(*engine, 0.2, *cluster);
  // The generated drivers are small pistons of about 90 dB at 1 m each: a 72-driver
  // column in its near field gives some 75 to 90 dB per third octave at 20 m.
  const double centre = 3.0 - cluster->getHeight() / 2.0;
  EXPECT_GT(level.at(2.0), 70.0);
  EXPECT_LT(level.at(2.0), 95.0);
  // The maximum follows the steering angle: 20 m x tan(angle) above or below the centre.
  for (const auto& [profile, angle] : {std::pair{&down, -0.2}, std::pair{&level, 0.0}, std::pair{&up, 0.2}}) {
    EXPECT_NEAR(HeightOfMaximum(*profile), centre + 20.0 * std::tan(angle), 1.0) << "steered " << angle;
  }
  EXPECT_GT(up.at(6.0), level.at(6.0) + 10.0);
  EXPECT_GT(down.at(-2.0), level.at(-8.0) + 10.0);
}
