// Variants of the acoustic-model entry: versions, masks, face types, bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "acoustics/data/LoudspeakerFile.h"
#include "acoustics/math/Polar.h"
#include "tests/acoustics/data/ArchiveTestSupport.h"
#include "tools/vlfgen/Ln24vtDesign.h"
#include "tools/vlfgen/PistonDriver.h"
#include "tools/vlfgen/SpmWriter.h"

namespace vornsys::acoustics {
namespace {

using vlfgen::SpmModel;

constexpr double kPi = 3.14159265358979323846;

// The LN24VT model on a coarse 30-degree grid, small enough for many variants.
SpmModel Coarse() {
  // Keeps the LN24VT design but replaces its first polar with a 30-degree one, so each variant
  // loads quickly.
  SpmModel model = vlfgen::Ln24vtDesign::acousticModel();
  model.polars[0] = vlfgen::PistonDriver::makePolar(1, 30.0f);
  return model;
}

// The SPM element names the entry m.spm, the name under which LoadBytes stores the model bytes.
std::string Main(const std::string& name = "LN24VT") {
  return testsupport::MainXml("<Info><Name>" + name +
                              "</Name><Family>LN Series</Family></Info>"
                              "<Acoustical><SPM>m.spm</SPM></Acoustical>");
}

// Builds a two-entry archive, writes it to a fresh temporary file and loads it. Reader exceptions
// reach the caller.
std::shared_ptr<LoudspeakerImpl> LoadBytes(const std::string& entry, const std::string& mainXml = Main()) {
  vlfgen::VlfArchive archive;
  archive.add("Main.xml", mainXml);
  archive.add("m.spm", entry);
  return LoudspeakerFile::load(testsupport::WriteArchive(archive));
}

std::shared_ptr<LoudspeakerImpl> Load(const SpmModel& model, const std::string& mainXml = Main()) {
  return LoadBytes(vlfgen::SpmWriter::write(model), mainXml);
}

// Answers the invalid_argument message, or "no error" if loading succeeds. Other exception types
// propagate.
std::string LoadError(const SpmModel& model) {
  try {
    Load(model);
  } catch (const std::invalid_argument& e) {
    return e.what();
  }
  return "no error";
}

// at(0) throws if no polar was loaded, instead of reading past the end.
const Polar& FirstPolar(const std::shared_ptr<LoudspeakerImpl>& m) { return *m->getPolars().at(0); }

TEST(AcousticModelVariants, VersionsChooseTheOptionalFields) {
  struct Case {
    const char* what;
    std::function<void(SpmModel&)> change;
    std::function<void(const std::shared_ptr<LoudspeakerImpl>&)> check;
  };
  // Each case edits a fresh Coarse model, then writes, reloads and checks it.
  const Case cases[] = {
      {"oldest header and polar: no delays, mask from the limits",
       [](SpmModel& m) {
         // At 0x10000004 the mask is derived from table 4, at index 3. A zero limit in band 5
         // clears bit 5 only, giving 0xFFFFFFDF. No delays or vector are read, so the delays and
         // the vector stay zero.
         m.header.version = 0x10000004;
         m.polars[0].version = 0x10000004;
         m.polars[0].bandTables[3][5] = 0.0f;
       },
       [](const auto& model) {
         EXPECT_EQ(FirstPolar(model).getFrequencyMask().bits(), 0xFFFFFFFFu & ~(1u << 5));
         EXPECT_DOUBLE_EQ(FirstPolar(model).getDirectivity({1, 0, 0}).times()[3], 0.0);
         EXPECT_EQ(FirstPolar(model).getVector(), math::Vector3T<double>());
       }},
      {"no descriptions before 0x10000004",
       [](SpmModel& m) {
         // Before 0x10000004 the description is empty, yet all 24 transducers still load.
         m.header.version = 0x10000003;
         m.polars[0].version = 0x10000003;
       },
       [](const auto& model) {
         EXPECT_EQ(model->getDescription(), "");
         EXPECT_EQ(model->getTransducers().size(), 24u);
       }},
      {"delays flag 0: no delays block",
       [](SpmModel& m) {
         // With the flag at 0 the delays are not read, so the on-axis time is 0.
         m.polars[0].version = 0x10000005;
         m.polars[0].delaysFlag = 0;
       },
       [](const auto& model) {
         EXPECT_DOUBLE_EQ(FirstPolar(model).getDirectivity({1, 0, 0}).times()[0], 0.0);
         EXPECT_EQ(model->getTransducers().size(), 24u);
       }},
      {"0x10000006 reads vector and table 8, still derives the mask",
       [](SpmModel& m) {
         // At 0x10000006 the vector and table 8 are read. The band-27 limit of -1 clears bit 27:
         // bands 0–26 and the 4 high bits stay set, giving 0xF7FFFFFF. The on-axis delay equals
         // the vector's 0.008 divided by 343.
         m.polars[0].version = 0x10000006;
         m.polars[0].bandTables[7][2] = 42.0f;
         m.polars[0].bandTables[3][27] = -1.0f;
       },
       [](const auto& model) {
         EXPECT_DOUBLE_EQ(FirstPolar(model).getBandBlock(7)[2], 42.0);
         EXPECT_NEAR(FirstPolar(model).getVector().x, -0.008, 1e-9);
         EXPECT_EQ(FirstPolar(model).getFrequencyMask().bits(), 0xF7FFFFFFu);
         EXPECT_NEAR(FirstPolar(model).getDirectivity({1, 0, 0}).times()[0], 0.008 / 343, 1e-9);
       }},
      {"0x10000007 reads the mask", [](SpmModel& m) { m.polars[0].mask = 0x0000FFFFu; },
       [](const auto& model) { EXPECT_EQ(FirstPolar(model).getFrequencyMask().bits(), 0x0000FFFFu); }},
      {"all limits zero",
       [](SpmModel& m) {
         // With every band limit at zero, all 28 band bits clear and only bits 28–31 remain,
         // giving 0xF0000000.
         m.polars[0].version = 0x10000006;
         m.polars[0].bandTables[3].fill(0.0f);
       },
       [](const auto& model) { EXPECT_EQ(FirstPolar(model).getFrequencyMask().bits(), 0xF0000000u); }},
      {"block B with a negative factor skips nothing", [](SpmModel& m) { m.header.blockBa = -1; },
       [](const auto& model) { EXPECT_EQ(model->getTransducers().size(), 24u); }},
      {"a negative weight leaves 0; the header name does not replace Main.xml's",
       [](SpmModel& m) {
         // A negative weight is stored as 0, and a name in the header does not override the one
         // from Main.xml.
         m.header.weight = -1.0f;
         m.header.name = "Other";
       },
       [](const auto& model) {
         EXPECT_EQ(model->getWeight(), 0.0);
         EXPECT_EQ(model->getName(), "LN24VT");
       }},
      {"unknown transformer kind gives tap -1; known kinds their taps",
       [](SpmModel& m) {
         // The unknown kind 7 gets tap -1. Appended kinds 1 and 3, at indices 1 and 3, get taps 25
         // and 100.
         m.transformers[0].kind = 7;
         for (int kind = 1; kind <= 3; ++kind) {
           vlfgen::SpmTransformer t;
           t.name = "t";
           t.kind = kind;
           t.id = 10 + kind;
           m.transformers.push_back(t);
         }
       },
       [](const auto& model) {
         ASSERT_EQ(model->getTransformers().size(), 4u);
         EXPECT_EQ(model->getTransformers()[0]->getTap(), -1);
         EXPECT_EQ(model->getTransformers()[1]->getTap(), 25);
         EXPECT_EQ(model->getTransformers()[3]->getTap(), 100);
       }},
      {"face types 0, 3, 4 and 5 are passed over",
       [](SpmModel& m) {
         // Four faces of skipped types are inserted in front, yet the count stays at the design's
         // 6.
         vlfgen::SpmFace skip;
         for (int type : {0, 3, 4, 5}) {
           skip.type = type;
           m.faces.insert(m.faces.begin(), skip);
         }
       },
       [](const auto& model) { EXPECT_EQ(model->getDXFFaces().size(), 6u); }},
      {"driver angles are clamped",
       [](SpmModel& m) {
         // Angles of 4, 2 and -4 clamp to pi, pi/2 and -pi for roll, pitch and yaw.
         m.drivers[0].orientation = {4.0f, 2.0f, -4.0f};
       },
       [](const auto& model) {
         const auto o = model->getTransducers()[0]->getOrientation();
         EXPECT_DOUBLE_EQ(o.roll, kPi);
         EXPECT_DOUBLE_EQ(o.pitch, kPi / 2);
         EXPECT_DOUBLE_EQ(o.yaw, -kPi);
       }},
  };
  for (const Case& c : cases) {
    // Labels any failure with the case name, since all cases share one loop.
    SCOPED_TRACE(c.what);
    SpmModel model = Coarse();
    c.change(model);
    const auto loaded = Load(model);
    ASSERT_NE(loaded, nullptr);
    c.check(loaded);
  }
}

TEST(AcousticModelVariants, MalformedDataGivesClearErrors) {
  struct Case {
    const char* what;
    std::function<void(SpmModel&)> change;
    std::string error;
  };
  // Face types 1, 6 and -2 are refused, and so is a resolution of 0, 100 or NaN. A 7-degree step
  // over 30-degree data is refused too: 37128 matches 28 bands × 51 columns × 26 rows, which is
  // more than the entry holds.
  const Case cases[] = {
      {"face type 6", [](SpmModel& m) { m.faces[1].type = 6; }, "Invalid dxf type"},
      {"face type 1", [](SpmModel& m) { m.faces[1].type = 1; }, "Invalid dxf type"},
      {"face type -2", [](SpmModel& m) { m.faces[1].type = -2; }, "Invalid dxf type"},
      {"resolution 0", [](SpmModel& m) { m.polars[0].resolutionDegrees = 0.0f; }, "Invalid arguments Polar::ctor"},
      {"resolution 100", [](SpmModel& m) { m.polars[0].resolutionDegrees = 100.0f; },
       "Invalid arguments Polar::ctor"},
      {"resolution NaN", [](SpmModel& m) { m.polars[0].resolutionDegrees = std::nanf(""); },
       "Invalid arguments Polar::ctor"},
      {"grid data sized for another step", [](SpmModel& m) { m.polars[0].resolutionDegrees = 7.0f; },
       "Malformed acoustic model: polar grid (37128) exceeds the entry"},
      {"driver at NaN", [](SpmModel& m) { m.drivers[3].location[2] = std::nanf(""); },
       "Malformed acoustic model: driver 3 has a value that is not a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SpmModel model = Coarse();
    c.change(model);
    // The exact message is compared, so reworded errors fail here.
    EXPECT_EQ(LoadError(model), c.error);
  }
}

// 3 degrees comes back from radians as 3.0000000000000004; the grid still has its 120
// columns and 61 rows, so real 3-degree data loads.
TEST(AcousticModelVariants, ThreeDegreeGridLoadsWhole) {
  SpmModel model = Coarse();
  model.polars[0] = vlfgen::PistonDriver::makePolar(1, 3.0f);
  const auto loaded = Load(model);
  ASSERT_TRUE(loaded);
  // 360/3 gives 120 columns and 180/3 + 1 gives 61 rows, so the rounding error does not drop a
  // column or a row.
  EXPECT_EQ(FirstPolar(loaded).getPhiCount(), 120);
  EXPECT_EQ(FirstPolar(loaded).getThetaCount(), 61);
}

// Overwrites the int32 at `offset` in the entry bytes.
std::string Patch(std::string bytes, size_t offset, uint32_t value) {
  // Writes the value little-endian, low byte first.
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>(value >> (8 * i));
  return bytes;
}

TEST(AcousticModelVariants, LengthsAndCountsAreBoundedByTheEntry) {
  const std::string bytes = vlfgen::SpmWriter::write(Coarse());
  // The header's name length (after the version), then the driver count (found by
  // writing the model without drivers and faces).
  SpmModel noDrivers = Coarse();
  noDrivers.drivers.clear();
  noDrivers.faces.clear();
  // The entry without drivers and faces ends with two zero counts of 4 bytes each. Everything
  // before them matches the full entry, so size − 8 is where the driver count sits in both.
  const size_t driverCountAt = vlfgen::SpmWriter::write(noDrivers).size() - 8;
  // Both values exceed the entry's length, whether read as the name length at offset 4 or as the
  // driver count. The reader must check a length against the remaining bytes before it allocates.
  for (uint32_t huge : {0x7FFFFFFFu, 0x10000000u}) {
    for (size_t at : {size_t(4), driverCountAt}) {
      SCOPED_TRACE(at);
      try {
        LoadBytes(Patch(bytes, at, huge));
        ADD_FAILURE() << "no error";
      } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("exceeds the entry"), std::string::npos) << e.what();
      }
    }
  }
  // A negative string length is malformed too.
  EXPECT_THROW(LoadBytes(Patch(bytes, 4, 0xFFFFFFFFu)), std::invalid_argument);
}

TEST(AcousticModelVariants, TruncatedEntries) {
  const std::string bytes = vlfgen::SpmWriter::write(Coarse());
  SpmModel noDrivers = Coarse();
  noDrivers.drivers.clear();
  noDrivers.faces.clear();
  // The same offset as before: the bytes up to the driver count, after the last polar.
  const size_t afterPolars = vlfgen::SpmWriter::write(noDrivers).size() - 8;

  // Cut after the polars: the missing counts read as zero, and a model without drivers
  // is refused rather than giving silent columns.
  try {
    LoadBytes(bytes.substr(0, afterPolars));
    ADD_FAILURE() << "no error";
  } catch (const std::invalid_argument& e) {
    // The message reports how many of each item were read before the reader stopped.
    EXPECT_STREQ(e.what(), "Malformed acoustic model: no drivers (1 transformers, 1 polars, 0 drivers read)");
  }

  // Cut inside a driver record: its missing fields are zeros.
  auto model = LoadBytes(bytes.substr(0, afterPolars + 4 + 44 * 24 + 20));
  ASSERT_NE(model, nullptr);
  ASSERT_EQ(model->getTransducers().size(), 24u);
  EXPECT_EQ(model->getTransducers()[23]->getPolarId(), 0);

  // Cut inside the directivity grid: the grid cannot fit, so it is refused whole.
  EXPECT_THROW(LoadBytes(bytes.substr(0, afterPolars - 500)), std::invalid_argument);
}

TEST(AcousticModelVariants, DriverTreeStopsAtAMissingReference) {
  SpmModel model = Coarse();
  // Driver 0 refers to the existing polar 5, and driver 1 to the missing polar 6.
  model.polars[0].id = 5;
  model.drivers.resize(2);
  model.drivers[0].polarId = 5;
  model.drivers[1].polarId = 6;
  const auto loaded = Load(model);
  ASSERT_NE(loaded, nullptr);
  // The copy is built with its tree, and only the driver whose polar exists appears in it.
  LoudspeakerImpl copy(*loaded);
  EXPECT_TRUE(copy.isTreeBuilt());
  EXPECT_EQ(copy.getDescendants<Transducer>().size(), 1u);

  // Without any polar no driver can sound: refused.
  SpmModel noPolars = Coarse();
  noPolars.polars.clear();
  EXPECT_THROW(Load(noPolars), std::invalid_argument);
}

}  // namespace
}  // namespace vornsys::acoustics
