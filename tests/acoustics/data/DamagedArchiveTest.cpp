// Damaged and hand-edited loudspeaker archives: each is refused with its reason, or loads
// with what it lacks reported, or loads unchanged. The fixtures are written here from the
// generator's model, one small change per row.
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cmath>
#include <functional>
#include <limits>

#include "acoustics/data/LoudspeakerFactory.h"
#include "acoustics/data/LoudspeakerFile.h"
#include "acoustics/math/Polar.h"
#include "tests/acoustics/data/ArchiveTestSupport.h"
#include "tests/support/TestEnvironment.h"
#include "tools/vlfgen/Ln24vtDesign.h"
#include "tools/vlfgen/PistonDriver.h"
#include "tools/vlfgen/SpmWriter.h"

namespace vornsys::acoustics {
namespace {

using testsupport::Replace;
using vlfgen::Ln24vtDesign;
using vlfgen::SpmModel;
using vlfgen::SpmPolar;

// What a row expects: loaded (optionally with a note containing `text`), or refused with a
// reason or error containing `text`.
struct Outcome {
  bool loads;
  std::string text;
};

struct Result {
  std::shared_ptr<LoudspeakerImpl> model;
  std::string reason;  // the refusal's reason or the error's text
  std::vector<std::string> notes;
};

Result LoadArchive(const vlfgen::VlfArchive& archive) {
  Result r;
  try {
    r.model = LoudspeakerFile::load(testsupport::WriteArchive(archive), r.reason, r.notes);
  } catch (const std::invalid_argument& e) {
    r.reason = e.what();
  }
  return r;
}

void Expect(const Result& r, const Outcome& outcome) {
  if (!outcome.loads) {
    EXPECT_EQ(r.model, nullptr);
    EXPECT_NE(r.reason.find(outcome.text), std::string::npos) << r.reason;
    return;
  }
  ASSERT_NE(r.model, nullptr) << r.reason;
  if (outcome.text.empty()) {
    EXPECT_TRUE(r.notes.empty()) << r.notes.front();
    return;
  }
  bool noted = false;
  for (const auto& note : r.notes) noted = noted || note.find(outcome.text) != std::string::npos;
  EXPECT_TRUE(noted) << outcome.text;
}

vlfgen::VlfArchive WithModel(const SpmModel& model) {
  vlfgen::VlfArchive archive = Ln24vtDesign::archive();
  archive.replace(Ln24vtDesign::kModelEntry, vlfgen::SpmWriter::write(model));
  return archive;
}

// The piston polar on a grid of `degrees`, cut to `thetaRows` x `phiColumns` directions.
SpmPolar Cut(float degrees, size_t thetaRows, size_t phiColumns) {
  const SpmPolar whole = vlfgen::PistonDriver::makePolar(1, degrees);
  const size_t rowsIn = static_cast<size_t>(std::floor(180.0 / degrees + 1e-6)) + 1;
  SpmPolar cut = whole;
  cut.levels.clear();
  cut.delays.clear();
  for (size_t j = 0; j < phiColumns; ++j) {
    for (size_t i = 0; i < thetaRows; ++i) {
      const size_t at = (j * rowsIn + i) * SpmPolar::kBands;
      cut.levels.insert(cut.levels.end(), whole.levels.begin() + at, whole.levels.begin() + at + SpmPolar::kBands);
      cut.delays.insert(cut.delays.end(), whole.delays.begin() + at, whole.delays.begin() + at + SpmPolar::kBands);
    }
  }
  return cut;
}

SpmModel WithPolar(SpmPolar polar) {
  SpmModel model = Ln24vtDesign::acousticModel();
  model.polars[0] = std::move(polar);
  return model;
}

SpmModel Coarse() { return WithPolar(vlfgen::PistonDriver::makePolar(1, 30.0f)); }

// Files written to the format count a grid's steps with a plain floor of the resolution as
// it comes back from radians (3 degrees: 119 columns of 60 rows); our own earlier files
// count whole steps (120 of 61). Both must load, each with its own grid.
TEST(DamagedArchive, PolarGridsOfEitherStepCountLoad) {
  struct Case {
    float degrees;
    size_t rows, columns;
  };
  const Case cases[] = {{3.0f, 60, 119}, {3.0f, 61, 120}, {6.0f, 30, 59}, {6.0f, 31, 60},
                        {12.0f, 15, 29}, {12.0f, 16, 30}, {24.0f, 8, 14}, {24.0f, 8, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.degrees) + " degrees, " + std::to_string(c.rows) + " x " +
                 std::to_string(c.columns));
    const Result r = LoadArchive(WithModel(WithPolar(Cut(c.degrees, c.rows, c.columns))));
    ASSERT_NE(r.model, nullptr) << r.reason;
    const Polar& polar = *r.model->getPolars().at(0);
    EXPECT_EQ(static_cast<size_t>(polar.getThetaCount()), c.rows);
    EXPECT_EQ(static_cast<size_t>(polar.getPhiCount()), c.columns);
    // On axis the piston is at its band level; the grid's first sample is read exactly.
    const SpmPolar source = vlfgen::PistonDriver::makePolar(1, c.degrees);
    const double expected = 2e-5 * std::pow(10.0, (source.bandTables[1][10] - source.levels[10]) / 20.0);
    EXPECT_NEAR(polar.getDirectivity({1, 0, 0}).values()[10], expected, 1e-9 * expected);
    EXPECT_EQ(r.model->getTransducers().size(), 24u);
  }
  // The formula's own counts: 28 x 60 x 119 = 199920 at 3 degrees.
  const math::Angle three(3.0f * 0.017453292519943295);
  EXPECT_EQ(Polar::directivitySize(three, 28, Polar::StepCount::Floor), 199920u);
  EXPECT_EQ(Polar::directivitySize(three, 28, Polar::StepCount::Whole), 28u * 61u * 120u);
}

TEST(DamagedArchive, PolarGridsAndDataThatCannotBeUsed) {
  struct Case {
    const char* what;
    std::function<void(SpmModel&)> change;
    Outcome outcome;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {"3-degree grid of neither count",
       [](SpmModel& m) { m.polars[0] = Cut(3.0f, 59, 119); },
       {false, "the 3 degree grid holds neither 28 x 60 x 119 nor 28 x 61 x 120 values"}},
      {"NaN attenuation",
       [&](SpmModel& m) { m.polars[0].levels[77] = nan; },
       {false, "polar 1 has directivity levels that are not finite numbers"}},
      {"infinite delay",
       [&](SpmModel& m) { m.polars[0].delays[5] = -inf; },
       {false, "polar 1 has directivity delays that are not finite numbers"}},
      {"NaN band level",
       [&](SpmModel& m) { m.polars[0].bandTables[1][3] = nan; },
       {false, "polar 1 has band levels that are not finite numbers"}},
      {"no drivers",
       [](SpmModel& m) { m.drivers.clear(); },
       {false, "no drivers (1 transformers, 1 polars, 0 drivers"}},
      {"no polars", [](SpmModel& m) { m.polars.clear(); }, {false, "no drivers (1 transformers, 0 polars"}},
      {"no transformers", [](SpmModel& m) { m.transformers.clear(); }, {false, "no drivers (0 transformers"}},
      {"a step that does not divide the circle",
       [](SpmModel& m) { m.polars[0] = vlfgen::PistonDriver::makePolar(1, 7.0f); },
       {true, ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SpmModel model = Coarse();
    c.change(model);
    Expect(LoadArchive(WithModel(model)), c.outcome);
  }
}

// A 7-degree grid holds 51 columns (0 to 350 degrees) of 26 rows (0 to 175): the last
// azimuth cell runs from 350 degrees towards column 0, the polar angles beyond 175 hold
// the last row.
TEST(DamagedArchive, APartialLastCellInterpolatesTowardsTheFirstColumn) {
  SpmPolar polar = vlfgen::PistonDriver::makePolar(1, 7.0f);
  ASSERT_EQ(polar.levels.size(), 28u * 26u * 51u);
  // Column 0 unattenuated, every other column 20 dB down, in band 0 at every polar angle.
  for (size_t j = 0; j < 51; ++j) {
    for (size_t i = 0; i < 26; ++i) polar.levels[(j * 26 + i) * 28] = static_cast<float>(j == 0 ? 0.0 : 20.0);
  }
  polar.bandTables[1][0] = 94.0f;
  const Result r = LoadArchive(WithModel(WithPolar(polar)));
  ASSERT_NE(r.model, nullptr) << r.reason;
  const Polar& p = *r.model->getPolars().at(0);
  EXPECT_EQ(p.getPhiCount(), 51);
  EXPECT_EQ(p.getThetaCount(), 26);
  const double full = 2e-5 * std::pow(10.0, 94.0 / 20.0);
  const double quiet = full / 10.0;
  auto at = [&](double phiDegrees, double thetaDegrees) {
    const double phi = phiDegrees / 57.29577951308232, theta = thetaDegrees / 57.29577951308232;
    return p.getDirectivity({std::cos(theta), std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi)})
        .values()[0];
  };
  // Halfway through the cell from column 50 (350 degrees) to column 0: the mean.
  EXPECT_NEAR(at(353.5, 90.0), (full + quiet) / 2, 1e-6);
  EXPECT_NEAR(at(350.0, 90.0), quiet, 1e-6);
  // Beyond the last row the value holds.
  EXPECT_NEAR(at(0.0, 178.0), full, 1e-6);
}

vlfgen::VlfArchive WithMaxBeams(const std::string& text) {
  vlfgen::VlfArchive archive = Ln24vtDesign::archive();
  archive.replace("Main.xml", Replace(Ln24vtDesign::mainXml(), "<MaxBeams>2</MaxBeams>", text));
  return archive;
}

TEST(DamagedArchive, MaxBeamsIsACountOfZeroToEight) {
  struct Case {
    const char* text;
    int beams;  // -1: refused
  };
  const Case cases[] = {{"<MaxBeams>2</MaxBeams>", 2},           {"<MaxBeams> 8 </MaxBeams>", 8},
                        {"<MaxBeams>1 beam</MaxBeams>", 1},      {"", 0},
                        {"<MaxBeams>-1</MaxBeams>", -1},         {"<MaxBeams>9</MaxBeams>", -1},
                        {"<MaxBeams>4294967297</MaxBeams>", -1}, {"<MaxBeams>-4294967295</MaxBeams>", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Result r = LoadArchive(WithMaxBeams(c.text));
    if (c.beams < 0) {
      EXPECT_EQ(r.model, nullptr);
      EXPECT_NE(r.reason.find("Invalid MaxBeams"), std::string::npos) << r.reason;
    } else {
      ASSERT_NE(r.model, nullptr) << r.reason;
      EXPECT_EQ(r.model->getMaxBeams(), c.beams);
    }
  }
}

// Zip bytes of the archive (entries stored), with one field of the central-directory
// record of `entry` overwritten.
std::string PatchDirectory(const vlfgen::VlfArchive& archive, const std::string& entry, size_t offset,
                           const std::string& bytes) {
  std::string zip = archive.toZipBytes(0);
  for (size_t at = zip.find("PK\x01\x02"); at != std::string::npos; at = zip.find("PK\x01\x02", at + 4)) {
    const size_t nameLength =
        static_cast<unsigned char>(zip[at + 28]) | (static_cast<unsigned char>(zip[at + 29]) << 8);
    if (zip.compare(at + 46, nameLength, entry) == 0) {
      zip.replace(at + offset, bytes.size(), bytes);
      return zip;
    }
  }
  ADD_FAILURE() << "no directory record for " << entry;
  return zip;
}

TEST(DamagedArchive, ZipEntriesThatDoNotReadFaithfullyAreRefused) {
  struct Case {
    const char* what;
    const char* entry;
    size_t offset;
    std::string bytes;
    std::string reason;
  };
  const std::string model = Ln24vtDesign::kModelEntry;
  const std::string spread = Ln24vtDesign::kSpreadEntry;
  const Case cases[] = {
      {"compression method 12", "Main.xml", 10, std::string("\x0c\x00", 2),
       "entry \"Main.xml\" uses compression method 12 (only stored and deflate are read)"},
      {"encryption flag", Ln24vtDesign::kModelEntry, 8, std::string("\x01\x00", 2),
       "entry \"" + model + "\" is encrypted"},
      {"CRC mismatch", Ln24vtDesign::kModelEntry, 16, std::string("\x01\x02\x03\x04", 4),
       "entry \"" + model + "\" fails its CRC check"},
      {"declared size larger", Ln24vtDesign::kSpreadEntry, 24, std::string("\xff\xff\x00\x00", 4),
       "entry \"" + spread + "\" inflates to "},
  };
  const std::string folder = testing::MakeTemporaryFolder("zip");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string zip = PatchDirectory(Ln24vtDesign::archive(), c.entry, c.offset, c.bytes);
    const std::string path = folder + "/damaged.vlf";
    ASSERT_TRUE(juce::File(juce::String(path)).replaceWithData(zip.data(), zip.size()));
    std::string reason;
    EXPECT_EQ(LoudspeakerFile::load(path, reason), nullptr);
    EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
  }
  // Untouched, the same stored bytes load; so do they when the end record gives the
  // directory's offset just past its first signature, which some writers do.
  std::string zip = Ln24vtDesign::archive().toZipBytes(0);
  const std::string path = folder + "/sound.vlf";
  ASSERT_TRUE(juce::File(juce::String(path)).replaceWithData(zip.data(), zip.size()));
  EXPECT_NE(LoudspeakerFile::load(path), nullptr);
  const size_t end = zip.rfind("PK\x05\x06");
  ASSERT_NE(end, std::string::npos);
  uint32_t offset = 0;
  for (int i = 3; i >= 0; --i) offset = (offset << 8) | static_cast<unsigned char>(zip[end + 16 + i]);
  offset += 4;
  for (int i = 0; i < 4; ++i) zip[end + 16 + i] = static_cast<char>(offset >> (8 * i));
  ASSERT_TRUE(juce::File(juce::String(path)).replaceWithData(zip.data(), zip.size()));
  std::string reason;
  EXPECT_NE(LoudspeakerFile::load(path, reason), nullptr) << reason;
}

TEST(DamagedArchive, MissingBeamTablesAreNotedOncePerTable) {
  struct Case {
    const char* what;
    std::function<void(vlfgen::VlfArchive&)> change;
    std::vector<std::string> notes;
  };
  const std::string spread = Ln24vtDesign::kSpreadEntry;
  const std::string spiral = Ln24vtDesign::kSpiralEntry;
  const Case cases[] = {
      {"the generated archive", [](vlfgen::VlfArchive&) {}, {}},
      {"spread table without 3 modules",
       [&](vlfgen::VlfArchive& a) {
         std::string xml = *a.find(spread);
         // Rename both shadings' 3-module sets to a count no column has.
         xml = Replace(Replace(xml, "<Modules count=\"3\">", "<Modules count=\"4\">"), "<Modules count=\"3\">",
                       "<Modules count=\"4\">");
         a.replace(spread, xml);
       },
       {"beam EQ table \"" + spread + "\" has no data for 3 modules with shading",
        "beam EQ table \"" + spread + "\" has no data for 3 modules without shading"}},
      {"spiral table missing",
       [&](vlfgen::VlfArchive& a) { a.remove(spiral); },
       {"beam EQ table \"" + spiral + "\" is missing, empty or not a table; its beams get no EQ"}},
      {"algorithm name misspelt",
       [](vlfgen::VlfArchive& a) {
         a.replace("Main.xml", Replace(Ln24vtDesign::mainXml(), "AsymmetricalSteer", "AsymetricalSteer"));
       },
       {"beam algorithm \"AsymetricalSteer\" is not known; passed over"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vlfgen::VlfArchive archive = Ln24vtDesign::archive();
    c.change(archive);
    const Result r = LoadArchive(archive);
    ASSERT_NE(r.model, nullptr) << r.reason;
    EXPECT_EQ(r.notes, c.notes);
  }
}

class DamagedCatalogue : public ::testing::Test {
 protected:
  void SetUp() override { LoudspeakerFactory::instance().clear(); }
  void TearDown() override {
    const std::string archive = VORN_GENERATED_ARCHIVE;
    LoudspeakerFactory::instance().clear();
    LoudspeakerFactory::instance().initialize(archive.substr(0, archive.find_last_of('/')));
  }
};

// Of two archives giving one model name the first in path order is read, whatever the
// folder's listing order; the other is listed as skipped. A model without drivers never
// enters the catalogue.
TEST_F(DamagedCatalogue, SameNamesAndDriverlessModels) {
  const std::string folder = testing::MakeTemporaryFolder("catalogue");
  SpmModel quiet = Ln24vtDesign::acousticModel();
  quiet.drivers.clear();
  vlfgen::VlfArchive noDrivers = WithModel(quiet);
  vlfgen::VlfArchive info = Ln24vtDesign::archive();
  info.replace("Main.xml", testsupport::MainXml("<Info><Name>Bare</Name></Info>"));
  vlfgen::VlfArchive tagged = Ln24vtDesign::archive();
  tagged.replace("Main.xml", Replace(Ln24vtDesign::mainXml(), "<Desc>", "<Desc>second "));
  testsupport::WriteArchive(noDrivers, "a-silent.vlf", folder);
  testsupport::WriteArchive(Ln24vtDesign::archive(), "b-first.vlf", folder);
  testsupport::WriteArchive(tagged, "c-second.vlf", folder);
  testsupport::WriteArchive(info, "d-bare.vlf", folder);

  auto& catalogue = LoudspeakerFactory::instance();
  const auto lines = catalogue.initialize(folder);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find("a-silent.vlf: Malformed acoustic model: no drivers"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("c-second.vlf: skipped: the model \"LN24VT\" was already read from "), std::string::npos)
      << lines[1];
  EXPECT_NE(lines[1].find("b-first.vlf"), std::string::npos);
  EXPECT_NE(lines[2].find("d-bare.vlf: the model \"Bare\" has no drivers"), std::string::npos) << lines[2];
  EXPECT_EQ(catalogue.getNames(), (std::list<std::string>{"LN24VT"}));
  const auto model = std::dynamic_pointer_cast<LoudspeakerImpl>(catalogue.getLoudspeaker("LN24VT"));
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->getDescription().rfind("second", 0), std::string::npos);
}

}  // namespace
}  // namespace vornsys::acoustics
