// The generated LN24VT archive read back through the library: the exact model, its
// copies, and whether its data makes physical sense.
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cmath>
#include <complex>

#include "acoustics/data/EQDataSpread.h"
#include "acoustics/data/EQRequestDataSpiral.h"
#include "acoustics/data/EQRequestDataSpread.h"
#include "acoustics/data/EQSpiral.h"
#include "acoustics/data/LoudspeakerFile.h"
#include "acoustics/math/Polar.h"
#include "tools/vlfgen/BeamEqTables.h"
#include "tools/vlfgen/Ln24vtDesign.h"

namespace vornsys::acoustics {
namespace {

using math::Vector3T;
using vlfgen::Ln24vtDesign;

constexpr double kPi = 3.14159265358979323846;

std::shared_ptr<LoudspeakerImpl> LoadGenerated() {
  std::string reason;
  auto model = LoudspeakerFile::load(VORN_GENERATED_ARCHIVE, reason);
  EXPECT_NE(model, nullptr) << reason;
  return model;
}

TEST(GeneratedArchive, IsTheSameBytesOnEveryRun) {
  // Fixed entry order and time stamp: the file the build wrote equals a fresh rendering.
  const std::string fresh = Ln24vtDesign::archive().toZipBytes();
  EXPECT_EQ(fresh, Ln24vtDesign::archive().toZipBytes());
  juce::MemoryBlock written;
  ASSERT_TRUE(juce::File(VORN_GENERATED_ARCHIVE).loadFileAsData(written));
  EXPECT_EQ(std::string(static_cast<const char*>(written.getData()), written.getSize()), fresh);
}

TEST(GeneratedArchive, ReadsBackToTheDesignedModel) {
  auto model = LoadGenerated();
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->getName(), "LN24VT");
  EXPECT_EQ(model->getFamily(), "LN Series");
  EXPECT_EQ(model->getDescription(), "Steerable column module, 24 drivers");
  EXPECT_FLOAT_EQ(model->getWeight(), 21.5);

  ASSERT_EQ(model->getBOM().getItemCount(), 2u);
  EXPECT_EQ(model->getBOM().getItem(0).sku, "LN24VT-BK");
  EXPECT_EQ(model->getBOM().getItem(1).name, "LN-LINK");
  EXPECT_EQ(model->getBOM().getItem(1).count, 2);

  EXPECT_EQ(model->getMaxBeams(), 2);
  EXPECT_TRUE(model->hasBeams());
  EXPECT_EQ(model->getAlgorithmTypes(), (std::vector<int>{1, 2, 3}));
  ASSERT_EQ(model->getBeamEQTables().size(), 2u);
  EXPECT_NE(std::dynamic_pointer_cast<EQDataSpread>(model->getBeamEQTables().at(1)), nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<EQSpiral>(model->getBeamEQTables().at(3)), nullptr);

  const auto& connections = model->getConnections();
  EXPECT_EQ(connections.owner, "LN24VT");
  ASSERT_EQ(connections.connections.size(), 2u);
  const Connection& below = connections.connections[0];
  EXPECT_EQ(below.name, "LN24VT");
  EXPECT_EQ(below.position, Connection::Below);
  EXPECT_EQ(below.type, 1);
  EXPECT_EQ(below.transform.TransformPoint({0, 0, 0}), Vector3T<double>(0, 0, -0.984));

  ASSERT_EQ(model->getPolars().size(), 1u);
  const Polar& polar = *model->getPolars()[0];
  EXPECT_EQ(polar.getId(), 1u);
  EXPECT_NEAR(polar.getResolution().Degrees(), 5.0, 1e-12);
  EXPECT_EQ(polar.getPhiCount(), 72);
  EXPECT_EQ(polar.getThetaCount(), 37);
  EXPECT_EQ(polar.getFrequencyMask().bits(), 0xFFFFFFFFu);
  EXPECT_EQ(polar.getVector(), Vector3T<double>(-0.008f, 0, 0));

  ASSERT_EQ(model->getTransformers().size(), 1u);
  EXPECT_EQ(model->getTransformers()[0]->getTap(), 0);
  // The template keeps the file's heights: cabinet bottom at z = 0, top driver first.
  ASSERT_EQ(model->getTransducers().size(), 24u);
  for (int i = 0; i < 24; ++i) {
    const auto& d = *model->getTransducers()[i];
    EXPECT_EQ(d.getIndex(), i);
    EXPECT_NEAR(d.getLocation().z, 0.9635 - 0.041 * i, 1e-6);
  }
  EXPECT_FALSE(model->isTreeBuilt());

  // Six cabinet faces, lowered to span the module's middle.
  ASSERT_EQ(model->getDXFFaces().size(), 6u);
  EXPECT_EQ(model->getDXFFaces()[0].attribute, 8);
  EXPECT_NEAR(model->getLocalBounds().min.z, -0.492, 1e-6);
  EXPECT_NEAR(model->getLocalBounds().max.z, 0.492, 1e-6);
  EXPECT_NEAR(model->getHeight(), 0.984, 1e-6);
  EXPECT_NEAR(model->getWidth(), 0.12, 1e-6);
  EXPECT_NEAR(model->getDepth(), 0.11, 1e-6);
}

TEST(GeneratedArchive, CopiesAreIndependentModulesSharingTheirData) {
  auto model = LoadGenerated();
  ASSERT_NE(model, nullptr);
  LoudspeakerImpl first(*model);
  LoudspeakerImpl second(*model);
  ASSERT_TRUE(first.isTreeBuilt());
  ASSERT_EQ(first.getChildren<Transformer>().size(), 1u);
  const auto drivers = first.getDescendants<Transducer>();
  ASSERT_EQ(drivers.size(), 24u);
  // Recentred with the cabinet: a 41 mm pitch from +0.4715 m down to -0.4715 m.
  int i = 0;
  for (const auto& d : drivers) {
    EXPECT_NEAR(d->getLocation().z, 0.4715 - 0.041 * i, 1e-6);
    EXPECT_EQ(d->getPolar().lock(), model->getPolars()[0]);
    ++i;
  }
  EXPECT_NE(first.getUid(), second.getUid());
  EXPECT_NE(drivers.front(), second.getDescendants<Transducer>().front());
  drivers.front()->setLocation({1, 2, 3});
  EXPECT_NEAR(second.getDescendants<Transducer>().front()->getLocation().z, 0.4715, 1e-6);
  EXPECT_NEAR(model->getTransducers().front()->getLocation().z, 0.9635, 1e-6);
  EXPECT_EQ(first.getPolars()[0], second.getPolars()[0]);
  EXPECT_EQ(first.getBeamEQTables().at(3), second.getBeamEQTables().at(3));
}

TEST(GeneratedArchive, BeamEqAnswersFollowTheTablesIntent) {
  auto model = LoadGenerated();
  ASSERT_NE(model, nullptr);
  IEQData& spread = *model->getBeamEQTables().at(1);
  for (bool shading : {false, true}) {
    for (int modules = 1; modules <= 3; ++modules) {
      double previousBoost = 1e9;
      for (int angle = 0; angle <= 40; angle += 5) {
        EQRequestDataSpread request(shading, angle, modules);
        const EQCoefficients c = spread.getCoeffcients(&request);
        const auto expected = vlfgen::BeamEqTables::spread(shading, modules, angle);
        EXPECT_NEAR(c.lowCut, expected.lowCut, 0.005);
        EXPECT_NEAR(c.boostOrCut, expected.boostOrCut, 0.005);
        EXPECT_GT(c.lowCut, 0.0);
        EXPECT_LE(c.boostOrCut, previousBoost);  // spreading weakens the build-up
        EXPECT_GE(c.tilt, 0.0);
        EXPECT_LE(c.tilt, 10.0);
        previousBoost = c.boostOrCut;
      }
    }
  }
  // A longer column needs a deeper shelf with a lower corner.
  EQRequestDataSpread one(false, 0, 1), three(false, 0, 3);
  EXPECT_LT(spread.getCoeffcients(&one).boostOrCut, spread.getCoeffcients(&three).boostOrCut);
  EXPECT_GT(spread.getCoeffcients(&one).lowCut, spread.getCoeffcients(&three).lowCut);

  // Every spiral request a beam can make finds an entry (never the all-zero answer).
  IEQData& spiral = *model->getBeamEQTables().at(3);
  for (int modules = 1; modules <= 3; ++modules) {
    for (double incident : {-90.0, -12.0, 0.0, 44.5, 95.0}) {
      for (double open : {3.5, 37.0, 73.5}) {
        for (double distance : {1.4, 15.0, 200.0}) {
          EQRequestDataSpiral request(modules, incident, open, distance);
          EXPECT_GT(spiral.getCoeffcients(&request).lowCut, 0.0);
        }
      }
    }
  }
  EQRequestDataSpiral narrow(3, 0, 10, 20), wide(3, 0, 70, 20);
  EXPECT_GT(spiral.getCoeffcients(&narrow).boostOrCut, spiral.getCoeffcients(&wide).boostOrCut);
}

// Attenuation of the driver in band k towards theta degrees off its axis.
double Attenuation(const Polar& polar, int band, double thetaDegrees) {
  const double t = thetaDegrees * kPi / 180.0;
  const double onAxis = polar.getDirectivity({1, 0, 0}).values()[band];
  const double there = polar.getDirectivity({std::cos(t), std::sin(t), 0}).values()[band];
  return 20.0 * std::log10(onAxis / there);
}

TEST(GeneratedArchive, DriverBehavesLikeABaffledPiston) {
  auto model = LoadGenerated();
  ASSERT_NE(model, nullptr);
  const Polar& polar = *model->getPolars()[0];
  // On axis the grid answers the band level itself.
  const double level1k = polar.getBandBlock(1)[15];
  EXPECT_NEAR(polar.getDirectivity({1, 0, 0}).values()[15], 2e-5 * std::pow(10.0, level1k / 20), 1e-9);
  EXPECT_NEAR(level1k, 76.0, 0.5);

  // Far below ka = 1 the piston is omnidirectional; at 16 kHz (ka = 5.4) its first null
  // sits near 45 degrees, so the band is well down at 60 degrees.
  EXPECT_LT(Attenuation(polar, 0, 90), 0.01);
  EXPECT_LT(Attenuation(polar, 0, 180), 0.1);
  EXPECT_GT(Attenuation(polar, 27, 60), 10.0);
  // Off-axis loss grows with frequency; behind the baffle the cabinet shades the highs.
  for (int band = 1; band < 28; ++band) {
    EXPECT_GE(Attenuation(polar, band, 45) + 1e-9, Attenuation(polar, band - 1, 45)) << band;
  }
  EXPECT_GT(Attenuation(polar, 27, 180) - Attenuation(polar, 27, 90), 15.0);
  // Closed-box roll-off of 12 dB per octave below resonance.
  EXPECT_NEAR(polar.getBandBlock(1)[3] - polar.getBandBlock(1)[0], 12.0, 1.0);
}

TEST(GeneratedArchive, ThreeModuleColumnReachesAPlausibleLevelAt20Metres) {
  auto model = LoadGenerated();
  ASSERT_NE(model, nullptr);
  const Polar& polar = *model->getPolars()[0];
  // Largest cluster gain the drive limits allow (beam EQ peak at 0 dB): the smallest
  // per-band limit of at least 1 as a power ratio.
  double limit = 1e300;
  for (int k = 0; k < 28; ++k) {
    if (polar.getBandBlock(3)[k] >= 1.0) limit = std::min(limit, polar.getBandBlock(3)[k]);
  }
  const double maxGainDb = 10.0 * std::log10(limit);
  EXPECT_NEAR(maxGainDb, 10.0, 0.5);

  // Three stacked copies, 0.984 m apart, summed coherently at a listener 20 m in front
  // of the column's middle; each band averaged over five frequencies inside it.
  LoudspeakerImpl module(*model);
  std::vector<double> heights;
  for (int m = 0; m < 3; ++m) {
    for (const auto& d : module.getDescendants<Transducer>()) heights.push_back(d->getLocation().z + 0.984 * (1 - m));
  }
  const double c = 343.0;
  double power = 0.0;
  for (int k = 0; k < 28; ++k) {
    const double centre = 1000.0 * std::pow(10.0, (k - 15) / 10.0);
    double bandPower = 0.0;
    for (int s = 0; s < 5; ++s) {
      const double f = centre * std::pow(2.0, -1.0 / 6 + s / 12.0);
      std::complex<double> p;
      for (double z : heights) {
        const Vector3T<double> toListener(20.0, 0.0, -z);
        const double r = std::sqrt(toListener.SquaredLength());
        const double magnitude = polar.getDirectivity(toListener).values()[k];
        p += magnitude / r * std::exp(std::complex<double>(0, -2 * kPi * f * r / c));
      }
      bandPower += std::norm(p) / 5;
    }
    power += bandPower;
  }
  const double spl = 10.0 * std::log10(power / 4e-10) + maxGainDb;
  EXPECT_GT(spl, 100.0);
  EXPECT_LT(spl, 110.0);
}

}  // namespace
}  // namespace vornsys::acoustics
