// A tiny acoustic-model entry laid out byte by byte from the format description,
// independent of the archive generator, so the two cannot share one misreading.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "acoustics/data/LoudspeakerFile.h"
#include "acoustics/math/Polar.h"
#include "tests/acoustics/data/ArchiveTestSupport.h"

namespace vornsys::acoustics {
namespace {

constexpr double kPi = 3.14159265358979323846;

struct Bytes {
  std::string b;
  Bytes& u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>(v >> (8 * i)));
    return *this;
  }
  Bytes& f32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return u32(bits);
  }
  Bytes& str(const std::string& s) {
    u32(static_cast<uint32_t>(s.size()));
    b += s;
    return *this;
  }
  Bytes& floats(int n, float v) {
    for (int i = 0; i < n; ++i) f32(v);
    return *this;
  }
};

std::string TinyEntry() {
  Bytes e;
  // Header, version 0x10000005: descriptions and block A, no reserved vec3, no block B.
  e.u32(0x10000005).str("Tiny").str("").str("Small").str("");
  e.f32(0.1f).f32(0).f32(0).f32(-0.1f).f32(0.2f).f32(0.3f);  // outline
  e.u32(0).f32(2.5f);                                        // reserved, weight
  e.floats(3, 0).u32(0).floats(3, 0).u32(0);                 // reserved
  e.u32(1).u32(0).u32(1).floats(3, 7.0f).u32(0);             // block A: one point, then none
  // One transformer of version 0x10000000 (no reserved ints): kind 2, id 9.
  e.u32(1).u32(0x10000000).str("T").u32(2).u32(9);
  // One polar of version 0x10000004 at 90 degrees: 28 x 3 x 4 grid values.
  e.u32(1).u32(0x10000004).str("P").str("").str("").str("").str("");
  e.f32(90.0f).floats(6, 0).u32(0).f32(0).floats(3, 0).u32(4).floats(3, 0).str("S").u32(0);
  e.floats(28, 1.0f);             // table 1
  e.floats(28, 94.0f);            // table 2: band level
  e.floats(28, 3.0f);             // table 3
  for (int k = 0; k < 28; ++k) {  // table 4: limits, positive in even bands, NaN in band 26
    e.f32(k == 26 ? std::numeric_limits<float>::quiet_NaN() : (k % 2 == 0 ? 5.0f : 0.0f));
  }
  e.floats(28, 5.0f).floats(28, 6.0f).floats(28, 7.0f);  // tables 5 to 7
  for (int phi = 0; phi < 4; ++phi) {
    for (float attenuation : {0.0f, 6.0f, 20.0f}) e.floats(28, attenuation);
  }
  // One driver: orientation beyond its limits, gain 0.5, transformer 9, polar 4.
  e.u32(1).u32(0).str("D").f32(4.0f).f32(2.0f).f32(-4.0f).f32(0.01f).f32(0.02f).f32(0.5f);
  e.f32(0.5f).u32(9).u32(4);
  // Faces: type 0, type 3 with 11 bytes, one quad from z 0 to 0.6.
  e.u32(3).u32(0).u32(3).b += std::string(11, '\x7f');
  e.u32(2).u32(0).u32(5);
  e.f32(0).f32(-0.1f).f32(0).f32(0).f32(0.1f).f32(0).f32(0).f32(0.1f).f32(0.6f).f32(0).f32(-0.1f).f32(0.6f);
  e.u32(0).u32(0);
  e.b += "trailing bytes are ignored";
  return e.b;
}

TEST(ByteFixture, HandLaidEntryReadsFieldByField) {
  vlfgen::VlfArchive archive;
  archive.add("Main.xml", testsupport::MainXml("<Info><Name></Name><Family>F</Family></Info>"
                                               "<Acoustical><SPM>tiny.spm</SPM></Acoustical>"));
  archive.add("tiny.spm", TinyEntry());
  std::string reason;
  auto model = LoudspeakerFile::load(testsupport::WriteArchive(archive), reason);
  ASSERT_NE(model, nullptr) << reason;

  EXPECT_EQ(model->getName(), "Tiny");  // Main.xml gave none
  EXPECT_EQ(model->getDescription(), "Small");
  EXPECT_EQ(model->getFamily(), "F");
  EXPECT_DOUBLE_EQ(model->getWeight(), 2.5);

  ASSERT_EQ(model->getTransformers().size(), 1u);
  EXPECT_EQ(model->getTransformers()[0]->getId(), 9);
  EXPECT_EQ(model->getTransformers()[0]->getTap(), 70);
  EXPECT_EQ(model->getTransformers()[0]->getName(), "T");

  ASSERT_EQ(model->getPolars().size(), 1u);
  const Polar& polar = *model->getPolars()[0];
  EXPECT_EQ(polar.getId(), 4u);
  EXPECT_EQ(polar.getName(), "P");
  EXPECT_EQ(polar.getSecondName(), "S");
  EXPECT_EQ(polar.getPhiCount(), 4);
  EXPECT_EQ(polar.getThetaCount(), 3);
  EXPECT_DOUBLE_EQ(polar.getBandBlock(0)[5], 1.0);
  EXPECT_DOUBLE_EQ(polar.getBandBlock(6)[27], 7.0);
  EXPECT_DOUBLE_EQ(polar.getBandBlock(7)[0], 0.0);  // no table 8 before 0x10000006
  EXPECT_EQ(polar.getFrequencyMask().bits(), 0xF1555555u);
  const auto onAxis = polar.getDirectivity({1, 0, 0});
  EXPECT_NEAR(onAxis.values()[0], 1.0023740, 1e-6);  // 94 dB SPL
  EXPECT_DOUBLE_EQ(onAxis.times()[0], 0.0);          // no delays before 0x10000005
  EXPECT_NEAR(polar.getDirectivity({0, 0, 1}).values()[9], 1.0023740 / std::pow(10, 6.0 / 20), 1e-6);
  EXPECT_NEAR(polar.getDirectivity({-1, 0, 0}).values()[9], 0.1002374, 1e-6);

  ASSERT_EQ(model->getTransducers().size(), 1u);
  const Transducer& d = *model->getTransducers()[0];
  EXPECT_EQ(d.getName(), "D");
  EXPECT_EQ(d.getIndex(), 0);
  EXPECT_DOUBLE_EQ(d.getGain(), 0.5);
  EXPECT_EQ(d.getPolarId(), 4);
  EXPECT_EQ(d.getTransformerId(), 9);
  EXPECT_DOUBLE_EQ(d.getOrientation().roll, kPi);
  EXPECT_DOUBLE_EQ(d.getOrientation().pitch, kPi / 2);
  EXPECT_DOUBLE_EQ(d.getOrientation().yaw, -kPi);
  EXPECT_NEAR(d.getLocation().z, 0.5, 1e-7);

  ASSERT_EQ(model->getDXFFaces().size(), 1u);
  EXPECT_EQ(model->getDXFFaces()[0].attribute, 5);
  EXPECT_NEAR(model->getDXFFaces()[0].points[2].z, 0.3, 1e-7);
  EXPECT_NEAR(model->getLocalBounds().min.z, -0.3, 1e-7);

  LoudspeakerImpl copy(*model);
  const auto drivers = copy.getDescendants<Transducer>();
  ASSERT_EQ(drivers.size(), 1u);
  EXPECT_NEAR(drivers.front()->getLocation().z, 0.2, 1e-7);
  EXPECT_NEAR(drivers.front()->getLocation().x, 0.01, 1e-7);
}

}  // namespace
}  // namespace vornsys::acoustics
